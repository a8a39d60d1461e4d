/*
 * Adds events from a tab-delimited data file to the project, one for each accepted line.
 * RunFromPanel takes the options from the panel; Run asks for the file and a confirmation, sets up
 * the log's counts and hands ToolRun a walk. The walk opens the tables once, then parses each line
 * into participants, source, surety, place, dates and memo and fills one CJointEvent reused for
 * the whole file. A faulty line is logged and skipped while the run goes on. With Log Only the
 * lines are checked alike, but no place or event is written.
 */
#include "tools/events/CAddEvents.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboCrossIndex.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/TextToDateValue.h"
#include "tools/common/ToolRun.h"
#include "tools/events/CJointEvent.h"
#include "tools/events/EventPanels.h"

#include <QComboBox>
#include <QFile>

#include <limits>
#include <optional>

namespace
{

const QString kSource = QStringLiteral("[frmMain.RunAddEvents]");
// Roles for entries that name none: the first two get the principal role, later ones the witness
// role.
const QString kPrincipalRole = QStringLiteral("00001");
const QString kWitnessRole = QStringLiteral("00002");
const QString kPlacePartEnd = QStringLiteral("$!&");
// The characters a surety may be, the blank among them; an empty surety field becomes that blank.
const QString kSureties = QStringLiteral("- 0123");
// Stored dates longer than their field are cut to it.
constexpr int kDateWidth = 30;

// Leading and trailing blanks off (tabs stay).
QString trimBlanks(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// At most max items; a trailing delimiter adds no empty item and the empty
// text gives none.
QStringList splitAt(const QString& text, const QString& delimiter, int max)
{
    if (text.isEmpty())
        return {};
    QStringList items = text.split(delimiter);
    // QString::split gives an empty item after a closing delimiter: "a||b||" yields a, b and an
    // empty text, which is dropped here.
    if (text.endsWith(delimiter))
        items.removeLast();
    // Surplus items are cut without a message, which also keeps the participant entries within the
    // fixed arrays of Line.
    if (items.size() > max)
        items = items.mid(0, max);
    return items;
}

// A number as typed: blanks around an optional sign, decimal digits and an
// optional fraction, rounded to a whole number with halves to the even one.
// Nothing when the text is no such number; a magnitude beyond 64 bits is
// kept as the largest, so it fails any 32-bit range test.
std::optional<qint64> wholeNumber(const QString& typed)
{
    const QString text = trimBlanks(typed);
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    bool huge = false, digits = false;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        digits = true;
        const int d = text.at(i).unicode() - '0';
        // Tests before multiplying, so that value * 10 + d cannot overflow; once huge is set, the
        // remaining digits are only passed over.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            huge = true;
        else
            value = value * 10 + d;
    }
    QString fraction;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        for (++i; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i)
            fraction += text.at(i);
        digits = digits || !fraction.isEmpty();
    }
    // Text with no digit at all, such as "." or "+", is refused, and so is anything left after the
    // number, such as "12a"; "5." and ".5" are accepted.
    if (!digits || i != text.size())
        return std::nullopt;
    if (huge)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    if (!fraction.isEmpty()) {
        const QChar first = fraction.at(0);
        // Tells an exact half from more than a half: 2.5 gives 2, 3.5 gives 4, 2.50 gives 2 and
        // 2.51 gives 3. The sign is applied afterwards, so -2.5 gives -2.
        const bool restZero = fraction.mid(1).count(QLatin1Char('0')) == fraction.size() - 1;
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (!restZero || value % 2 == 1)))
            ++value;
    }
    return negative ? -value : value;
}

bool fits32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

// One run over the data file.
class AddEventsWalk
{
  public:
    AddEventsWalk(IMainWindowServices& window, ToolRun& run, const CAddEvents::Options& options, CAddEvents& counts)
        : m_window(window), m_run(run), m_options(options), m_counts(counts)
    {
    }

