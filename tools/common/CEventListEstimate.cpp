// The estimation side of CEventList: the walk over the people, the items of
// one person and the estimates.

#include "tools/common/CEventList.h"

#include "core/ArbouError.h"
#include "core/FileFunctions.h"
#include "core/Utility.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "tools/common/ToolRun.h"
#include "values/CArboDate.h"

#include <QListWidget>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace
{
constexpr qint32 kProgressInterval = 250;
// The sort date Arbo gives a name it could not date: exactly 1 January 100.
const QString kUndatedNameSortDate = QStringLiteral("101000101030000000000");
// Both this type and the exact sort date above are needed: a name of another type with that sort
// date keeps it as a real date.
constexpr qint16 kUndatedNameType = 36;
const QString kCrLf = QStringLiteral("\r\n");
// Indexed by the rule number in EstimateSortDates: 0 the starting floor, 1 the father's birth, 2
// the mother's birth, 3 another dated item, 4 the birth of the other person. A new rule needs its
// letter at the matching position.
const QString kRuleLetters = QStringLiteral("DFMEO");

// Stands for "no date". toDate gives the same day for a value whose date digits are all zero, so a
// missing birth date does not pass the "later than the floor" tests.
QDate noDate()
{
    return QDate(100, 1, 1);
}

// Right-aligns a number once blanks are put before it: four blanks and "7" cut to 3 give "  7". A
// number wider than n loses its leading digits.
QString lastChars(const QString& text, int n)
{
    return text.right(n);
}

// Accepts ASCII digits alone, where QChar::isDigit takes those of other scripts too; digitsAt
// subtracts '0' and relies on this.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A stored value the date codec shows without raising: empty, or regular
// with every position of both dates a digit. Anything else is shown by the
// codec itself, which raises where the value is malformed.
bool plainlyShowable(const QString& value)
{
    if (value.isEmpty())
        return true;
    if (value.size() < 21 || value.at(0) != QLatin1Char('1'))
        return false;
    // The loop covers positions 1 to 19, so the qualifier at position 10 has to be a digit as
    // well.
    for (qsizetype i = 1; i < 20; ++i)
        if (!isDigit(value.at(i)))
            return false;
    return true;
}

// The caller must have checked that the positions exist and hold ASCII digits. "1850" builds up as
// 1, 18, 185, 1850.
qint32 digitsAt(const QString& value, qsizetype from, qsizetype count)
{
    qint32 n = 0;
    for (qsizetype i = from; i < from + count; ++i)
        n = n * 10 + (value.at(i).unicode() - '0');
    return n;
}

// CArboDate::ToDate without its temporaries for a value whose date digits
// are all there; anything else goes to the codec.
QDate toDate(const QString& value)
{
    if (value.size() < 21 || value.at(0) != QLatin1Char('1'))
        return CArboDate::ToDate(value);
    // The qualifier picks the date to use: 0 to 4 take the first one at position 1, 5 to 7 the
    // second one at position 11. "118500312030000000000" has qualifier 3 and gives 12 March 1850.
    const QChar qualifier = value.at(10);
    qsizetype from = 1;
    if (qualifier >= QLatin1Char('5') && qualifier <= QLatin1Char('7'))
        from = 11;
    else if (qualifier < QLatin1Char('0') || qualifier > QLatin1Char('4'))
        return CArboDate::ToDate(value);
    for (qsizetype i = from; i < from + 8; ++i)
        if (!isDigit(value.at(i)))
            return CArboDate::ToDate(value);
    qint32 year = digitsAt(value, from, 4);
    qint32 month = digitsAt(value, from + 4, 2);
    qint32 day = digitsAt(value, from + 6, 2);
    // Zero parts mean "not known" and take the lowest value, so 18500000 becomes 1 January 1850.
    // This must come before the QDate calls below, which have no year, month or day 0.
    if (year == 0)
        year = 100;
    if (month == 0)
        month = 1;
    if (day == 0)
        day = 1;
    // Parts beyond their month or year roll over, as the codec has them.
    if (month <= 12 && day <= QDate(year, month, 1).daysInMonth())
        return QDate(year, month, day);
    return CArboDate::ToDate(value);
}

// The estimate's stored value (qualifier 3, one date), as
// CArboDate::ArboValue("3", date, date) makes it.
QString estimateValue(const CArboDate& dates, const QDate& date)
{
    // Four digits hold the years 1 to 9999; an invalid date or another year is left to the codec.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return dates.ArboValue(QStringLiteral("3"), date, date);
    // Starting with all zeros settles position 9 and the empty second date at once. 5 June 1872
    // comes out as "118720605030000000000", which toDate reads back as the same day.
    QString value(21, QLatin1Char('0'));
    QChar* out = value.data();
    out[0] = QLatin1Char('1');
    // Writes from the last digit to the first and fills the width with zeros: 6 in width 2 gives
    // "06".
    const auto put = [](QChar* at, int number, int width) {
        for (int i = width - 1; i >= 0; --i, number /= 10)
            at[i] = QLatin1Char(char('0' + number % 10));
    };
    put(out + 1, date.year(), 4);
    put(out + 5, date.month(), 2);
    put(out + 7, date.day(), 2);
    out[10] = QLatin1Char('3');
    return value;
}
} // namespace

