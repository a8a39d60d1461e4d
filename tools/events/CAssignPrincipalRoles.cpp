/*
 * Gives the principals of events of one tag type a role picked on a panel, either by sex or by
 * position. Panel handlers keep the role lists and captions in step with the chosen tag type and
 * mode; the run handler copies the controls into Options, and Run takes its choices from that copy
 * alone. Run checks them, turns role names into IDs, registers options and counters with a
 * ToolRun, then walks the g table, for each event its e rows, and for each row the matching p
 * record. The seeks rely on the index tags selected just before the walk.
 */
#include "tools/events/CAssignPrincipalRoles.h"

#include "core/ArbouError.h"
#include "platform/xbase/CdxApi.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"
#include "projectdb/CArboTagTypes.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/OptionText.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/common/ToolRun.h"
#include "tools/events/EventPanels.h"
#include "tools/events/RoleTools.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace
{
constexpr qint32 kProgressInterval = 50;
const QString kSource = QStringLiteral("[frmMain.RunAssignPrincipalRoles]");
// Role IDs are compared as text, so the leading zeros belong to the value; e.Role is trimmed
// before it is held against this one.
const QString kPrincipal = QStringLiteral("00001");

// The callers use the returned pointer without a null test, so this helper is for controls the
// panel must have.
template <class T> T* control(IMainWindowServices& window, const ControlName<T>& name)
{
    return PanelReader(window, kSource,
                       QStringLiteral("The Assign Principal Roles panel is missing {name}."))(name);
}

ControlName<QComboBox> roleListName(int k)
{
    return AssignPrincipalRolesPanel::cmbARRole(k);
}

// Label k describes role list k; the callers pass 0 to 2 for both.
ControlName<QLabel> labelName(int k)
{
    return AssignPrincipalRolesPanel::lblRole[k];
}
} // namespace

CAssignPrincipalRoles::CAssignPrincipalRoles(IMainWindowServices& window) : m_window(window) {}

// Button 0 stands for ByGender and button 1 for ByPosition. RunFromPanel reads the two buttons
// with the same pairing, so a change here needs the matching change there.
void CAssignPrincipalRoles::Register()
{
    ToolRegistry::Register(kFrame, &CAssignPrincipalRoles::RunFromPanel);
    PanelHandlers::Register(AssignPrincipalRolesPanel::cmbARTags, &CAssignPrincipalRoles::TagsChanged);
    PanelHandlers::Register(AssignPrincipalRolesPanel::optARCommand(0),
                            [](IMainWindowServices& window) { ModeChosen(window, ByGender); });
    PanelHandlers::Register(AssignPrincipalRolesPanel::optARCommand(1),
                            [](IMainWindowServices& window) { ModeChosen(window, ByPosition); });
}

void CAssignPrincipalRoles::TagsChanged(IMainWindowServices& window)
{
    auto* tags = control(window, AssignPrincipalRolesPanel::cmbARTags);
    const qint32 type = tags->currentIndex() >= 0 ? tags->currentData().toInt() : 0;
    QString texts[3];
    int positions[3];
    for (int k = 0; k < 3; ++k) {
        auto* list = control(window, roleListName(k));
        // Text and index are read before the refill, which replaces the entries they refer to.
        texts[k] = list->currentText();
        positions[k] = list->currentIndex();
        RoleTools::FillRoleCombo(window, roleListName(k), type, true);
    }
    // Each list announces its reselection once; its handler changes no
    // other list, so nothing comes back here.
    for (int k = 0; k < 3; ++k) {
        // Entry 0 counts as no role chosen, as in RunFromPanel, so only a later entry is restored.
        // A role that stood at index 3 and is at 5 in the new list is selected at 5; for a role
        // the new list lacks, findText gives -1 and the list stays as the refill left it.
        if (positions[k] <= 0)
            continue;
        auto* list = control(window, roleListName(k));
        const int found = list->findText(texts[k]);
        if (found > 0)
            list->setCurrentIndex(found);
    }
}