    // Opens the tables and selects the orders that findPerson and findSource seek in. The place
    // list is filled last, after its table is open, and Line then looks places up in it instead of
    // searching the table.
    void Open(CJointEvent& writer)
    {
        CArboDB& db = m_run.Project();
        m_writer = &writer;
        m_logOnly = m_run.LogOnly();
        m_dataSet = db.DSID;
        // Before structure 5 a source has no reference number of its own: it
        // is named by its source number.
        m_sourcesByRefID = db.VersionMajor > 4;
        if (m_sourcesByRefID) {
            m_sources.LoadRefIDToMajNum(db);
        } else {
            db.OpenTable(QStringLiteral("M"), QStringLiteral("aem"));
            m_m = db.GetTable(QStringLiteral("aem"));
            m_mMajNum = db.GetField(QStringLiteral("aem.MajNum"));
            CArboDB::SelectTableTag(m_m, QStringLiteral("MJBYNUM"));
        }

        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        m_p = db.GetTable(QStringLiteral("p"));
        m_pPerNo = db.GetField(QStringLiteral("p.Per_No"));
        m_pRefID = db.GetField(QStringLiteral("p.Ref_ID"));
        // Null in a project whose person table has no such field; findPerson then takes any row
        // that is not deleted.
        m_pDsid = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        CArboDB::SelectTableTag(m_p, QStringLiteral("REF_ID"));

        m_places = CFactory::Current()->PlaceLoader();
        m_places->OpenTable(db);
        m_placesWritable = db.VersionMajor >= 5;
        writer.OpenTables(db, &m_run.Log(), m_window.ProjectTagTypes());
        m_window.StatusText(QStringLiteral("Loading place table..."));
        m_places->UniquePlace_Fill();
        m_window.StatusText(QString());
    }

    // Handles one record. All participant entries are checked first, then source, surety and
    // place, each of which ends the line at its first fault; only a line that passes them fills
    // the writer. Empty lines are counted as records and logged, but add nothing.
    void Line(const QString& read)
    {
        ++m_counts.Records;
        const QString line = trimBlanks(read);
        CLogFile& log = m_run.Log();
        log.LineOut(line);
        if (line.isEmpty())
            return;

        // The added blank keeps an empty last field: a line ending in a tab would otherwise lose
        // it in splitAt and be reported as one field short. The fields read later are trimmed
        // where the blank would matter.
        const QStringList fields = splitAt(line + QLatin1Char(' '), QStringLiteral("\t"), CAddEvents::kFieldCount);
        if (fields.size() < CAddEvents::kFieldCount) {
            log.Error(QStringLiteral("Wrong number of fields (%1)").arg(fields.size()));
            return;
        }

        // Every participant entry is checked, whatever an earlier one gave.
        const QStringList entries = splitAt(fields[0], QStringLiteral("||"), CAddEvents::kMaxEntries);
        // Starts at 0, the value for "no person", so an entry whose ID is invalid leaves 0 behind.
        qint32 persons[CAddEvents::kMaxEntries] = {};
        QString roles[CAddEvents::kMaxEntries];
        bool ok = true;
        if (entries.isEmpty()) {
            log.Error(QStringLiteral("ID for P1 is missing"));
            ok = false;
        }
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QString& entry = entries.at(i);
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            // An entry is an ID with an optional role after "=": "12" takes the default role of
            // its position, "12=Name" looks the role up, and anything after a second "=" is
            // ignored.
            const QString id = equals < 0 ? entry : entry.left(equals);
            QString roleName;
            if (equals >= 0) {
                roleName = entry.mid(equals + 1);
                const qsizetype next = roleName.indexOf(QLatin1Char('='));
                if (next >= 0)
                    roleName.truncate(next);
            }
            if (roleName.isEmpty()) {
                roles[i] = i < 2 ? kPrincipalRole : kWitnessRole;
            } else {
                roles[i] = m_window.DefaultLanguageTagTypes().RoleIDByName(m_options.TagType, roleName);
                // The name coming back unchanged is how an unknown role is recognized.
                if (roles[i] == roleName) {
                    log.Error(QStringLiteral("Invalid role '") + roleName + QLatin1Char('\''));
                    ok = false;
                }
            }
            // A negative ID or one beyond 32 bits names nobody and must never
            // reach the event's principals.
            // An invalid ID leaves the entry without a person, which entry 1
            // reports as well.
            const std::optional<qint64> number = wholeNumber(id);
            if (!number || *number < 0 || !fits32(*number)) {
                log.Error(QStringLiteral("Invalid ID  value '") + id + QLatin1Char('\''));
                ok = false;
            } else {
                persons[i] = qint32(*number);
            }
            // An ID of 0 is not looked up. It is an error in the first entry, while a later entry
            // keeps 0 and goes on without a person, so "12||0||34" has no second principal.
            if (persons[i] > 0) {
                const qint32 found = findPerson(persons[i]);
                if (found == 0) {
                    log.Warning(QStringLiteral("Person %1 not found").arg(persons[i]));
                    ok = false;
                }
                // From here the element holds the person number instead of the typed reference ID,
                // which is what the event stores.
                persons[i] = found;
            }
            if (i == 0 && persons[i] == 0) {
                log.Error(QStringLiteral("ID for P1 is missing"));
                ok = false;
            }
        }
        if (!ok)
            return;