// Negative CodeBase results are errors and do not get past this method: if CheckError returns, the
// throw below ends the call. Positive results such as "not found" or "end of file" pass, so
// callers that need a hit must test for 0 themselves.
void CEventList::check(int result, const QString& what) const
{
    if (result >= 0)
        return;
    m_db->CheckError(result, what);
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(result) + QStringLiteral(") ") + what);
}

// Must run before ProcessAllPeople. The database, log and cross index are kept as plain pointers,
// not owned, so they have to outlive their use here; tags and fields are looked up once and reused
// for every record.
void CEventList::OpenTables(CArboDB& db, CLogFile& log, CArboCrossIndex& crossIndex)
{
    m_db = &db;
    m_log = &log;
    m_crossIndex = &crossIndex;
    m_dataSet = db.DSID;

    db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
    db.OpenTable(QStringLiteral("n"), QStringLiteral("n"));
    db.OpenTable(QStringLiteral("g"), QStringLiteral("g"));
    m_p = db.GetTable(QStringLiteral("p"));
    m_n = db.GetTable(QStringLiteral("n"));
    m_g = db.GetTable(QStringLiteral("g"));
    const auto tag = [&db](const QString& reference) {
        TAG4* t = db.GetTag(reference);
        // Without the tag a seek would run on another key.
        if (!t)
            throw ArbouError(-1, QStringLiteral("[CEventList.OpenTables]"),
                             QStringLiteral("Index tag not found: ") + reference);
        return t;
    };
    m_pPerNo = tag(QStringLiteral("p.") + db.PersonTablePerNoIndex);
    m_nByPerson = tag(QStringLiteral("n.BYNPER"));
    m_nByRecNo = tag(QStringLiteral("n.BYRECNO"));
    m_gByPer1 = tag(QStringLiteral("g.BYPER1"));
    m_gByPer2 = tag(QStringLiteral("g.BYPER2"));
    m_gByRecNo = tag(QStringLiteral("g.BYRECNO"));
    // The person table stays on its number tag from here on: the walk, GetBirthDate and the return
    // to the walked record all seek or skip by it.
    d4tagSelect(m_p, m_pPerNo);

    const auto field = [&db](const char* reference) { return db.GetField(QLatin1String(reference)); };
    // Older structures keep one data set and no DSID.
    const auto dsid = [&db](const char* reference) { return db.GetFieldIfExists(QLatin1String(reference)); };
    // A null DSID field switches off the data set test wherever records are read.
    m_f.pDSID = dsid("p.DSID");
    m_f.pPerNo = field("p.Per_No");
    m_f.pBirth = field("p.PBirth");
    m_f.pFather = field("p.Father");
    m_f.pMother = field("p.Mother");
    m_f.nDSID = dsid("n.DSID");
    m_f.nDate = field("n.NDate");
    m_f.nSrtDate = field("n.SrtDate");
    m_f.nRecNo = field("n.RecNo");
    m_f.nAlType = field("n.AlType");
    m_f.nPrimary = field("n.Primary");
    m_f.gDSID = dsid("g.DSID");
    m_f.gPer1 = field("g.Per1");
    m_f.gPer2 = field("g.Per2");
    m_f.gEDate = field("g.EDate");
    m_f.gSrtDate = field("g.SrtDate");
    m_f.gRecNo = field("g.RecNo");
    m_f.gEType = field("g.EType");
}

