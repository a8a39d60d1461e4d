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
#include "tools/common/ToolRun.h"
#include "values/CArboDate.h"
#include "values/CArboStyleFormatter.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{
constexpr qint32 kProgressInterval = 100;
const QString kSource = QStringLiteral("[frmMain.RunDeleteTagsByType]");
const char* const kCaptions[] = {"Retain if primary", "Retain if date not empty", "Retain if place not empty",
                                 "Retain if memo not empty", "Retain if has citation"};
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

QString legend(int flag)
{
    return QStringLiteral("  R:") + QLatin1Char(kLetters[flag]) + QStringLiteral(" = Retained because ") +
           QLatin1String(kLegends[flag]);
}

QString countName(int flag)
{
    return QStringLiteral("... Retained because ") + QLatin1String(kCountNames[flag]);
}
} // namespace

CDeleteTagsByType::CDeleteTagsByType(IMainWindowServices& window) : m_window(window) {}

void CDeleteTagsByType::RunFromPanel(IMainWindowServices& window)
{
    auto* tags = qobject_cast<QComboBox*>(window.OptionControl(QStringLiteral("cmbDTTags")));
    if (!tags)
        throw ArbouError(-1, kSource, QStringLiteral("The Delete Tags by Type panel is missing."));
    Options options;
    options.TagType = tags->currentIndex() > 0 ? tags->currentData().toInt() : 0;
    options.TagText = tags->currentText();
    for (int i = 0; i < 5; ++i) {
        auto* box = qobject_cast<QCheckBox*>(window.OptionControl(QStringLiteral("chkDTTRetain(%1)").arg(i)));
        if (!box)
            throw ArbouError(-1, kSource, QStringLiteral("The Delete Tags by Type panel is missing."));
        options.Retain[size_t(i)] = box->checkState() == Qt::Checked;
    }
    CDeleteTagsByType(window).Run(options);
}

