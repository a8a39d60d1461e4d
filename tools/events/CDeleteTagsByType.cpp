/*
 * Deletes the tags of one chosen type, either events or names, together with their citations,
 * unless a reason to retain them holds. Run checks the options, asks for consent and picks
 * runEvents or runNames by the group of the tag type. Both set up the report through describeRun,
 * let walkTagsOfType find the tags and hand the first reason that holds to retained, which does
 * the logging and counting and tells them whether to go on and delete. The counters are members
 * that Run resets and the walks raise. With Log Only the deletions are counted from the tables
 * instead of being made.
 */
#include "tools/events/CDeleteTagsByType.h"

#include "core/ArbouError.h"
#include "core/Utility.h"
#include "loaders/CArboCitationLoader.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboExhibitLoader.h"
#include "loaders/CArboNameLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "loaders/CArboPlaceLoader.h"
#include "loaders/CArboResearchLogLoader.h"
#include "loaders/CFactory.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>
#include <memory>

namespace
{
constexpr qint32 kProgressInterval = 100;
const QString kSource = QStringLiteral("[frmMain.RunDeleteTagsByType]");
// Indexed by the retention flag, as are the three arrays below. This one stops after the five
// choices of the panel, so RunLines::Shown must not list a later flag.
const char* const kCaptions[] = {"Retain if primary", "Retain if date not empty", "Retain if place not empty",
                                 "Retain if memo not empty", "Retain if has citation"};
// Position is meaning here: index 1 is D in this string and "date is not empty" in both text
// arrays, index 2 is L and "location is not empty". A flag that is added or moved must be changed
// in all of them alike.
const char kLetters[] = "PDLMCFER";
const char* const kLegends[] = {
    "tag is primary",      "date is not empty", "location is not empty", "memo is not empty",
    "tag has citation(s)", "of flag filter",    "tag linked to exhibit", "tag linked to research log task"};
const char* const kCountNames[] = {
    "tag is primary",   "date is not empty", "location is not empty", "memo is not empty",
    "tag has citation", "of flag filter",    "tag linked to exhibit", "tag linked to research log task"};

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Flag 2, for example, gives "  R:L = Retained because location is not empty"; retained writes the
// same letter as " (R:L)" at the end of a log line.
QString legend(int flag)
{
    return QStringLiteral("  R:") + QLatin1Char(kLetters[flag]) + QStringLiteral(" = Retained because ") +
           QLatin1String(kLegends[flag]);
}

QString countName(int flag)
{
    return QStringLiteral("... Retained because ") + QLatin1String(kCountNames[flag]);
}

// The table of the tags a run deletes (events or names), with the fields its
// walk reads.
struct TagTable {
    QString Alias;
    DATA4* Data = nullptr;
    FIELD4* DSID = nullptr;
    FIELD4* RecNo = nullptr;
    FIELD4* Type = nullptr;
};

// Opens the table under `alias` with `tag`, the walk's order, selected.
TagTable openTagTable(CArboDB& db, const QString& suffix, const QString& alias, const QString& typeField,
                      const QString& tag)
{
    db.OpenTable(suffix, alias);
    TagTable table;
    table.Alias = alias;
    table.Data = db.GetTable(alias);
    // Null in a table without this field; the walk passes it on to IsWalked as it is.
    table.DSID = db.GetFieldIfExists(alias + QStringLiteral(".DSID"));
    table.RecNo = db.GetField(alias + QStringLiteral(".RecNo"));
    table.Type = db.GetField(alias + QLatin1Char('.') + typeField);
    db.SelectTag(alias + QLatin1Char('.') + tag);
    return table;
}

// Walks the tags of the table in the order of its selected tag, counting
// every tag of the data set in `tags`; `each` gets the record number of every
// tag of `tagType`, the table standing on it.
void walkTagsOfType(ToolRun& run, CArboDB& db, const TagTable& table, qint32 tagType, qint32& tags,
                    const std::function<void(qint32)>& each)
{
    const qint32 records = db.RecordCount(table.Alias);
    if (records < 1)
        return;
    run.StartProgress(records);
    int rc = d4top(table.Data);
    // d4skip steps on from the current record, so `each` must leave the table where it stands. A
    // deletion with d4delete does not disturb this, since it marks the record and leaves it in
    // place.
    for (; rc == 0 && !d4eof(table.Data); rc = d4skip(table.Data, 1)) {
        if (!run.IsWalked(table.Data, table.DSID))
            continue;
        // Counted before the type is compared: 1000 tags of which 40 have the type give 1000 here
        // and 40 calls of `each`.
        ++tags;
        if (qint32(f4long(table.Type)) != tagType)
            continue;
        each(qint32(f4long(table.RecNo)));
    }
    db.CheckWalkEnd(rc, table.Data);
    run.FinishProgress();
}

// The person loader that reads the flag filter's field; none without a
// filter.
std::unique_ptr<CArboPersonLoader> openFlagReader(CArboDB& db, const CArboFlagFilter& filter, bool filtered)
{
    // The null result is harmless as long as callers use the loader just when the filter flag is
    // set, which both runs do.
    if (!filtered)
        return nullptr;
    auto people = std::make_unique<CArboPersonLoader>();
    // The field is named before the table is opened.
    people->setCustomFlagField(filter.FlagField());
    people->OpenTable(db);
    return people;
}

// A person's value of the flag; "" for no person or one not found.
QString flagOf(CArboPersonLoader& people, qint32 person)
{
    // Numbers below 1 mean that no person is there, as for an event with one principal; they skip
    // the load. The filter then tests an empty value.
    return person >= 1 && people.LoadPerson(person) ? people.CustomFlag : QString();
}

// The citations of the tags, excluded ones too.
std::unique_ptr<CArboCitationLoader> openCitations(CArboDB& db)
{
    auto citations = std::make_unique<CArboCitationLoader>();
    // Excluded citations count as a reason to retain a tag, and they are among those counted for
    // deletion.
    citations->setSkipExcluded(false);
    citations->OpenTable(db);
    return citations;
}
} // namespace