// Logs the tag options, then walks the person table in person number order and hands each live
// record of this data set to processPerson. Progress counts records before their number is tested,
// so one with a number of 0 or less is counted but not processed.
void CEventList::ProcessAllPeople(ToolRun& run)
{
    if (!m_db)
        throw ArbouError(-1, QStringLiteral("[CEventList.ProcessAllPeople]"),
                         QStringLiteral("The tables are not open."));
    TotalChanges = 0;
    m_log->LineOut(QStringLiteral("Options:"));
    m_log->LineOut(QStringLiteral("  Tag Order"));
    m_log->LineOut(QStringLiteral("  Seq Type R/W Name"));
    // The list is cut to the kMaxTagType + 1 entries that are used as indexes below; without a
    // list no options are logged and the names stay as they were.
    const qint32 entries = m_list ? qint32(qMin(m_list->count(), kMaxTagType + 1)) : 0;
    for (qint32 i = 0; i < entries; ++i) {
        const QListWidgetItem* entry = m_list->item(i);
        TagNames[size_t(i)] = entry->text();
        m_log->LineOut(
            QStringLiteral("  ") + lastChars(QStringLiteral("    ") + QString::number(i), 3) +
            QStringLiteral(" ") +
            lastChars(QStringLiteral("    ") + QString::number(entry->data(Qt::UserRole).toInt()), 4) +
            QStringLiteral(" ") + (TagSelected[size_t(i)] ? QStringLiteral(" Y ") : QStringLiteral(" N ")) +
            QStringLiteral(" ") + entry->text());
    }

    releaseRunState();
    // All slots are made once per run and refilled for each person; m_itemCount tells how many of
    // them are in use.
    m_items.assign(size_t(kItems), CEvent());
    // Frees the run's buffers on every way out, including an exception from the walk.
    struct Release {
        CEventList& list;
        ~Release() { list.releaseRunState(); }
    } release{*this};
    m_itemCount = 0;

    const qint32 records = m_db->RecordCount(QStringLiteral("p"));
    if (records <= 0)
        return;
    // Person numbers run from 1 to about the number of people; others are
    // looked up every time.
    m_birthsLimit = size_t(records) * 4 + 1024;
    run.StartProgress(records);
    qint32 counted = 0;
    // At the end of the table d4skip returns a positive code, which ends the loop and passes
    // check; a read error is negative and raises there.
    int rc = d4top(m_p);
    for (; rc == 0 && !d4eof(m_p); rc = d4skip(m_p, 1)) {
        if (d4deleted(m_p) || (m_f.pDSID && f4long(m_f.pDSID) != m_dataSet))
            continue;
        ++counted;
        run.CountProgress(counted, kProgressInterval);
        const qint32 personNumber = qint32(f4long(m_f.pPerNo));
        if (personNumber > 0)
            processPerson(personNumber);
    }
    check(rc, QStringLiteral("walking the person table"));
    run.FinishProgress();
}

void CEventList::releaseRunState()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<CEvent>().swap(m_items);
    std::vector<QString>().swap(m_shownDates);
    std::vector<qint32>().swap(m_births);
    // The padded names are copies of TagNames, so they have to go before a run that may have
    // filled in other names.
    std::vector<QString>().swap(m_paddedTagNames);
    m_dateParts.reset();
    m_shownDatesValid = false;
    // With a limit of 0, GetBirthDate keeps nothing until the next run sets one.
    m_birthsLimit = 0;
}

