/*
 * Moves events from one tag type to another by rewriting g.EType and carries along what depends on
 * the type: role codes in the memo, the participants' roles and the primary flag of principal 1.
 * Run and RunChangeTagTypeByDate share one private method, whose byDate argument replaces the flag
 * filter, the question and the role map with a test on the stored date. The options are checked
 * before the walk opens its tables; a single pass over g then filters, logs, writes and counts.
 * IsStandardPrincipalRole is a separate lookup that must not be called while other code still uses
 * open project tables.
 */
#include "tools/events/CChangeEventType.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "loaders/CArboEventLoader.h"
#include "loaders/CArboPersonLoader.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboFlagFilter.h"
#include "projectdb/CArboTagTypes.h"
#include "projectdb/TagTypeGroups.h"
#include "settings/CLogFile.h"
#include "settings/windows/IUserQuestions.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/CRoleMap.h"
#include "tools/events/CWitnessRole.h"
#include "tools/events/EventPanels.h"
#include "tools/events/SentenceTools.h"

#include <QComboBox>
#include <QListWidget>

#include <array>

namespace
{
constexpr qint32 kProgressInterval = 100;
const QString kSource = QStringLiteral("[frmMain.RunChangeEventType]");
// Group indexes of the single-principal groups: Birth and Death.
constexpr std::array<bool, 14> kSinglePrincipal = {false, false, false, false, true,  true,  false,
                                                   false, false, false, false, false, false, false};

// Any index outside the table gives false, so a group index of -1 or 14 is accepted and treated as
// a group that allows two principals. Index 4 gives true, index 13 false.
bool singlePrincipal(qint32 index)
{
    return index >= 0 && index < qint32(kSinglePrincipal.size()) && kSinglePrincipal[size_t(index)];
}

// Returns 0 both for a missing combo box and for one without a selection, so the caller needs a
// single test for "no type".
qint32 comboType(IMainWindowServices& window, const ControlName<QComboBox>& name)
{
    QComboBox* combo = PanelReader::Optional(window, name);
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

// Writes the number or throws; no negative result code gets past this function. The caller can
// therefore go on to the dependent writes knowing that the field was assigned.
void assignLong(CArboDB& db, FIELD4* field, qint32 value, const QString& what)
{
    const int rc = f4assignLong(field, value);
    db.CheckError(rc, QStringLiteral("writing ") + what);
    // Covers the case that CheckError returns normally for a negative code.
    if (rc < 0)
        throw ArbouError(-1, QStringLiteral("CArboDB"),
                         QStringLiteral("Error (") + QString::number(rc) + QStringLiteral(") writing ") +
                             what);
}
} // namespace

CChangeEventType::CChangeEventType(IMainWindowServices& window) : m_window(window) {}

void CChangeEventType::Register()
{
    ToolRegistry::Register(kFrame, &CChangeEventType::RunFromPanel);
    PanelHandlers::Register(ChangeEventTypePanel::cmbCEEventTags1, &CChangeEventType::RefreshRoleMapList);
    PanelHandlers::Register(ChangeEventTypePanel::cmbCEEventTags2, &CChangeEventType::RefreshRoleMapList);
}

void CChangeEventType::RunFromPanel(IMainWindowServices& window)
{
    const PanelReader read(window, kSource, QStringLiteral("The Change Event Type panel is missing."));
    QComboBox* from = read(ChangeEventTypePanel::cmbCEEventTags1);
    QComboBox* to = read(ChangeEventTypePanel::cmbCEEventTags2);
    Options options;
    // A combo box without a current entry has invalid data, which toInt turns into 0; run then
    // refuses the options.
    options.FromType = from->currentData().toInt();
    options.ToType = to->currentData().toInt();
    options.FromText = from->currentText();
    options.ToText = to->currentText();
    CChangeEventType(window).Run(options);
}

void CChangeEventType::RefreshRoleMapList(IMainWindowServices& window)
{
    const qint32 from = comboType(window, ChangeEventTypePanel::cmbCEEventTags1);
    const qint32 to = comboType(window, ChangeEventTypePanel::cmbCEEventTags2);
    auto* list = PanelReader::Optional(window, ChangeEventTypePanel::lstCERoleMap);
    if (from > 0 && to > 0 && list) {
        // Built from the same tag types and in the same direction as the map in run, so the list
        // shows the mapping that a run with these two types would use.
        const CRoleMap map = CRoleMap::Build(window.DefaultLanguageTagTypes(), from, to);
        list->clear();
        for (const CRoleMapItem& item : map.Items())
            list->addItem(item.TagInLabel + QStringLiteral(" = ") + item.TagOutLabel);
    }
    // Called even if the list was not refilled, since the selection has changed in either case.
    window.RefreshOptions();
}

bool CChangeEventType::Run(const Options& options)
{
    return run(options, false);
}

bool CChangeEventType::RunChangeTagTypeByDate(const Options& options)
{
    return run(options, true);
}

// Returns false only before the walk: on missing types, equal types or a declined question. Once
// Execute has been called the result is true, also when the table is empty or no event qualifies.
bool CChangeEventType::run(const Options& options, bool byDate)
{
    EventsRead = ExistingFrom = ExistingTo = SkippedByFilter = SkippedTwoPrincipals = EventsChanged =
        TotalTo = 0;
    const QString title = byDate ? QStringLiteral("Change Tag Type Based on Date Contents")
                                 : QStringLiteral("Change Event Type");
    ToolRun run(m_window, title);
    if (!run.Require(options.FromType > 0 && options.ToType > 0,
                     QStringLiteral("Choose the 'from' and the 'to' event types.")))
        return false;
    // With equal types every matching event would count both as an existing "from" and as an
    // existing "to" event, and the total would include it twice.
    if (options.FromType == options.ToType) {
        // Used as a message only; the answer is ignored and the run ends either way.
        m_window.Questions().Confirm(m_window.Owner(), QStringLiteral("Choose two different event types."),
                                     QStringLiteral("Error"));
        return false;
    }

    const CArboFlagFilter& filter = m_window.PersonFlagFilter();
    // This flag also decides whether the person loader exists, so code that uses the loader has to
    // stay behind it.
    const bool filtered = !byDate && !filter.FlagField().isEmpty();
    const QString description =
        byDate ? QString() : filter.GetDescription(m_window.FlagNames(), m_window.FlagLabels());
    if (!byDate) {
        QString question = QStringLiteral("Click [OK] to change all ") + options.FromText +
                           QStringLiteral(" events to ") + options.ToText + QStringLiteral(" events");
        if (filtered)
            question += QStringLiteral(" where principal(s) have ") + description;
        if (!run.Confirm(question + QStringLiteral(".")))
            return false;
    }

    // The groups come from the project's tag types, while the role map further down is built from
    // the default-language ones.
    const CArboTagTypes& types = m_window.ProjectTagTypes();
    const qint32 fromIndex = Arbo_Utilities::TagGroupIndex(types.TagGroup(options.FromType));
    const qint32 toIndex = Arbo_Utilities::TagGroupIndex(types.TagGroup(options.ToType));
    // Affects the log alone: the second principal is left out of header and lines when both groups
    // are single-principal ones.
    const bool onePrincipal = singlePrincipal(fromIndex) && singlePrincipal(toIndex);

    QString prefix;
    // The prefix follows from the type being changed; the target type plays no part in it.
    if (byDate)
        prefix = options.FromType == 1003   ? QStringLiteral("0WP ")
                 : options.FromType == 1002 ? QStringLiteral("0BP ")
                                            : QString();
    run.AddOption(QStringLiteral("From Event"), options.FromText);
    run.AddOption(QStringLiteral("To Event"), options.ToText);
    // Stays empty in a run by date, where neither the memo nor the roles are remapped.
    CRoleMap map;
    if (byDate) {
        run.AddOptionLine(QStringLiteral("  With irregular date that starts with \"") + prefix +
                          QStringLiteral("\""));
    } else {
        run.AddOption(QStringLiteral("Flag Filter"), description);
        run.AddOptionLine(QStringLiteral("  Role map:"));
        map = CRoleMap::Build(m_window.DefaultLanguageTagTypes(), options.FromType, options.ToType);
        for (const CRoleMapItem& item : map.Items())
            run.AddOptionLine(QStringLiteral("    ") + item.TagInLabel + QStringLiteral(" (") +
                              item.TagInRole + QStringLiteral(") -> ") + item.TagOutLabel +
                              QStringLiteral(" (") + item.TagOutRole + QStringLiteral(")"));
    }
    run.SetColumnHeader(onePrincipal ? QStringLiteral("P1") : QStringLiteral("P1, P2"));
    run.AddCount(QStringLiteral("Events"), EventsRead);
    run.AddCount(QStringLiteral("Existing ") + options.FromText + QStringLiteral(" Events"), ExistingFrom);
    run.AddCount(QStringLiteral("Existing ") + options.ToText + QStringLiteral(" Events"), ExistingTo);
    if (filtered)
        run.AddCount(options.FromText + QStringLiteral(" events skipped due to Flag Filter"),
                     SkippedByFilter);
    run.AddCountIfAny(options.FromText + QStringLiteral(" events skipped due to having two principals"),
                      SkippedTwoPrincipals);
    run.AddCount(options.FromText + QStringLiteral(" events changed"), EventsChanged);
    run.AddCount(options.ToText + QStringLiteral(" events (total)"), TotalTo);
    run.SetChangeCount(EventsChanged);

    // Declared outside the walk so that the end step can reach them. Each is created only when its
    // part is needed: people with a filter, roles in a run with a role map.
    std::unique_ptr<CWitnessRole> roles;
    std::unique_ptr<CArboEventLoader> events;
    std::unique_ptr<CArboPersonLoader> people;
    run.AtEnd([&] {
        roles.reset();
        events.reset();
        people.reset();
        // ExistingTo counts events that had the target type when they were read, so the changed
        // ones are added here: 10 existing and 3 changed give 13.
        TotalTo = ExistingTo + EventsChanged;
    });

    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        FIELD4* dsid = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
        FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
        FIELD4* type = db.GetField(QStringLiteral("g.EType"));
        FIELD4* recNo = db.GetField(QStringLiteral("g.RecNo"));
        FIELD4* memo = db.GetField(QStringLiteral("g.EFoot"));
        // Null unless the run goes by date; the walk reads it only under the same condition.
        FIELD4* date = byDate ? db.GetField(QStringLiteral("g.EDate")) : nullptr;
        // The walk rewrites g.EType as it goes. Under a tag keyed on that field a changed record
        // would move within the order in the middle of the pass.
        db.SelectTag(QStringLiteral("g.BYPER1"));
        if (filtered) {
            people = std::make_unique<CArboPersonLoader>();
            people->setCustomFlagField(filter.FlagField());
            people->OpenTable(db);
        }
        events = std::make_unique<CArboEventLoader>();
        events->OpenTable(db);
        CArboTagTypes fresh;
        fresh.LoadTags(db, nullptr, QString());
        if (!byDate) {
            roles = std::make_unique<CWitnessRole>();
            roles->OpenTable(db);
        }
        // An empty slot or a person that cannot be loaded yields an empty flag, which the filter
        // then judges like any other value. Valid only when filtered is set, because people is
        // null otherwise.
        auto flagOf = [&](qint32 person) {
            return person >= 1 && people->LoadPerson(person) ? people->CustomFlag : QString();
        };

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        if (records < 1)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        // Goes through the whole table instead of seeking the "from" type, because EventsRead and
        // ExistingTo need the other events as well.
        int rc = d4top(g);
        for (; rc == 0 && !d4eof(g); rc = d4skip(g, 1)) {
            if (!run.IsWalked(g, dsid))
                continue;
            ++EventsRead;
            run.CountProgress(EventsRead, kProgressInterval);
            const qint32 eventType = qint32(f4long(type));
            if (eventType == options.ToType)
                ++ExistingTo;
            if (eventType != options.FromType)
                continue;
            // Counted before any test can skip the event. In a finished run without the date test
            // it equals the two skip counts plus EventsChanged, for example 10 = 2 + 1 + 7.
            ++ExistingFrom;
            QString stored;
            if (byDate) {
                stored = CodeBase::FieldString(date);
                if (!stored.startsWith(prefix))
                    continue;
            }
            const qint32 p1 = qint32(f4long(per1));
            const qint32 p2 = qint32(f4long(per2));
            if (filtered && !filter.TestTwoValues(flagOf(p1), flagOf(p2))) {
                ++SkippedByFilter;
                continue;
            }
            // Applies only when the group changes: an event with two principals that is already in
            // the Birth group can still take another type of that group. The test comes before the
            // log line and all writes, so a skipped event stays untouched.
            if (fromIndex != toIndex && (toIndex == TagGroupBirth || toIndex == TagGroupDeath) && p1 != 0 &&
                p2 != 0) {
                ++SkippedTwoPrincipals;
                continue;
            }
            // The primary flag is handled only if principal 1 exists and the target group allows
            // one principal, or is Burial with an empty second slot. Outside a run by date the
            // group must change too; a new type within the same group leaves the flag alone.
            const bool needsPrimary = (byDate || fromIndex != toIndex) && p1 > 0 &&
                                      (singlePrincipal(toIndex) || (p2 == 0 && toIndex == TagGroupBurial));
            // Looked up before g.EType is written, while this event still has its old type. If
            // person 12 already has a primary event in the target group, the moved event gets
            // false, otherwise true.
            const bool primary = needsPrimary && !events->FindPrimaryEvent(p1, fresh, qint16(toIndex));
            QString line = m_window.PersonID(p1);
            if (!onePrincipal)
                line += QStringLiteral(", ") + m_window.PersonID(p2);
            // Drops the leading character of the stored date: "0WP abc" is logged as "(WP abc)".
            if (byDate)
                line += QStringLiteral(" (") + stored.mid(1).trimmed() + QStringLiteral(")");
            run.Log().LineOut(line);
            if (!logOnly) {
                const qint32 eventNumber = qint32(f4long(recNo));
                // Everything from here to the role remapping belongs to one event. A failure
                // throws and leaves the later steps of that event undone.
                assignLong(db, type, options.ToType,
                           QStringLiteral("g.EType of event ") + QString::number(eventNumber));
                if (!byDate) {
                    const QString text = CodeBase::MemoString(memo).trimmed();
                    // Memos without a role code are not rewritten, which also keeps their outer
                    // blanks; a rewritten memo is stored trimmed.
                    if (text.contains(QStringLiteral("[R")))
                        SentenceTools::WriteMemo(db, memo, CWitnessRole::RemapRoleCodes(text, map),
                                                 QStringLiteral("g.EFoot of event ") +
                                                     QString::number(eventNumber));
                }
                // Called for false as well, so that the flag is cleared when the person already
                // has a primary event in that group.
                if (needsPrimary)
                    events->SetPrimary(p1, eventNumber, primary);
                if (!byDate)
                    roles->RemapRoles(eventNumber, map, p1, p2);
            }
            // Raised in a log-only run too, where it tells how many events would change.
            ++EventsChanged;
        }
        db.CheckWalkEnd(rc, g);
        run.FinishProgress();
    });
    return true;
}