        // From here on the first fault ends the line.
        const QString sourceText = trimBlanks(fields[5]);
        qint32 majNum = 0;
        if (!sourceText.isEmpty()) {
            const std::optional<qint64> number = wholeNumber(sourceText);
            if (!number || !fits32(*number)) {
                log.Error(QStringLiteral("Invalid source number '") + sourceText + QLatin1Char('\''));
                return;
            }
            // A source of 0 counts as no source, like an empty field; a negative one is reported
            // as unknown without a search.
            if (*number != 0) {
                majNum = *number > 0 ? findSource(qint32(*number)) : 0;
                if (majNum == 0) {
                    log.Error(QStringLiteral("Unknown source '") + sourceText + QLatin1Char('\''));
                    return;
                }
            }
        }
        if (majNum == 0 && !trimBlanks(fields[7]).isEmpty()) {
            log.Error(QStringLiteral("Citation detail with no source.") + fields[7] + QLatin1Char('\''));
            return;
        }
        const QString& suretyText = fields[6];
        // The surety is compared untrimmed, so it is one character or none: "2" passes, " 2" does
        // not.
        if (suretyText.size() > 1 || (suretyText.size() == 1 && !kSureties.contains(suretyText.at(0)))) {
            log.Error(QStringLiteral("Invalid surety '") + suretyText + QLatin1Char('\''));
            return;
        }
        const QString surety = suretyText.isEmpty() ? QStringLiteral(" ") : suretyText;

        // The place is the last check because a new one is written at once: a line refused above
        // leaves no unused place behind. The place of the line before is cleared first.
        m_places->ClearPlace();
        const QString& place = fields[3];
        if (!place.isEmpty()) {
            const QStringList parts = splitAt(place, kPlacePartEnd, CArboPlaceLoader::kPartCount);
            if (parts.size() < CArboPlaceLoader::kPartCount) {
                log.Error(QStringLiteral("Wrong number of place subfields '") + place + QLatin1Char('\''));
                return;
            }
            // The parts joined with "|" are the key under which places are found and added, so the
            // same form has to be used for both.
            const QString key = parts.join(QLatin1Char('|'));
            const qint32 found = m_places->UniquePlace_Find(key);
            if (found >= 0) {
                m_places->RecNo = found;
            } else if (!m_placesWritable) {
                // Checked before anything of the line is written, under Log
                // Only alike, so a rerun never meets half a file written.
                log.Error(QStringLiteral("Places can only be written in projects of version 5 or later"));
                return;
            } else {
                ++m_counts.PlacesAdded;
                if (m_logOnly) {
                    m_places->RecNo = 1;
                    // The key is entered though nothing is written, so that a later line with the
                    // same place finds it and PlacesAdded counts it once, as in a real run.
                    m_places->UniquePlace_Add(1, key);
                } else {
                    m_places->SetPlaceParts(parts);
                    m_places->setStyleID(m_options.PlaceStyle);
                    const qint32 added = m_places->AddPlace();
                    // Entered right after the write, so that later lines use this record instead
                    // of adding the place again.
                    m_places->UniquePlace_Add(added, key);
                }
            }
        }