// Collects the person's names and events into m_items and, when there is something to work from,
// estimates the missing sort dates. The person table must be on the walked record at entry and is
// put back there at the end, since looking up parents moves it.
void CEventList::processPerson(qint32 personNumber)
{
    m_itemCount = 0;
    m_undated = 0;
    m_changes = 0;
    d4tagSelect(m_n, m_nByPerson);
    const qint16 names = AddPersonNames(personNumber);
    qint16 events = 0;
    // Events are read twice, once with the person as Per1 and once as Per2. A full item array ends
    // the collecting and the rest is left out.
    if (m_itemCount < kItems) {
        d4tagSelect(m_g, m_gByPer1);
        events += AddPersonEvents(personNumber);
        if (m_itemCount < kItems) {
            d4tagSelect(m_g, m_gByPer2);
            events += AddPersonEvents(personNumber);
        }
    }
    // An estimate needs another item to lean on, so a single item is passed over, as is a person
    // with no undated item.
    if (m_itemCount <= 1 || m_undated <= 0)
        return;

    // Taken before the estimates, whose birth date lookups move the person table.
    const long walked = d4recNo(m_p);
    const qint32 shownId = m_crossIndex->Lookup(personNumber);
    if (hasItemToEstimate()) {
        // The items as read, before the estimates change them.
        QString text = kCrLf + QStringLiteral("#") + QString::number(shownId) + QStringLiteral(", ") +
                       QString::number(names) + QStringLiteral(" n, ") + QString::number(events) +
                       QStringLiteral(" v") + kCrLf;
        appendItems(text);
        text += EstimateSortDates(personNumber);
        // The kept texts belong to this person's items; the next person's must not be shown with
        // them.
        m_shownDatesValid = false;
        m_log->LineOut(text);
    } else {
        // Nothing is estimated and nothing logged; a date the log could not
        // show, or a parent's birth date that cannot be read, still ends the
        // run here.
        checkItemDates();
        EstimateSortDates(personNumber);
    }
    if (d4recNo(m_p) != walked) {
        // Back to the walked record itself, also when another record carries
        // the same person number: the walk goes on from there.
        int found = d4seekDouble(m_p, personNumber);
        // Suppose records 40 and 57 share a number and the walk is at 57. Stopping at 40 would
        // make the next skip arrive at 57 again, without end.
        while (found == 0 && d4recNo(m_p) != walked)
            found = d4seekNextDouble(m_p, personNumber);
        check(found, QStringLiteral("seeking the person again"));
        // If the index does not lead to the walked record, it is reached by its record number
        // instead.
        if (found != 0)
            check(d4go(m_p, walked), QStringLiteral("going back to the person"));
    }
}

qint16 CEventList::AddPersonNames(qint32 personNumber)
{
    return addPersonItems(CEvent::Name, personNumber);
}

// Reads through whichever tag of the event table the caller has selected, so one method serves
// both the Per1 and the Per2 pass.
qint16 CEventList::AddPersonEvents(qint32 personNumber)
{
    return addPersonItems(CEvent::Event, personNumber);
}