void CAssignPrincipalRoles::ModeChosen(IMainWindowServices& window, Mode mode)
{
    const bool byGender = mode == ByGender;
    const QStringList captions =
        byGender ? QStringList{QStringLiteral("Role for males:"), QStringLiteral("Role for females:"),
                               QStringLiteral("Role for gender unknown:")}
                 : QStringList{QStringLiteral("Role for P1:"), QStringLiteral("Role for P2:")};
    // By position there are only two captions, so the third label keeps its old text; it is hidden
    // below together with its list.
    for (int k = 0; k < captions.size(); ++k)
        control(window, labelName(k))->setText(captions.at(k));
    control(window, roleListName(2))->setVisible(byGender);
    control(window, labelName(2))->setVisible(byGender);
}

void CAssignPrincipalRoles::RunFromPanel(IMainWindowServices& window)
{
    Options options;
    auto* tags = control(window, AssignPrincipalRolesPanel::cmbARTags);
    // Index 0 counts as no tag type and gives 0, which Run refuses.
    options.TagType = tags->currentIndex() > 0 ? tags->currentData().toInt() : 0;
    options.TagName = tags->currentText();
    options.AssignBy = control(window, AssignPrincipalRolesPanel::optARCommand(0))->isChecked()   ? ByGender
                       : control(window, AssignPrincipalRolesPanel::optARCommand(1))->isChecked() ? ByPosition
                                                                                                  : NoMode;
    options.TwoPrincipalsRequired =
        control(window, AssignPrincipalRolesPanel::chkAPROpts(0))->checkState() == Qt::Checked;
    options.PrincipalOnly =
        control(window, AssignPrincipalRolesPanel::chkAPROpts(1))->checkState() == Qt::Checked;
    for (int k = 0; k < 3; ++k) {
        auto* list = control(window, roleListName(k));
        // An empty name is the mark for "no role chosen" that Run tests for. In position mode the
        // hidden third list can still yield a name; Run then neither requires, logs nor assigns
        // it.
        options.RoleNames[size_t(k)] = list->currentIndex() > 0 ? list->currentText() : QString();
        options.RoleLabels[size_t(k)] = OptionText::CaptionText(control(window, labelName(k)));
    }
    CAssignPrincipalRoles(window).Run(options);
}