        CJointEvent& w = *m_writer;
        // The writer is shared by all lines; without the reset, fields this line leaves out would
        // keep the values of the line before.
        w.Reset();
        w.gEType = m_options.TagType;
        w.gPer1 = persons[0];
        w.gPer2 = entries.size() > 1 ? persons[1] : 0;
        // The event becomes primary only when these principals have no primary event of the type
        // yet, so it needs gPer1 and gPer2 set first.
        w.ePrimary = !w.HasPrimaryJointEvent(m_options.TagType, w.gPer1, w.gPer2);
        const bool dated = !trimBlanks(fields[1]).isEmpty();
        if (dated)
            w.gEDate = storedDate(fields[1]);
        // Without a sort date of its own the event sorts by its date, so gEDate has to be set
        // before this.
        w.gSrtDate = trimBlanks(fields[2]).isEmpty() ? w.gEDate : storedDate(fields[2]);
        if (m_places->RecNo > 1)
            w.gPlaceNum = m_places->RecNo;
        w.gMemo = trimBlanks(fields[4]);
        if (majNum != 0) {
            w.nMajSource = majNum;
            w.sSubSource = trimBlanks(fields[7]);
        }
        // One typed surety serves every part of the citation, but the second principal, date,
        // place and memo get it only when the event has them.
        w.SNSure = surety;
        if (w.gPer2 > 0)
            w.SSSure = surety;
        if (dated)
            w.SDSure = surety;
        if (w.gPlaceNum > 1)
            w.SPSure = surety;
        if (!w.gMemo.isEmpty())
            w.SFSure = surety;
        if (!m_logOnly)
            w.AddEvent(qint32(entries.size()), persons, roles);
        // Counted under Log Only too, where it is the number of events a real run would add.
        ++m_counts.EventsAdded;
    }

  private:
    // The person number of the live person of the data set with that
    // reference ID; 0 when there is none.
    qint32 findPerson(qint32 refID)
    {
        // The seek finds the first row of the number in the REF_ID order, and rows with the same
        // number follow it, so deleted rows and those of other data sets are stepped over until
        // one fits.
        int rc = d4seekDouble(m_p, refID);
        for (; rc == 0 && !d4eof(m_p) && f4long(m_pRefID) == refID; rc = d4skip(m_p, 1))
            if (!d4deleted(m_p) && (!m_pDsid || f4long(m_pDsid) == m_dataSet))
                return qint32(f4long(m_pPerNo));
        // The loop also ends when a move fails, so the return code is checked before 0 is taken to
        // mean that nobody was found.
        m_run.Project().CheckWalkEnd(rc, m_p);
        return 0;
    }

    // The source number of the data set's source with that reference
    // number; 0 when there is none.
    qint32 findSource(qint32 reference)
    {
        // The bound is tested first because a typed number can lie beyond the highest one the
        // index holds.
        if (m_sourcesByRefID)
            return reference <= m_sources.HighValue ? m_sources.Lookup(reference) : 0;
        int rc = d4seekDouble(m_m, reference);
        for (; rc == 0 && !d4eof(m_m) && f4long(m_mMajNum) == reference; rc = d4skip(m_m, 1))
            if (!d4deleted(m_m))
                return reference;
        m_run.Project().CheckWalkEnd(rc, m_m);
        return 0;
    }

    QString storedDate(const QString& typed)
    {
        // The cut applies to the whole stored form: irregular text of 40 characters is stored as
        // its leading "0" and the first 29 of them.
        return TextToDateValue(m_window.FreeTextDateParser(), typed).left(kDateWidth);
    }

    IMainWindowServices& m_window;
    ToolRun& m_run;
    const CAddEvents::Options& m_options;
    CAddEvents& m_counts;
    CJointEvent* m_writer = nullptr;
    bool m_logOnly = false;
    qint32 m_dataSet = 0;
    CArboCrossIndex m_sources;
    bool m_sourcesByRefID = true;
    DATA4* m_m = nullptr;
    FIELD4* m_mMajNum = nullptr;
    DATA4* m_p = nullptr;
    FIELD4 *m_pPerNo = nullptr, *m_pRefID = nullptr, *m_pDsid = nullptr;
    std::shared_ptr<CArboPlaceLoader> m_places;
    bool m_placesWritable = true;
};

} // namespace