// Appends the person's records of one kind to m_items and returns how many were added. The caller
// must have selected a tag keyed by person number; d4seekNextDouble then steps through the records
// with the same key until it changes or the array is full.
qint16 CEventList::addPersonItems(CEvent::Kind kind, qint32 personNumber)
{
    const bool names = kind == CEvent::Name;
    DATA4* table = names ? m_n : m_g;
    FIELD4* dsid = names ? m_f.nDSID : m_f.gDSID;
    FIELD4* recNoField = names ? m_f.nRecNo : m_f.gRecNo;
    FIELD4* typeField = names ? m_f.nAlType : m_f.gEType;
    FIELD4* dateField = names ? m_f.nDate : m_f.gEDate;
    FIELD4* sortDateField = names ? m_f.nSrtDate : m_f.gSrtDate;
    qint16 count = 0;
    int rc = d4seekDouble(table, personNumber);
    for (; rc == 0 && m_itemCount < kItems; rc = d4seekNextDouble(table, personNumber)) {
        if (d4deleted(table) || (dsid && f4long(dsid) != m_dataSet))
            continue;
        // A primary name without a sort date takes no part: it is neither listed nor estimated,
        // and does not count as undated.
        if (names && f4true(m_f.nPrimary) && CArboDate::IsEmpty(CodeBase::FieldString(m_f.nSrtDate)))
            continue;
        const qint32 recordNo = qint32(f4long(recNoField));
        const long type = f4long(typeField);
        // The type is tested before it indexes TagSequence and before it is narrowed to 16 bits.
        if (type < 0 || type > kMaxTagType)
            throw ArbouError(RunTimeError::SubscriptOutOfRange,
                             names ? QStringLiteral("[CEventList.AddPersonNames]")
                                   : QStringLiteral("[CEventList.AddPersonEvents]"),
                             (names ? QStringLiteral("Name (RECNO=") : QStringLiteral("Event (RECNO=")) +
                                 QString::number(recordNo) + QStringLiteral(") has the tag type ") +
                                 QString::number(type) + QStringLiteral(", outside 0 to ") +
                                 QString::number(kMaxTagType));
        // The slot is claimed only when m_itemCount goes up further down; a skipped record leaves
        // it to the next one, so it is reset first.
        CEvent& item = m_items[size_t(m_itemCount)];
        item = CEvent();
        item.RecordType = kind;
        item.TagType = qint16(type);
        item.TagSequence = TagSequence[size_t(type)];
        item.RecordNo = recordNo;
        if (!names) {
            const qint32 per1 = qint32(f4long(m_f.gPer1));
            // The other person is whichever of the two is not this one; it is 0 when the event
            // names nobody else.
            item.OtherID = per1 == personNumber ? qint32(f4long(m_f.gPer2)) : per1;
        }
        const qint32 undatedBefore = m_undated;
        SetItemDates(item, dateField, sortDateField);
        if (names && item.TagType == kUndatedNameType && item.SortByDate == kUndatedNameSortDate) {
            // Arbo's mark of a name it could not date: undated like any other.
            item.SortByDate.clear();
            // SetItemDates may have counted the item already, for instance when its actual date is
            // "0"; the comparison keeps it from being counted twice.
            if (m_undated == undatedBefore)
                ++m_undated;
        }
        if (item.TagSequence == -1) {
            m_log->LineOut(
                (names ? QStringLiteral("Skipping name (RECNO=") : QStringLiteral("Skipping event (RECNO=")) +
                QString::number(recordNo) + QStringLiteral(") - Unknown tag type"));
            ++BadTypes;
            // A record that takes no part does not make the person undated.
            m_undated = undatedBefore;
            continue;
        }
        ++m_itemCount;
        ++count;
    }
    check(rc, names ? QStringLiteral("reading the names of a person")
                    : QStringLiteral("reading the events of a person"));
    return count;
}

// Reads both dates and sets ProcDate, the day used for comparing: from the sort date if there is
// one, else from the actual date. An item with just an actual date is not counted as undated, but
// its empty sort date still leaves it open to an estimate.
void CEventList::SetItemDates(CEvent& item, FIELD4* dateField, FIELD4* sortDateField)
{
    // A stored value the date codec cannot read leaves the item as far as it
    // got.
    try {
        item.ActualDate = CodeBase::FieldString(dateField).trimmed();
        item.SortByDate = CodeBase::FieldString(sortDateField).trimmed();
        if (item.ActualDate == CArboDate::EmptyDate)
            item.ActualDate.clear();
        // An irregular sort date gives no day to compare by, so it is treated as absent and may be
        // replaced by an estimate.
        if (item.SortByDate == CArboDate::EmptyDate || CArboDate::IsIrregular(item.SortByDate))
            item.SortByDate.clear();
        bool undated = false;
        // A bare "0" in either field makes the item undated. Left in SortByDate it is still not
        // empty, so the item is not picked for an estimate.
        if (item.SortByDate == QLatin1String("0") || item.ActualDate == QLatin1String("0"))
            undated = true;
        else if (!item.SortByDate.isEmpty())
            item.ProcDate = toDate(item.SortByDate);
        else if (!item.ActualDate.isEmpty())
            item.ProcDate = toDate(item.ActualDate);
        else
            undated = true;
        if (undated) {
            item.ProcDate = noDate();
            ++m_undated;
        }
    } catch (const ArbouError&) {
    }
}