CDeleteTagsByType::CDeleteTagsByType(IMainWindowServices& window) : m_window(window) {}

void CDeleteTagsByType::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, kSource, QStringLiteral("The Delete Tags by Type panel is missing."));
    QComboBox* tags = read(DeleteTagsByTypePanel::cmbDTTags);
    Options options;
    // The first line of the list is no tag type. It gives 0, as an empty list does, and Run
    // refuses 0.
    options.TagType = tags->currentIndex() > 0 ? tags->currentData().toInt() : 0;
    options.TagText = tags->currentText();
    for (int i = 0; i < 5; ++i) {
        // A box in the partial state counts as not checked.
        options.Retain[size_t(i)] = read(DeleteTagsByTypePanel::chkDTTRetain(i))->checkState() == Qt::Checked;
    }
    CDeleteTagsByType(window).Run(options);
}

bool CDeleteTagsByType::Run(const Options& options)
{
    // A chained reset, so that the counts of an earlier run on this object do not carry over.
    Tags = TagsOfType = Retained = Deleted = WitnessesDeleted = CitationsDeleted = 0;
    RetainedBy.fill(0);
    {
        // The check and the question come before either run starts its log.
        ToolRun check(m_window, QStringLiteral("Delete Tags by Type"), ToolRun::NoLog);
        // The enclosing block ends the life of `check` before runEvents or runNames creates a
        // ToolRun of its own.
        if (!check.Require(options.TagType > 0, QStringLiteral("Choose a tag type.")))
            return false;
        if (!check.Confirm(QStringLiteral("Click [OK] to delete all ") + options.TagText +
                           QStringLiteral(" tags that do not meet retention criteria.")))
            return false;
    }
    // Group 1 is kept in the name table and the groups listed below it in the event table. Any
    // other group deletes nothing and returns false.
    switch (m_window.ProjectTagTypes().TagGroup(options.TagType)) {
    case 1:
        runNames(options);
        return true;
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 99:
        runEvents(options);
        return true;
    default:
        return false;
    }
}