bool CAssignPrincipalRoles::Run(const Options& options)
{
    // Cleared first, so a second run on the same object does not add to the counts of the first.
    Participants = Principals = TwoPrincipalEvents = RolesChanged = 0;
    const bool byGender = options.AssignBy == ByGender;
    const auto chosen = [&](int k) { return !options.RoleNames[size_t(k)].isEmpty(); };
    // The run button's rule, for a run started some other way.
    bool complete = options.TagType > 0 && options.AssignBy != NoMode && (chosen(0) || chosen(1));
    // By gender all three roles are needed, because every sex value leads to one of them. By
    // position one role is enough unless two principals are required; the walk then leaves out
    // events in which a principal would need the missing role.
    if (complete && byGender)
        complete = chosen(0) && chosen(1) && chosen(2);
    if (complete && !byGender && options.TwoPrincipalsRequired)
        complete = chosen(0) && chosen(1);
    ToolRun run(m_window, QStringLiteral("Assign Principal Role"));
    if (!run.Require(complete, QStringLiteral("Choose an event type, how roles are assigned and the roles.")))
        return false;

    const CArboTagTypes& types = m_window.DefaultLanguageTagTypes();
    // A list without a choice leaves its ID empty, and the walk reads an empty ID as "no role for
    // this slot".
    std::array<QString, 3> ids;
    for (int k = 0; k < 3; ++k)
        if (chosen(k))
            ids[size_t(k)] = types.RoleIDByName(options.TagType, options.RoleNames[size_t(k)]);

    const auto checkText = [](bool on) {
        return on ? QStringLiteral("Checked") : QStringLiteral("Unchecked");
    };
    run.AddOption(QStringLiteral("Option"), byGender ? QStringLiteral("Assign Role by Gender")
                                                     : QStringLiteral("Assign Role by P1/P2"));
    run.AddOption(QStringLiteral("Tag Name"), options.TagName);
    run.AddOption(QStringLiteral("Two Principals Required"), checkText(options.TwoPrincipalsRequired));
    run.AddOption(QStringLiteral("Change Role=Principal only"), checkText(options.PrincipalOnly));
    for (int k = 0; k < 2; ++k)
        run.AddOptionLine(QStringLiteral("  ") + options.RoleLabels[size_t(k)] + QLatin1Char(' ') +
                          (chosen(k) ? options.RoleNames[size_t(k)] : QStringLiteral("<No role chosen>")));
    if (byGender)
        run.AddOptionLine(QStringLiteral("  ") + options.RoleLabels[2] + QLatin1Char(' ') +
                          options.RoleNames[2]);
    run.SetColumnHeader(QStringLiteral("ID, New Role, Old Role (if not 'Principal')"));
    const QString name = options.TagName;
    // The counters are registered while still zero and raised only by the walk below.
    run.AddCount(name + QStringLiteral(" participants"), Participants);
    run.AddCount(name + QStringLiteral(" principals"), Principals);
    if (options.TwoPrincipalsRequired)
        run.AddCount(name + QStringLiteral(" w/two principals"), TwoPrincipalEvents);
    run.AddCount(name + QStringLiteral(" roles changed"), RolesChanged);
    run.SetChangeCount(RolesChanged);

    // The body captures locals of this method by reference, among them ids and options, so it may
    // only run while this call is active.
    run.Execute([&] {
        CArboDB& db = run.Project();
        db.OpenTable(QStringLiteral("G"), QStringLiteral("g"));
        DATA4* g = db.GetTable(QStringLiteral("g"));
        FIELD4* eventDSID = db.GetFieldIfExists(QStringLiteral("g.DSID"));
        FIELD4* type = db.GetField(QStringLiteral("g.EType"));
        FIELD4* recNo = db.GetField(QStringLiteral("g.RecNo"));
        FIELD4* per1 = db.GetField(QStringLiteral("g.Per1"));
        FIELD4* per2 = db.GetField(QStringLiteral("g.Per2"));
        // A seek uses the tag selected for its table: g by event type here, e by event number and
        // p by person number further down. Under another tag the numeric keys would be looked up
        // in the wrong order.
        db.SelectTag(QStringLiteral("g.ByEType"));
        db.OpenTable(QStringLiteral("E"), QStringLiteral("e"));
        DATA4* e = db.GetTable(QStringLiteral("e"));
        FIELD4* rowDSID = db.GetFieldIfExists(QStringLiteral("e.DSID"));
        FIELD4* person = db.GetField(QStringLiteral("e.EPer"));
        FIELD4* role = db.GetField(QStringLiteral("e.Role"));
        FIELD4* sentence = db.GetField(QStringLiteral("e.WSentence"));
        db.SelectTag(QStringLiteral("e.ByGNum"));
        db.OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        DATA4* p = db.GetTable(QStringLiteral("p"));
        FIELD4* personDSID = db.GetFieldIfExists(QStringLiteral("p.DSID"));
        FIELD4* sex = db.GetField(QStringLiteral("p.Sex"));
        db.SelectTag(QStringLiteral("p.") + db.PersonTablePerNoIndex);

        const qint32 records = db.RecordCount(QStringLiteral("g"));
        // Without event records the walk ends before progress starts, and all counts stay zero.
        if (records < 1)
            return;
        run.StartProgress(records);
        const bool logOnly = run.LogOnly();
        // Numeric keys: a seek finds only the number itself, never a
        // number that begins with its digits.
        int rc = d4seekDouble(g, options.TagType);
        for (; rc == 0; rc = d4seekNextDouble(g, options.TagType)) {
            // A rejected record is only passed over; the loop step seeks the next one with the
            // same key.
            if (!run.IsWalked(g, eventDSID) || qint32(f4long(type)) != options.TagType)
                continue;
            const qint32 p1 = qint32(f4long(per1));
            const qint32 p2 = qint32(f4long(per2));
            const double event = double(f4long(recNo));
            int rowRc = d4seekDouble(e, event);
            for (; rowRc == 0; rowRc = d4seekNextDouble(e, event)) {
                if (!run.IsWalked(e, rowDSID))
                    continue;
                const qint32 perNo = qint32(f4long(person));
                // The first live person record of the data set with that
                // number; the cursor stays on it for the sex.
                int pRc = d4seekDouble(p, perNo);
                while (pRc == 0 && !run.IsWalked(p, personDSID))
                    pRc = d4seekNextDouble(p, perNo);
                db.CheckWalkEnd(pRc, p);
                // A row whose person has no accepted record is dropped before the count, so
                // Participants holds only rows with a person found.
                if (pRc != 0)
                    continue;
                ++Participants;
                run.CountProgress(Participants, kProgressInterval);
                // The test for a positive number matters when a principal slot is empty: with p2 =
                // 0, a row for person 0 would otherwise equal p2 and pass as a principal.
                if (perNo <= 0 || (perNo != p1 && perNo != p2))
                    continue;
                ++Principals;
                if (options.TwoPrincipalsRequired) {
                    // No test for an empty ID is needed on this branch, because the option check
                    // has already demanded a role for each slot the mode can use.
                    if (p1 <= 0 || p2 <= 0)
                        continue;
                    ++TwoPrincipalEvents;
                } else if ((p1 > 0 && ids[0].isEmpty()) || (p2 > 0 && ids[1].isEmpty())) {
                    // A filled slot without a chosen role rules out the whole event, not just that
                    // person. With only the first role chosen, p1 = 12 and p2 = 34 changes neither
                    // person, while p1 = 12 and p2 = 0 gives person 12 the first role.
                    continue;
                }
                const QString gender = CodeBase::FieldString(sex).toUpper();
                int k;
                if (byGender) {
                    // Only M and F have a role of their own; a blank, a "?" or any other value
                    // takes the third.
                    k = gender == QLatin1String("M") ? 0 : gender == QLatin1String("F") ? 1 : 2;
                } else {
                    // If both slots hold the same number, that person counts as principal 1.
                    k = perNo == p1 ? 0 : 1;
                    // Asks for nonzero where the earlier check asks for a positive number, so a
                    // negative number also counts as a filled slot: p1 = -5 without a first role
                    // leaves p2 = 34 unchanged.
                    if ((ids[0].isEmpty() && p1 != 0) || (ids[1].isEmpty() && p2 != 0))
                        continue;
                }
                const QString oldRole = CodeBase::FieldString(role).trimmed();
                // A row that already has the target role is neither logged nor counted.
                if (oldRole == ids[size_t(k)] || (options.PrincipalOnly && oldRole != kPrincipal))
                    continue;
                QString line = m_window.PersonID(perNo) + QStringLiteral(", ") + options.RoleNames[size_t(k)];
                if (oldRole != kPrincipal)
                    line += QStringLiteral(", ") + types.RoleName(options.TagType, oldRole);
                if (gender == QLatin1String("?"))
                    line += QStringLiteral(" <gender=\"?\">");
                // A memo of blanks alone counts as empty and gets no mark.
                if (!CodeBase::MemoString(sentence).trimmed().isEmpty())
                    line += QStringLiteral(" <custom sentence>");
                run.Log().LineOut(line);
                // A log-only run differs in this write alone; the line above and the count below
                // are the same in both cases.
                if (!logOnly)
                    RoleTools::AssignRole(db, role, ids[size_t(k)], perNo);
                ++RolesChanged;
            }
            // The loop ends on any nonzero code, whether the matches ran out or the seek failed,
            // so the last code is passed on for checking. The event loop does the same below.
            db.CheckWalkEnd(rowRc, e);
        }
        db.CheckWalkEnd(rc, g);
        run.FinishProgress();
    });
    return true;
}