bool CDeleteTagsByType::Run(const Options& options)
{
    Tags = TagsOfType = Retained = Deleted = WitnessesDeleted = CitationsDeleted = 0;
    RetainedBy.fill(0);
    {
        // The check and the question come before either run starts its log.
        ToolRun check(m_window, QStringLiteral("Delete Tags by Type"), ToolRun::NoLog);
        if (!check.Require(options.TagType > 0, QStringLiteral("Choose a tag type.")))
            return false;
        if (!check.Confirm(QStringLiteral("Click [OK] to delete all ") + options.TagText +
                           QStringLiteral(" tags that do not meet retention criteria.")))
            return false;
    }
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

void CDeleteTagsByType::runEvents(const Options& options)
{
    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    std::array<bool, kFlagCount> flags{};
    for (int i = 0; i < 5; ++i)
        flags[size_t(i)] = options.Retain[size_t(i)];
    flags[Filter] = !filter.FlagField().isEmpty();
    flags[Exhibit] = flags[ResearchLog] = true;

    ToolRun run(m_window, QStringLiteral("Delete Events by Type"));
    run.AddOption(QStringLiteral("Tag Type"), options.TagText);
    for (int i = 0; i < 5; ++i)
        run.AddOption(QLatin1String(kCaptions[i]), trueFalse(flags[size_t(i)]));
    run.AddOption(QStringLiteral("Flag Filter"),
                  filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    run.AddOptionLine(QString());
    run.AddOptionLine(QStringLiteral("Legend: "));
    for (int i = 0; i < kFlagCount; ++i)
        if (flags[size_t(i)])
            run.AddOptionLine(legend(i));
    run.SetColumnHeader(QStringLiteral("RecNo, P1, P2"));
    run.AddCount(QStringLiteral("Events"), Tags);
    run.AddCount(options.TagText + QStringLiteral(" Events"), TagsOfType);
    run.AddCount(QStringLiteral("Events retained"), Retained);
    for (int i = 0; i < kFlagCount; ++i)
        run.AddCountIfAny(countName(i), RetainedBy[size_t(i)]);
    run.AddCount(QStringLiteral("Events deleted"), Deleted);
    run.AddCount(QStringLiteral("Witnesses deleted"), WitnessesDeleted);
    run.AddCount(QStringLiteral("Citations deleted"), CitationsDeleted);
    run.SetChangeCount(Deleted);

    std::unique_ptr<CArboPersonLoader> people;
    std::unique_ptr<CArboEventLoader> events;
    std::unique_ptr<CArboExhibitLoader> exhibits;
    std::unique_ptr<CArboResearchLogLoader> research;
    std::unique_ptr<CArboCitationLoader> citations;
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
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        FIELD4* recNo = db.GetField(QStringLiteral("g.RecNo"));
        FIELD4* type = db.GetField(QStringLiteral("g.EType"));
        db.SelectTag(QStringLiteral("g.ByPer1"));
        if (flags[Filter]) {
            people = std::make_unique<CArboPersonLoader>();
            people->setCustomFlagField(filter.FlagField());
            people->OpenTable(db);
        }
        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        std::shared_ptr<CArboPlaceLoader> places = CFactory::Current()->PlaceLoader();
        places->OpenTable(db);
        exhibits = std::make_unique<CArboExhibitLoader>();
        exhibits->OpenTable(db);
        research = std::make_unique<CArboResearchLogLoader>();
        research->OpenTable(db);
        citations = std::make_unique<CArboCitationLoader>();
        citations->setSkipExcluded(false);
        citations->OpenTable(db);
        // The participant rows a deletion would mark: live rows of the data
        // set, counted under Log Only on a cursor of our own.
        const QString rowsAlias = db.NewAlias();
        db.OpenTable(QStringLiteral("E"), rowsAlias);
        DATA4* rows = db.GetTable(rowsAlias);
        FIELD4* rowDsid = db.GetFieldIfExists(rowsAlias + QStringLiteral(".DSID"));
        CArboDB::SelectTableTag(rows, QStringLiteral("BYGNUM"));
        const qint32 dataSet = run.DataSetID();
        auto deletableRows = [&](qint32 eventNumber) {
            qint32 count = 0;
            for (int rc = d4seekDouble(rows, eventNumber); rc == 0; rc = d4seekNextDouble(rows, eventNumber))
                if (!d4deleted(rows) && (!rowDsid || qint32(f4long(rowDsid)) == dataSet))
                    ++count;
            return count;
        };
        auto flagOf = [&](qint32 person) {
            return person >= 1 && people->LoadPerson(person) ? people->CustomFlag : QString();
        };

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        if (records < 1)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        for (int rc = d4top(g); rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
            if (!run.IsWalked(g, dsid))
                continue;
            ++Tags;
            if (qint32(f4long(type)) != options.TagType)
                continue;
            const qint32 eventNumber = qint32(f4long(recNo));
            events->GoToTop(QStringLiteral("ByGNum"), eventNumber);
            // An event without participant rows is neither kept nor deleted.
            if (!events->GetNextEvent())
                continue;
            ++TagsOfType;
            run.CountProgress(TagsOfType, kProgressInterval);
            int letter = -1;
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
                    holds = places->LoadPlace(events->PlaceNum) && !places->JoinPlaceParts().isEmpty();
                    break;
                case Memo:
                    holds = !events->EFoot.trimmed().isEmpty();
                    break;
                case Cited:
                    holds = citations->CitationCount(QStringLiteral("E"), eventNumber) != 0;
                    break;
                case Filter:
                    holds = !filter.TestTwoValues(flagOf(events->Per1), flagOf(events->Per2));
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
            QString line = QString::number(eventNumber) + QStringLiteral(", ") +
                           m_window.PersonID(events->Per1) + QStringLiteral(", ") +
                           m_window.PersonID(events->Per2);
            if (letter >= 0) {
                run.Log().LineOut(line + QStringLiteral(" (R:") + QLatin1Char(kLetters[letter]) +
                                  QStringLiteral(")"));
                ++Retained;
                ++RetainedBy[size_t(letter)];
                continue;
            }
            run.Log().LineOut(line);
            if (logOnly) {
                CitationsDeleted += citations->CitationCount(QStringLiteral("E"), eventNumber);
                WitnessesDeleted += deletableRows(eventNumber);
            } else {
                CitationsDeleted += citations->DeleteCitations(QStringLiteral("E"), eventNumber);
                WitnessesDeleted += events->DeleteEvent(eventNumber);
            }
            ++Deleted;
        }
        run.FinishProgress();
    });
}