// Gives the birth date from the kept days or by a seek, which moves the person table; callers must
// read what they need from the current record first.
QDate CEventList::GetBirthDate(qint32 personNumber)
{
    const bool kept = personNumber >= 0 && size_t(personNumber) < m_birthsLimit;
    // Days are kept as Julian day numbers, with 0 meaning "not looked up yet".
    if (kept && size_t(personNumber) < m_births.size() && m_births[size_t(personNumber)] != 0)
        return QDate::fromJulianDay(m_births[size_t(personNumber)]);
    const int rc = d4seekDouble(m_p, personNumber);
    check(rc, QStringLiteral("seeking a person"));
    // An unknown person counts as having no birth date, and that answer is kept too, so the seek
    // is not repeated.
    const QDate birth = rc != 0 ? noDate() : toDate(CodeBase::FieldString(m_f.pBirth).trimmed());
    const qint64 day = birth.toJulianDay();
    if (kept && birth.isValid() && day > 0 && day <= std::numeric_limits<qint32>::max()) {
        // Growth doubles but stops at the limit: with 3000 entries, a limit of 5024 and person
        // 5000, max(5001, 6000) is cut to 5024. The entry still fits, as kept numbers lie below
        // the limit.
        if (m_births.size() <= size_t(personNumber))
            m_births.resize(std::min(m_birthsLimit, std::max(size_t(personNumber) + 1, m_births.size() * 2)),
                            0);
        m_births[size_t(personNumber)] = qint32(day);
    }
    return birth;
}

QString CEventList::tagName(const CEvent& item) const
{
    return item.TagSequence >= 0 ? TagNames[size_t(item.TagSequence)] : QString();
}

// Gives the same lines as appendItems but uses none of the kept texts, so it can stay const.
QString CEventList::FormatItems() const
{
    const CArboDate& dates = CArboDate::Instance();
    QString text;
    for (qint32 i = 0; i < m_itemCount; ++i) {
        const CEvent& item = m_items[size_t(i)];
        text += QStringLiteral(" I:") + FileFunctions::RightJustify(QString::number(item.RecordNo), 7) +
                QStringLiteral(" ") + Utility::PadRight(tagName(item), 10) + QStringLiteral(" ") +
                dates.FormatDate(item.ActualDate) + QStringLiteral("|") + dates.FormatDate(item.SortByDate) +
                kCrLf;
    }
    return text;
}

// Adds one line per item and keeps each formatted actual date, which shownActualDate reuses in the
// change lines. The vector does not shrink between people, so the flag, not its size, tells
// whether the texts are current.
void CEventList::appendItems(QString& text)
{
    const CArboDate& dates = CArboDate::Instance();
    if (m_shownDates.size() < size_t(m_itemCount))
        m_shownDates.resize(size_t(m_itemCount));
    for (qint32 i = 0; i < m_itemCount; ++i) {
        const CEvent& item = m_items[size_t(i)];
        QString& shown = m_shownDates[size_t(i)];
        shown = dates.FormatDate(item.ActualDate);
        text += QLatin1String(" I:");
        text += FileFunctions::RightJustify(QString::number(item.RecordNo), 7);
        text += QLatin1Char(' ');
        text += paddedTagName(item);
        text += QLatin1Char(' ');
        text += shown;
        text += QLatin1Char('|');
        text += dates.FormatDate(item.SortByDate);
        text += kCrLf;
    }
    m_shownDatesValid = true;
}