// Shown and Listed differ on purpose: Shown gives the options printed with True or False, Listed
// the reasons that can appear in the legend and the counts. Filter, for one, is listed but has its
// own option line with the filter's description.
void CDeleteTagsByType::describeRun(ToolRun& run, const Options& options,
                                    const std::array<bool, kFlagCount>& flags, const RunLines& lines)
{
    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    run.AddOption(QStringLiteral("Tag Type"), options.TagText);
    for (int i : lines.Shown)
        run.AddOption(QLatin1String(kCaptions[i]), trueFalse(flags[size_t(i)]));
    run.AddOption(QStringLiteral("Flag Filter"),
                  filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    run.AddOptionLine(QString());
    run.AddOptionLine(QStringLiteral("Legend: "));
    // The legend explains just the reasons in force in this run, while the counts below are
    // registered for all listed reasons through AddCountIfAny.
    for (int i : lines.Listed)
        if (flags[size_t(i)])
            run.AddOptionLine(legend(i));
    run.SetColumnHeader(lines.ColumnHeader);
    run.AddCount(lines.Noun, Tags);
    run.AddCount(options.TagText + QStringLiteral(" ") + lines.Noun, TagsOfType);
    run.AddCount(lines.Noun + QStringLiteral(" retained"), Retained);
    for (int i : lines.Listed)
        run.AddCountIfAny(countName(i), RetainedBy[size_t(i)]);
    run.AddCount(lines.Noun + QStringLiteral(" deleted"), Deleted);
    if (lines.Witnesses)
        run.AddCount(QStringLiteral("Witnesses deleted"), WitnessesDeleted);
    run.AddCount(QStringLiteral("Citations deleted"), CitationsDeleted);
    // Tags alone make up the change count; citations and witnesses that go with them are reported
    // but not added.
    run.SetChangeCount(Deleted);
}

// Settles the fate of one tag from the reason its caller found. True means that the tag stays and
// the caller must stop; false means that it is to be deleted and that its log line is already
// written.
bool CDeleteTagsByType::retained(ToolRun& run, const QString& line, int letter, bool logged)
{
    // A negative letter stands for "no reason found". The plain line, without an R: mark, is the
    // record of a deletion.
    if (letter < 0) {
        run.Log().LineOut(line);
        return false;
    }
    // With `logged` false the tag is still counted as retained but leaves no line.
    if (logged)
        run.Log().LineOut(line + QStringLiteral(" (R:") + QLatin1Char(kLetters[letter]) +
                          QStringLiteral(")"));
    ++Retained;
    ++RetainedBy[size_t(letter)];
    return true;
}

void CDeleteTagsByType::runEvents(const Options& options)
{
    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    std::array<bool, kFlagCount> flags{};
    for (int i = 0; i < 5; ++i)
        flags[size_t(i)] = options.Retain[size_t(i)];
    // A filter without a field is no filter, so this reason is then skipped and no person loader
    // is opened.
    flags[Filter] = !filter.FlagField().isEmpty();
    // These two reasons have no box on the panel: an event linked to an exhibit or a research log
    // task is always retained.
    flags[Exhibit] = flags[ResearchLog] = true;

    ToolRun run(m_window, QStringLiteral("Delete Events by Type"));
    describeRun(run, options, flags,
                RunLines{QStringLiteral("Events"),
                         {Primary, Dated, Placed, Memo, Cited},
                         {Primary, Dated, Placed, Memo, Cited, Filter, Exhibit, ResearchLog},
                         QStringLiteral("RecNo, P1, P2"),
                         true});

    std::unique_ptr<CArboPersonLoader> people;
    std::unique_ptr<CArboEventLoader> events;
    std::unique_ptr<CArboExhibitLoader> exhibits;
    std::unique_ptr<CArboResearchLogLoader> research;
    std::unique_ptr<CArboCitationLoader> citations;
    // The loaders are declared outside the Execute lambda so that this callback can reach and
    // release them.
    run.AtEnd([&] {
        people.reset();
        events.reset();
        exhibits.reset();
        research.reset();
        citations.reset();
    });

    run.Execute([&] {
        CArboDB& db = run.Project();
        // Projects before structure 5 cannot delete events: say so before
        // anything, not after an event's citations are gone.
        if (db.VersionMajor < 5)
            throw ArbouError(
                -1, Utility::ErrorSource(QStringLiteral("CArboEventLoader"), QStringLiteral("DeleteEvent")),
                QStringLiteral("Wrong dataset version: ") + db.VersionString);
        // The tag sets the order of the log lines as well as that of the walk.
        const TagTable g = openTagTable(db, QStringLiteral("G"), QStringLiteral("g"), QStringLiteral("EType"),
                                        QStringLiteral("ByPer1"));
        people = openFlagReader(db, filter, flags[Filter]);
        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        std::shared_ptr<CArboPlaceLoader> places = CFactory::Current()->PlaceLoader();
        places->OpenTable(db);
        exhibits = std::make_unique<CArboExhibitLoader>();
        exhibits->OpenTable(db);
        research = std::make_unique<CArboResearchLogLoader>();
        research->OpenTable(db);
        citations = openCitations(db);
        // The participant rows a deletion would mark: live rows of the data
        // set, counted under Log Only on a cursor of our own.
        const QString rowsAlias = db.NewAlias();
        db.OpenTable(QStringLiteral("E"), rowsAlias);
        DATA4* rows = db.GetTable(rowsAlias);
        FIELD4* rowDsid = db.GetFieldIfExists(rowsAlias + QStringLiteral(".DSID"));
        // The seeks in deletableRows look up an event number, so the tag on that number must be
        // selected first.
        CArboDB::SelectTableTag(rows, QStringLiteral("BYGNUM"));
        const qint32 dataSet = run.DataSetID();
        // Seeks the first row of the event and follows equal keys until the code is no longer 0.
        // Of 4 rows, one marked as deleted and one from another data set leave a count of 2.
        // Without a DSID field all live rows count.
        auto deletableRows = [&](qint32 eventNumber) {
            qint32 count = 0;
            int rc = d4seekDouble(rows, eventNumber);
            for (; rc == 0; rc = d4seekNextDouble(rows, eventNumber))
                if (!d4deleted(rows) && (!rowDsid || qint32(f4long(rowDsid)) == dataSet))
                    ++count;
            db.CheckWalkEnd(rc, rows);
            return count;
        };

        const bool logOnly = run.LogOnly();
        walkTagsOfType(run, db, g, options.TagType, Tags, [&](qint32 eventNumber) {
            // Places the event loader on this event; GetNextEvent then fills the fields that the
            // tests below read.
            events->GoToTop(QStringLiteral("ByGNum"), eventNumber);
            // An event without participant rows is neither kept nor deleted.
            if (!events->GetNextEvent())
                return;
            // Counted after the load, so for events TagsOfType = Retained + Deleted once the walk
            // is complete.
            ++TagsOfType;
            run.CountProgress(TagsOfType, kProgressInterval);
            int letter = -1;
            // The loop stops at the first reason that holds, so a tag is counted under one reason
            // and the order of the flags decides which. An event with both a date and a citation,
            // both boxes checked, is logged as R:D and never reaches the citation test.
            for (int flag = 0; flag < kFlagCount && letter < 0; ++flag) {
                if (!flags[size_t(flag)])
                    continue;
                bool holds = false;
                switch (flag) {
                case Primary:
                    holds = events->Primary;
                    break;
                case Dated:
                    holds = !CArboDate::IsEmpty(events->EDate);
                    break;
                case Placed:
                    // A place record whose parts are all blank counts as no place.
                    holds = places->LoadPlace(events->PlaceNum) && !places->JoinPlaceParts().isEmpty();
                    break;
                case Memo:
                    holds = !events->EFoot.trimmed().isEmpty();
                    break;
                case Cited:
                    // Citations are filed under "E" for an event, exhibits and research log
                    // entries under "G". The letters are not interchangeable, though the number is
                    // the same.
                    holds = citations->CitationCount(QStringLiteral("E"), eventNumber) != 0;
                    break;
                case Filter:
                    // The test is negated: the filter selects what may be deleted, so an event
                    // whose two principals fail it is retained. `people` is not null here because
                    // the flag is set.
                    holds =
                        !filter.TestTwoValues(flagOf(*people, events->Per1), flagOf(*people, events->Per2));
                    break;
                case Exhibit:
                    holds = exhibits->HasExhibits(QStringLiteral("G"), eventNumber);
                    break;
                case ResearchLog:
                    holds = research->HasResearchLogEntries(QStringLiteral("G"), eventNumber);
                    break;
                default:
                    break;
                }
                if (holds)
                    letter = flag;
            }
            // Built before anything is deleted, while the loader still holds the event's persons.
            QString line = QString::number(eventNumber) + QStringLiteral(", ") +
                           m_window.PersonID(events->Per1) + QStringLiteral(", ") +
                           m_window.PersonID(events->Per2);
            if (retained(run, line, letter, true))
                return;
            if (logOnly) {
                // Log Only reads the numbers that a real run gets back from its deletions: the
                // citations by count, the participant rows through deletableRows.
                CitationsDeleted += citations->CitationCount(QStringLiteral("E"), eventNumber);
                WitnessesDeleted += deletableRows(eventNumber);
            } else {
                // The citations go first, then the event. Both calls return how many records they
                // removed, and the participant rows are reported as witnesses.
                CitationsDeleted += citations->DeleteCitations(QStringLiteral("E"), eventNumber);
                WitnessesDeleted += events->DeleteEvent(eventNumber);
            }
            ++Deleted;
        });
    });
}

void CDeleteTagsByType::runNames(const Options& options)
{
    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    std::array<bool, kFlagCount> flags{};
    // Set whatever the panel says, so the report shows this option as True even if its box is not
    // checked. The place choice is not read, and the exhibit and research log flags stay false for
    // names.
    flags[Primary] = true;
    flags[Dated] = options.Retain[Dated];
    flags[Memo] = options.Retain[Memo];
    flags[Cited] = options.Retain[Cited];
    flags[Filter] = !filter.FlagField().isEmpty();

    ToolRun run(m_window, QStringLiteral("Delete Names by Type"));
    // A primary name is always kept, with no legend, count or log line of
    // its own.
    describeRun(run, options, flags,
                RunLines{QStringLiteral("Names"),
                         {Primary, Dated, Memo, Cited},
                         {Dated, Memo, Cited, Filter},
                         QStringLiteral("RecNo, P1"),
                         false});

    std::unique_ptr<CArboPersonLoader> people;
    std::unique_ptr<CArboNameLoader> names;
    std::unique_ptr<CArboCitationLoader> citations;
    run.AtEnd([&] {
        people.reset();
        names.reset();
        citations.reset();
    });

    // Read once up front because it is needed both inside the walk and after Execute has returned.
    const bool logOnly = m_window.IsLogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        // Projects before structure 5 keep a name in one packed field, which
        // DeleteName cannot take apart: say so before anything, not after a
        // name's citations are gone.
        if (db.VersionMajor < 5)
            throw ArbouError(
                -1, Utility::ErrorSource(QStringLiteral("CArboNameLoader"), QStringLiteral("DeleteName")),
                QStringLiteral("Names of this project's structure cannot be written."));
        const TagTable n = openTagTable(db, QStringLiteral("N"), QStringLiteral("n"),
                                        QStringLiteral("AlType"), QStringLiteral("ByNPer"));
        people = openFlagReader(db, filter, flags[Filter]);
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        // The styles are loaded before the formatter is handed to the name loader.
        formatter->LoadStyles(db);
        names = std::make_unique<CArboNameLoader>(formatter);
        names->OpenTable(db, true);
        citations = openCitations(db);

        walkTagsOfType(run, db, n, options.TagType, Tags, [&](qint32 nameNumber) {
            // Counted before the load, unlike events: a name that cannot be loaded is in
            // TagsOfType but neither retained nor deleted.
            ++TagsOfType;
            run.CountProgress(TagsOfType, kProgressInterval);
            if (!names->LoadName(nameNumber))
                return;
            int letter = -1;
            // The same order of reasons as for events, with primary first and the filter last; the
            // first match wins here too.
            if (names->Primary)
                letter = Primary;
            else if (flags[Dated] && !CArboDate::IsEmpty(names->NDate))
                letter = Dated;
            else if (flags[Memo] && !names->NNote.trimmed().isEmpty())
                letter = Memo;
            else if (flags[Cited] && citations->CitationCount(QStringLiteral("N"), nameNumber) > 0)
                letter = Cited;
            else if (flags[Filter] && !filter.TestValue(flagOf(*people, names->NPer)))
                letter = Filter;
            const QString line =
                QString::number(nameNumber) + QStringLiteral(", ") + m_window.PersonID(names->NPer);
            // Primary names raise Retained without a line or a listed reason, so the reasons may
            // add up to less: 4 primary names and 1 with a date give 5 retained and 1 under the
            // date.
            if (retained(run, line, letter, letter != Primary))
                return;
            if (logOnly) {
                CitationsDeleted += citations->CitationCount(QStringLiteral("N"), nameNumber);
            } else {
                // The citations are found by the name's number and removed before the name itself.
                CitationsDeleted += citations->DeleteCitations(QStringLiteral("N"), nameNumber);
                names->DeleteName(nameNumber, true);
                // Marks the record under the walk's own cursor, which still stands on this name.
                // The number is not looked up again, so nothing above may move that table.
                db.CheckError(d4delete(n.Data), QStringLiteral("deleting a name"));
            }
            ++Deleted;
        });
    });
    // Runs after Execute. A Log Only run, or one that retained all names, leaves the name index
    // alone, since no name has changed.
    if (!logOnly && Deleted > 0)
        m_window.DeleteNameIndex();
}