void CDeleteTagsByType::runNames(const Options& options)
{
    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    std::array<bool, kFlagCount> flags{};
    flags[Primary] = true;
    flags[Dated] = options.Retain[Dated];
    flags[Memo] = options.Retain[Memo];
    flags[Cited] = options.Retain[Cited];
    flags[Filter] = !filter.FlagField().isEmpty();

    ToolRun run(m_window, QStringLiteral("Delete Names by Type"));
    run.AddOption(QStringLiteral("Tag Type"), options.TagText);
    for (int i : {Primary, Dated, Memo, Cited})
        run.AddOption(QLatin1String(kCaptions[i]), trueFalse(flags[size_t(i)]));
    run.AddOption(QStringLiteral("Flag Filter"),
                  filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels()));
    run.AddOptionLine(QString());
    run.AddOptionLine(QStringLiteral("Legend: "));
    for (int i : {Dated, Memo, Cited, Filter})
        if (flags[size_t(i)])
            run.AddOptionLine(legend(i));
    run.SetColumnHeader(QStringLiteral("RecNo, P1"));
    run.AddCount(QStringLiteral("Names"), Tags);
    run.AddCount(options.TagText + QStringLiteral(" Names"), TagsOfType);
    run.AddCount(QStringLiteral("Names retained"), Retained);
    for (int i : {Dated, Memo, Cited, Filter})
        run.AddCountIfAny(countName(i), RetainedBy[size_t(i)]);
    run.AddCount(QStringLiteral("Names deleted"), Deleted);
    run.AddCount(QStringLiteral("Citations deleted"), CitationsDeleted);
    run.SetChangeCount(Deleted);

    std::unique_ptr<CArboPersonLoader> people;
    std::unique_ptr<CArboNameLoader> names;
    std::unique_ptr<CArboCitationLoader> citations;
    run.AtEnd([&] {
        people.reset();
        names.reset();
        citations.reset();
    });

    const bool logOnly = m_window.IsLogOnly();
    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("N"), QStringLiteral("n"));
        DATA4* n = db.GetTable(QStringLiteral("n"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("n.DSID"));
        FIELD4* recNo = db.GetField(QStringLiteral("n.RecNo"));
        FIELD4* type = db.GetField(QStringLiteral("n.AlType"));
        db.SelectTag(QStringLiteral("n.ByNPer"));
        if (flags[Filter]) {
            people = std::make_unique<CArboPersonLoader>();
            people->setCustomFlagField(filter.FlagField());
            people->OpenTable(db);
        }
        std::shared_ptr<CArboStyleFormatter> formatter = CFactory::Current()->StyleFormatter();
        formatter->LoadStyles(db);
        names = std::make_unique<CArboNameLoader>(formatter);
        names->OpenTable(db, true);
        citations = std::make_unique<CArboCitationLoader>();
        citations->setSkipExcluded(false);
        citations->OpenTable(db);

        const qint32 records = db.RecordCount(QStringLiteral("n"));
        if (records < 1)
            return;
        run.StartProgress(records);
        for (int rc = d4top(n); rc == 0 && !d4eof(n); rc = d4skip(n, 1)) {
            if (!run.IsWalked(n, dsid))
                continue;
            ++Tags;
            if (qint32(f4long(type)) != options.TagType)
                continue;
            ++TagsOfType;
            run.CountProgress(TagsOfType, kProgressInterval);
            const qint32 nameNumber = qint32(f4long(recNo));
            if (!names->LoadName(nameNumber))
                continue;
            int letter = -1;
            if (names->Primary)
                letter = Primary;
            else if (flags[Dated] && !CArboDate::IsEmpty(names->NDate))
                letter = Dated;
            else if (flags[Memo] && !names->NNote.trimmed().isEmpty())
                letter = Memo;
            else if (flags[Cited] && citations->CitationCount(QStringLiteral("N"), nameNumber) > 0)
                letter = Cited;
            else if (flags[Filter]) {
                const qint32 person = names->NPer;
                const QString value =
                    person >= 1 && people->LoadPerson(person) ? people->CustomFlag : QString();
                if (!filter.TestValue(value))
                    letter = Filter;
            }
            const QString line =
                QString::number(nameNumber) + QStringLiteral(", ") + m_window.PersonID(names->NPer);
            if (letter >= 0) {
                if (letter != Primary)
                    run.Log().LineOut(line + QStringLiteral(" (R:") + QLatin1Char(kLetters[letter]) +
                                      QStringLiteral(")"));
                ++Retained;
                ++RetainedBy[size_t(letter)];
                continue;
            }
            run.Log().LineOut(line);
            if (logOnly) {
                CitationsDeleted += citations->CitationCount(QStringLiteral("N"), nameNumber);
            } else {
                CitationsDeleted += citations->DeleteCitations(QStringLiteral("N"), nameNumber);
                names->DeleteName(nameNumber, true);
                db.CheckError(d4delete(n), QStringLiteral("deleting a name"));
            }
            ++Deleted;
        }
        run.FinishProgress();
    });
    if (!logOnly && Deleted > 0)
        m_window.DeleteNameIndex();
}