CAddEvents::CAddEvents(IMainWindowServices& window) : m_window(window) {}

// Both lists carry their numbers as item data; a list with nothing selected gives 0, which Run
// refuses.
void CAddEvents::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, kSource, QStringLiteral("The Add Events panel is missing."));
    QComboBox* tags = read(AddEventsPanel::cmbAEEvent);
    QComboBox* styles = read(AddEventsPanel::cmbAEPlaceStyle);
    Options options;
    options.TagType = tags->currentData().toInt();
    options.TagText = tags->currentText();
    options.PlaceStyle = styles->currentData().toInt();
    options.PlaceStyleText = styles->currentText();
    CAddEvents(window).Run(options);
}

// False when the options are incomplete, no file is chosen or the confirmation is declined. After
// that it is true whatever Execute returns; errors of the walk are reported by ToolRun.
bool CAddEvents::Run(const Options& options)
{
    // Reset here because the counts are members and would otherwise add up over several runs of
    // the same object.
    Records = EventsAdded = ParticipantsAdded = CitationsAdded = PlacesAdded = 0;

    ToolRun run(m_window, QStringLiteral("Add Events"));
    // The first item of either list ("<Choose event tag>", the style
    // placeholder) carries 0.
    if (!run.Require(options.TagType > 0 && options.PlaceStyle > 0,
                     QStringLiteral("Choose an event type and a place style.")))
        return false;
    const QString path = m_window.ChooseDataFile(2);
    if (path.isEmpty())
        return false;
    if (!run.Confirm(QStringLiteral("Click [OK] to add ") + options.TagText + QStringLiteral(" events from ") + path +
                     QStringLiteral(".")))
        return false;

    run.AddOption(QStringLiteral("Event"), options.TagText);
    run.AddOption(QStringLiteral("Place Style"),
                  options.PlaceStyleText + QStringLiteral(" (") + QString::number(options.PlaceStyle) +
                      QStringLiteral(")"));
    run.AddOption(QStringLiteral("Input File"), path);
    run.SetColumnHeader(QStringLiteral("Input Record"));
    run.AddCount(QStringLiteral("Records in data file"), Records);
    run.AddCount(options.TagText + QStringLiteral(" events added"), EventsAdded);
    // AddEvent is not called under Log Only, so these two counts would stay at 0 and are left out
    // of the log.
    if (!m_window.IsLogOnly()) {
        run.AddCount(options.TagText + QStringLiteral(" principals and witnesses added"), ParticipantsAdded);
        run.AddCount(QStringLiteral("Citations added"), CitationsAdded);
    }
    run.AddCount(QStringLiteral("Place records added"), PlacesAdded);
    run.SetChangeCount(EventsAdded);

    // Declared outside the walk so that it outlives an exception there and the end step can still
    // read what was added.
    std::unique_ptr<CJointEvent> writer;
    // Runs before the count lines are written, which is why the writer's totals are copied here,
    // and before the writer is released. The writer is null when the file could not be opened.
    run.AtEnd([this, &writer] {
        if (writer) {
            ParticipantsAdded = writer->WitnessesAdded;
            CitationsAdded = writer->CitationsAdded;
        }
        writer.reset();
    });

    run.Execute([&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ArbouError(RunTimeError::FileNotFound, kSource,
                             QStringLiteral("File not found: ") + path);
        writer = std::make_unique<CJointEvent>();
        AddEventsWalk walk(m_window, run, options, *this);
        walk.Open(*writer);
        QString text = Windows1252::decode(file.readAll());
        file.close();
        // The last line's LF ends it and starts no new one: without this, two lines each ending in
        // LF would count as three records.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        // Only a file of no bytes has no record; one holding a single LF also gives empty text
        // here but counts as one empty line.
        if (text.isEmpty() && file.size() == 0)
            return;
        for (QString line : text.split(QLatin1Char('\n'))) {
            // Lines may end in LF or CR LF; the CR is taken off so that it does not become part of
            // the last field.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            walk.Line(line);
        }
    });
    return true;
}