// The kept text still fits after an estimate, because estimates change SortByDate and ProcDate but
// not ActualDate or an item's position.
QString CEventList::shownActualDate(qint32 i) const
{
    if (m_shownDatesValid)
        return m_shownDates[size_t(i)];
    return CArboDate::Instance().FormatDate(m_items[size_t(i)].ActualDate);
}

void CEventList::checkItemDates() const
{
    const CArboDate& dates = CArboDate::Instance();
    for (qint32 i = 0; i < m_itemCount; ++i) {
        const CEvent& item = m_items[size_t(i)];
        // The formatted text is thrown away; the call is made for the exception it may raise.
        if (!plainlyShowable(item.ActualDate))
            dates.FormatDate(item.ActualDate);
        if (!plainlyShowable(item.SortByDate))
            dates.FormatDate(item.SortByDate);
    }
}

// Must use the same condition as the choice in EstimateSortDates, since it decides whether the
// person's items are logged before the estimates. Records with sequence -1 are not admitted to
// m_items, so the index is not -1.
bool CEventList::hasItemToEstimate() const
{
    for (qint32 i = 0; i < m_itemCount; ++i) {
        const CEvent& item = m_items[size_t(i)];
        if (item.SortByDate.isEmpty() && TagSelected[size_t(item.TagSequence)])
            return true;
    }
    return false;
}

const QString& CEventList::paddedTagName(const CEvent& item)
{
    if (m_paddedTagNames.size() < TagNames.size())
        m_paddedTagNames.resize(TagNames.size());
    QString& padded = m_paddedTagNames[size_t(item.TagSequence)];
    // A null string marks a name not padded yet; an empty tag name becomes ten blanks, so it is
    // not padded again.
    if (padded.isNull())
        padded = Utility::PadRight(tagName(item), 10);
    return padded;
}

// Builds "dd MMM yyyy" from day, month and year texts that are each formatted once per run, as the
// same parts recur in many lines.
QString CEventList::showDate(const QDate& date)
{
    if (!m_dateParts) {
        m_dateParts = std::make_unique<DateParts>();
        // One slot for each year up to 9999, so the year itself is the index; other dates are
        // formatted whole below.
        m_dateParts->years.resize(10000);
    }
    DateParts& parts = *m_dateParts;
    const QLocale& locale = parts.locale;
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return locale.toString(date, QStringLiteral("dd MMM yyyy"));
    QString& day = parts.days[size_t(date.day())];
    // January has 31 days, so each day of a month exists in the date used here.
    if (day.isNull())
        day = locale.toString(QDate(2001, 1, date.day()), QStringLiteral("dd"));
    QString& month = parts.months[size_t(date.month())];
    if (month.isNull())
        month = locale.toString(QDate(2001, date.month(), 1), QStringLiteral("MMM"));
    QString& year = parts.years[size_t(date.year())];
    if (year.isNull())
        year = locale.toString(QDate(date.year(), 1, 1), QStringLiteral("yyyy"));
    return day + QLatin1Char(' ') + month + QLatin1Char(' ') + year;
}

// Needs both tables on their record number tags, which EstimateSortDates selects, and the new
// value already in item.SortByDate. A record that is not found is passed over without a write.
void CEventList::writeSortDate(const CEvent& item)
{
    const bool name = item.RecordType == CEvent::Name;
    DATA4* data = name ? m_n : m_g;
    const int rc = d4seekDouble(data, item.RecordNo);
    check(rc, QStringLiteral("seeking a record to write its sort date"));
    if (rc != 0)
        return;
    const int written = CodeBase::AssignField(name ? m_f.nSrtDate : m_f.gSrtDate, item.SortByDate);
    // Here any result but 0 raises, also a positive one, which check would let pass.
    if (written != 0) {
        m_db->CheckError(written, QStringLiteral("assigning a sort date"));
        throw ArbouError(-1, QStringLiteral("CArboDB"),
                         QStringLiteral("Error (") + QString::number(written) +
                             QStringLiteral(") assigning a sort date"));
    }
}