bool CChangeEventType::IsStandardPrincipalRole(CArboDB& db, const QString& tagTypeName,
                                               const QString& roleName)
{
    bool standard = false;
    // A failure to open or read the table is answered with false instead of reaching the caller,
    // so false can also mean that the type could not be looked up.
    try {
        db.OpenTable(QStringLiteral("T"), QStringLiteral("t"));
        DATA4* t = db.GetTable(QStringLiteral("t"));
        FIELD4* group = db.GetField(QStringLiteral("t.Admin"));
        db.SelectTag(QStringLiteral("t.EvtByNam"));
        // The key is padded, in upper case and in Windows-1252 bytes, because the seek compares it
        // with the stored index keys byte by byte.
        const QByteArray key = Windows1252::encode(db.PadTagName(tagTypeName).toUpper());
        // Only 0 is an exact hit; a seek that stops at the next higher key returns another code,
        // and the result stays false.
        if (d4seek(t, key.constData()) == 0) {
            switch (qint32(f4long(group))) {
            case TagGroupBirth:
                // The comparisons are case-sensitive and use the English names: in the Birth group
                // "Child" gives true, "child" false.
                standard = roleName == QLatin1String("Child");
                break;
            case TagGroupDeath:
                standard = roleName == QLatin1String("Deceased");
                break;
            case TagGroupMarriage:
                standard = roleName == QLatin1String("Groom") || roleName == QLatin1String("Bride");
                break;
            case TagGroupDivorce:
                standard = roleName == QLatin1String("Divorcee") || roleName == QLatin1String("Divorce'");
                break;
            case TagGroupBurial:
                standard = roleName == QLatin1String("Interred");
                break;
            case TagGroupAddress:
                standard = roleName == QLatin1String("Resident");
                break;
            default:
                break;
            }
        }
    } catch (const ArbouError&) {
        standard = false;
    }
    // Placed after the try block so that the tables are closed on the error path too. Field and
    // table pointers the caller obtained earlier are no longer usable afterwards.
    db.CloseAllTables();
    return standard;
}
