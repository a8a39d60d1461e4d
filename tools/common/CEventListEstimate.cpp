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

namespace
{
constexpr qint32 kProgressInterval = 250;
// The sort date Arbo gives a name it could not date: exactly 1 January 100.
const QString kUndatedNameSortDate = QStringLiteral("101000101030000000000");
constexpr qint16 kUndatedNameType = 36;
const QString kCrLf = QStringLiteral("\r\n");
const QString kRuleLetters = QStringLiteral("DFMEO");

QDate noDate()
{
    return QDate(100, 1, 1);
}

QString lastChars(const QString& text, int n)
{
    return text.right(n);
}
} // namespace

void CEventList::check(int result, const QString& what) const
{
    if (result >= 0)
        return;
    m_db->CheckError(result, what);
    throw ArbouError(-1, QStringLiteral("CArboDB"),
                     QStringLiteral("Error (") + QString::number(result) + QStringLiteral(") ") + what);
}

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
    d4tagSelect(m_p, m_pPerNo);

    const auto field = [&db](const char* reference) { return db.GetField(QLatin1String(reference)); };
    // Older structures keep one data set and no DSID.
    const auto dsid = [&db](const char* reference) { return db.GetFieldIfExists(QLatin1String(reference)); };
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

void CEventList::ProcessAllPeople(ToolRun& run)
{
    if (!m_db)
        throw ArbouError(-1, QStringLiteral("[CEventList.ProcessAllPeople]"),
                         QStringLiteral("The tables are not open."));
    TotalChanges = 0;
    m_log->LineOut(QStringLiteral("Options:"));
    m_log->LineOut(QStringLiteral("  Tag Order"));
    m_log->LineOut(QStringLiteral("  Seq Type R/W Name"));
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

    m_items.assign(size_t(kItems), CEvent());
    struct Release {
        std::vector<CEvent>& items;
        ~Release() { std::vector<CEvent>().swap(items); }
    } release{m_items};
    m_itemCount = 0;

    const qint32 records = m_db->RecordCount(QStringLiteral("p"));
    if (records <= 0)
        return;
    run.StartProgress(records);
    qint32 counted = 0;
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

void CEventList::processPerson(qint32 personNumber)
{
    m_itemCount = 0;
    m_undated = 0;
    m_changes = 0;
    d4tagSelect(m_n, m_nByPerson);
    const qint16 names = AddPersonNames(personNumber);
    qint16 events = 0;
    if (m_itemCount < kItems) {
        d4tagSelect(m_g, m_gByPer1);
        events += AddPersonEvents(personNumber);
        if (m_itemCount < kItems) {
            d4tagSelect(m_g, m_gByPer2);
            events += AddPersonEvents(personNumber);
        }
    }
    if (m_itemCount <= 1 || m_undated <= 0)
        return;

    const long walked = d4recNo(m_p);
    // The items as read, before the estimates change them.
    QString text = kCrLf + QStringLiteral("#") + QString::number(m_crossIndex->Lookup(personNumber)) +
                   QStringLiteral(", ") + QString::number(names) + QStringLiteral(" n, ") +
                   QString::number(events) + QStringLiteral(" v") + kCrLf + FormatItems();
    text += EstimateSortDates(personNumber);
    if (m_changes > 0)
        m_log->LineOut(text);
    if (d4recNo(m_p) != walked) {
        // Back to the walked record itself, also when another record carries
        // the same person number: the walk goes on from there.
        int found = d4seekDouble(m_p, personNumber);
        while (found == 0 && d4recNo(m_p) != walked)
            found = d4seekNextDouble(m_p, personNumber);
        check(found, QStringLiteral("seeking the person again"));
        if (found != 0)
            check(d4go(m_p, walked), QStringLiteral("going back to the person"));
    }
}

qint16 CEventList::AddPersonNames(qint32 personNumber)
{
    return addPersonItems(CEvent::Name, personNumber);
}

qint16 CEventList::AddPersonEvents(qint32 personNumber)
{
    return addPersonItems(CEvent::Event, personNumber);
}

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
        if (names && f4true(m_f.nPrimary) && CArboDate::IsEmpty(CodeBase::FieldString(m_f.nSrtDate)))
            continue;
        const qint32 recordNo = qint32(f4long(recNoField));
        const long type = f4long(typeField);
        if (type < 0 || type > kMaxTagType)
            throw ArbouError(RunTimeError::SubscriptOutOfRange,
                             names ? QStringLiteral("[CEventList.AddPersonNames]")
                                   : QStringLiteral("[CEventList.AddPersonEvents]"),
                             (names ? QStringLiteral("Name (RECNO=") : QStringLiteral("Event (RECNO=")) +
                                 QString::number(recordNo) + QStringLiteral(") has the tag type ") +
                                 QString::number(type) + QStringLiteral(", outside 0 to ") +
                                 QString::number(kMaxTagType));
        CEvent& item = m_items[size_t(m_itemCount)];
        item = CEvent();
        item.RecordType = kind;
        item.TagType = qint16(type);
        item.TagSequence = TagSequence[size_t(type)];
        item.RecordNo = recordNo;
        if (!names) {
            const qint32 per1 = qint32(f4long(m_f.gPer1));
            item.OtherID = per1 == personNumber ? qint32(f4long(m_f.gPer2)) : per1;
        }
        const qint32 undatedBefore = m_undated;
        SetItemDates(item, dateField, sortDateField);
        if (names && item.TagType == kUndatedNameType && item.SortByDate == kUndatedNameSortDate) {
            // Arbo's mark of a name it could not date: undated like any other.
            item.SortByDate.clear();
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

void CEventList::SetItemDates(CEvent& item, FIELD4* dateField, FIELD4* sortDateField)
{
    // A stored value the date codec cannot read leaves the item as far as it
    // got.
    try {
        item.ActualDate = CodeBase::FieldString(dateField).trimmed();
        item.SortByDate = CodeBase::FieldString(sortDateField).trimmed();
        if (item.ActualDate == CArboDate::EmptyDate)
            item.ActualDate.clear();
        if (item.SortByDate == CArboDate::EmptyDate || CArboDate::IsIrregular(item.SortByDate))
            item.SortByDate.clear();
        bool undated = false;
        if (item.SortByDate == QLatin1String("0") || item.ActualDate == QLatin1String("0"))
            undated = true;
        else if (!item.SortByDate.isEmpty())
            item.ProcDate = CArboDate::ToDate(item.SortByDate);
        else if (!item.ActualDate.isEmpty())
            item.ProcDate = CArboDate::ToDate(item.ActualDate);
        else
            undated = true;
        if (undated) {
            item.ProcDate = noDate();
            ++m_undated;
        }
    } catch (const ArbouError&) {
    }
}

QDate CEventList::GetBirthDate(qint32 personNumber)
{
    const int rc = d4seekDouble(m_p, personNumber);
    check(rc, QStringLiteral("seeking a person"));
    if (rc != 0)
        return noDate();
    return CArboDate::ToDate(CodeBase::FieldString(m_f.pBirth).trimmed());
}

QString CEventList::tagName(const CEvent& item) const
{
    return item.TagSequence >= 0 ? TagNames[size_t(item.TagSequence)] : QString();
}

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

void CEventList::writeSortDate(const CEvent& item)
{
    const bool name = item.RecordType == CEvent::Name;
    DATA4* data = name ? m_n : m_g;
    const int rc = d4seekDouble(data, item.RecordNo);
    check(rc, QStringLiteral("seeking a record to write its sort date"));
    if (rc != 0)
        return;
    const int written = CodeBase::AssignField(name ? m_f.nSrtDate : m_f.gSrtDate, item.SortByDate);
    if (written != 0) {
        m_db->CheckError(written, QStringLiteral("assigning a sort date"));
        throw ArbouError(-1, QStringLiteral("CArboDB"),
                         QStringLiteral("Error (") + QString::number(written) +
                             QStringLiteral(") assigning a sort date"));
    }
}

QString CEventList::EstimateSortDates(qint32 personNumber)
{
    const CArboDate& dates = CArboDate::Instance();
    const QLocale locale;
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
            if (item.SortByDate.isEmpty() && TagSelected[size_t(item.TagSequence)] &&
                (chosen < 0 || item.TagSequence < m_items[size_t(chosen)].TagSequence))
                chosen = i;
        }
        if (chosen < 0)
            break;
        CEvent& item = m_items[size_t(chosen)];
        for (qint32 i = 0; i < m_itemCount; ++i) {
            const CEvent& other = m_items[size_t(i)];
            if (!other.SortByDate.isEmpty() && other.RecordNo != item.RecordNo &&
                other.TagSequence <= item.TagSequence && other.ProcDate >= floor) {
                floor = other.ProcDate.addDays(1);
                rule = 3;
            }
        }
        if (item.OtherID != 0) {
            const QDate birth = GetBirthDate(item.OtherID);
            if (birth > floor) {
                floor = birth.addDays(1);
                rule = 4;
            }
        }
        if (!LogChangesByPerson)
            text += QStringLiteral("*C:") + FileFunctions::RightJustify(QString::number(item.RecordNo), 7) +
                    QStringLiteral(" ") + Utility::PadRight(tagName(item), 10) + QStringLiteral(" ") +
                    dates.FormatDate(item.ActualDate) + QStringLiteral("|") +
                    locale.toString(floor, QStringLiteral("dd MMM yyyy")) + QStringLiteral(" (") +
                    kRuleLetters.at(rule) + QStringLiteral(")") + kCrLf;
        item.SortByDate = dates.ArboValue(QStringLiteral("3"), floor, floor);
        item.ProcDate = floor;
        if (!LogOnly)
            writeSortDate(item);
        ++m_changes;
    }
    if (LogChangesByPerson && m_changes > 0)
        text += QStringLiteral("ID, ") + QString::number(m_crossIndex->Lookup(personNumber)) +
                QStringLiteral(", ") + QString::number(m_changes) + QStringLiteral(" changes.");
    TotalChanges += m_changes;
    return text;
}