// Gives each item that lacks a sort date, and whose tag is selected, a day no earlier than a floor
// that can only rise. The floor starts from the parents' births and moves past dated items and the
// other person's birth. Returns the log text; an item estimated in one pass counts as dated in the
// next.
QString CEventList::EstimateSortDates(qint32 personNumber)
{
    const CArboDate& dates = CArboDate::Instance();
    m_changes = 0;
    d4tagSelect(m_n, m_nByRecNo);
    d4tagSelect(m_g, m_gByRecNo);
    // Both read before a lookup moves the person table.
    const qint32 father = qint32(f4long(m_f.pFather));
    const qint32 mother = qint32(f4long(m_f.pMother));

    QDate floor = noDate();
    int rule = 0;
    const qint32 parents[2] = {father, mother};
    for (int i = 0; i < 2; ++i) {
        if (parents[i] == 0)
            continue;
        const QDate birth = GetBirthDate(parents[i]);
        // The later birth wins, and the father's on a tie. Births of 10 March 1820 and 1 July 1825
        // give 1 July 1825 and rule 2, then 1 July 1837 after the twelve years.
        if (birth > floor) {
            floor = birth;
            rule = 1 + i;
        }
    }
    if (rule != 0)
        floor = floor.addYears(12);

    QString text;
    for (;;) {
        qint32 chosen = -1;
        for (qint32 i = 0; i < m_itemCount; ++i) {
            const CEvent& item = m_items[size_t(i)];
            // Takes the lowest tag sequence, and the first item read among equals, so items are
            // estimated in the order of the tag list. The loop ends because each pass fills one
            // empty sort date.
            if (item.SortByDate.isEmpty() && TagSelected[size_t(item.TagSequence)] &&
                (chosen < 0 || item.TagSequence < m_items[size_t(chosen)].TagSequence))
                chosen = i;
        }
        if (chosen < 0)
            break;
        CEvent& item = m_items[size_t(chosen)];
        for (qint32 i = 0; i < m_itemCount; ++i) {
            const CEvent& other = m_items[size_t(i)];
            // The floor moves during the scan. From 1 July 1837, an item of 4 May 1850 lifts it to
            // 5 May 1850, and one of 20 January 1848 then changes nothing. A date equal to the
            // floor pushes it on by a day, keeping the new item after it.
            if (!other.SortByDate.isEmpty() && other.RecordNo != item.RecordNo &&
                other.TagSequence <= item.TagSequence && other.ProcDate >= floor) {
                floor = other.ProcDate.addDays(1);
                rule = 3;
            }
        }
        if (item.OtherID != 0) {
            const QDate birth = GetBirthDate(item.OtherID);
            // The item is placed at the earliest on the day after the other person's birth.
            if (birth > floor) {
                floor = birth.addDays(1);
                rule = 4;
            }
        }
        if (!LogChangesByPerson) {
            text += QLatin1String("*C:");
            text += FileFunctions::RightJustify(QString::number(item.RecordNo), 7);
            text += QLatin1Char(' ');
            text += paddedTagName(item);
            text += QLatin1Char(' ');
            text += shownActualDate(chosen);
            text += QLatin1Char('|');
            text += showDate(floor);
            text += QLatin1String(" (");
            text += kRuleLetters.at(rule);
            text += QLatin1Char(')');
            text += kCrLf;
        }
        // Set before writeSortDate, which stores this value; it also takes the item out of the
        // next choice.
        item.SortByDate = estimateValue(dates, floor);
        // Lets later passes push their items past this one: after an estimate of 5 May 1850, the
        // next undated item gets 6 May 1850 or later.
        item.ProcDate = floor;
        if (!LogOnly)
            writeSortDate(item);
        // Counts estimates made, so under LogOnly the totals show what a writing run would change.
        ++m_changes;
    }
    if (LogChangesByPerson && m_changes > 0)
        text += QStringLiteral("ID, ") + QString::number(m_crossIndex->Lookup(personNumber)) +
                QStringLiteral(", ") + QString::number(m_changes) + QStringLiteral(" changes.");
    TotalChanges += m_changes;
    return text;
}
