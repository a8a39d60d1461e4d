/*
 * Turns the present contents of the option controls into enabled states, colours and visibility.
 * EnableControls sets the states that depend on the project and the current frame, then
 * runFrameRule applies the one rule that belongs to that frame. The rule reports through Results
 * what it needs from the shared report options and the flag filter, and EnableControls applies
 * that last. Controls are reached by name through m_frames, while m_data answers what they cannot
 * tell. Steps within a rule are ordered: a control is enabled first, and later steps read its new
 * state through OwnEnabled.
 */
#include "app/OptionRules.h"

#include "app/IOptionRuleData.h"
#include "app/MainHelpers.h"
#include "app/ToolFrames.h"
#include "app/ToolTree.h"
#include "tools/events/EventPanels.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"
#include "tools/rules/RulesPanels.h"
#include "tools/sources/SourcePanels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// The frames whose tools apply the person flag filter.
bool usesFlagFilter(int frame)
{
    // A tool missing from this list gets the disabled button with the caption "<Filter
    // Unavailable>" when its frame is current.
    switch (frame) {
    case AddMarriedNamesPanel::Frame:
    case ChangeEventTypePanel::Frame:
    case CapitalizeNamesPanel::Frame:
    case FixNamesPanel::Frame:
    case SetReferenceByNamePanel::Frame:
    case ChangeNameTypePanel::Frame:
    case DeleteTagsByTypePanel::Frame:
    case PersonAndSourceReportPanel::Frame:
    case SetBirthOrderPanel::Frame:
    case ChangeRolePanel::Frame:
    // PartsPanel serves three frames and the name frame alone is listed; its place and citation
    // frames fall to the default.
    case PartsPanel::NameFrame:
        return true;
    default:
        return false;
    }
}

} // namespace

OptionRules::OptionRules(ToolFrames& frames, IOptionRuleData& data, QWidget* noDatabasePanel,
                         QAction* itmTest, QAction* itmInspectSoundex)
    : m_frames(frames), m_data(data), m_noDatabasePanel(noDatabasePanel), m_itmTest(itmTest),
      m_itmInspectSoundex(itmInspectSoundex)
{
}

// Qt sets WA_ForceDisabled when setEnabled(false) is called on the widget itself. isEnabled()
// would not do here, as it also turns false when a parent is disabled, which is the case for the
// whole frame while no project is open.
bool OptionRules::OwnEnabled(const QWidget* widget)
{
    // A widget disabled only because its frame is disabled keeps its own
    // Enabled property, as the rules read it.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

void OptionRules::EnableColoured(QWidget* widget, bool enabled)
{
    widget->setEnabled(enabled);
    QPalette palette = widget->palette();
    // setColor without a colour group sets Base for the active, inactive and disabled groups
    // alike, so the background follows the argument and not the state of the parent frame. The
    // grey comes from a default QPalette because the widget's own palette may already have been
    // changed here.
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QPalette().color(QPalette::Button));
    widget->setPalette(palette);
}

// Entry 0 counts as no choice, and so does -1, which Qt gives for an empty or unselected combo.
// Rules where entry 0 is a real value compare currentIndex() with 0 themselves.
bool OptionRules::chosen(const QString& combo) const
{
    return m_frames.Combo(combo)->currentIndex() > 0;
}

bool OptionRules::checked(const QString& check) const
{
    return m_frames.Check(check)->isChecked();
}

bool OptionRules::selected(const QString& option) const
{
    return m_frames.Option(option)->isChecked();
}

// Blanks alone do not count: a text of three spaces fails here but passes nonEmpty.
bool OptionRules::filled(const QString& text) const
{
    return !m_frames.TextOf(text).trimmed().isEmpty();
}

bool OptionRules::nonEmpty(const QString& text) const
{
    return !m_frames.TextOf(text).isEmpty();
}

bool OptionRules::valid(const QString& text) const
{
    return MainHelpers::ParsePositiveNumber(m_frames.TextOf(text)) > 0;
}

// Weaker than valid: the result -2 alone is refused, so a result of 0 passes here although valid
// turns it down.
bool OptionRules::notInvalid(const QString& text) const
{
    return MainHelpers::ParsePositiveNumber(m_frames.TextOf(text)) != -2;
}

void OptionRules::enable(const QString& name, bool enabled) const
{
    m_frames.Control(name)->setEnabled(enabled);
}

void OptionRules::enableColoured(const QString& name, bool enabled) const
{
    EnableColoured(m_frames.Control(name), enabled);
}

void OptionRules::setRun(int frame, bool enabled) const
{
    m_frames.RunButton(frame)->setEnabled(enabled);
}

void OptionRules::EnableControls()
{
    const bool open = m_data.ProjectIsOpen();
    const int current = m_data.CurrentFrame();

    // The panel may be null just like the two actions, hence the test.
    if (m_noDatabasePanel)
        m_noDatabasePanel->setVisible(!open);
    if (m_itmTest)
        m_itmTest->setEnabled(open);
    if (m_itmInspectSoundex)
        m_itmInspectSoundex->setEnabled(open);

    // At most one frame stays enabled, and none while no project is open. Disabling a frame leaves
    // its children's own Enabled property alone, so the rule below can still set and read it.
    for (int i = 0; i < ToolTree::FrameCount; ++i)
        m_frames.Frame(i)->setEnabled(open && i == current);
    m_frames.chkLogOnly->setEnabled(open);

    Results results;
    // The range test covers a current frame such as -1. No rule runs then and results keeps its
    // defaults, which hides the report options and turns the flag filter off. The project state is
    // not tested, so a rule also runs while no project is open.
    if (current >= 0 && current < ToolTree::FrameCount)
        runFrameRule(current, results);

    // Comes after the rule, which has already moved the frame to its place.
    m_frames.frmReportOptions->setVisible(results.ReportOptions);
    enableColoured(ReportOptionsPanel::txtReportPerson, results.ReportNumbers);
    enableColoured(ReportOptionsPanel::txtReportSource, results.ReportNumbers);
    // The repository number is locked whatever the current frame is; no field of Results controls
    // it.
    enableColoured(ReportOptionsPanel::txtReportRepository, false);

    // The filter text disappears where it does not apply, but the button stays visible and says so
    // in its caption.
    m_frames.txtFlagFilter->setVisible(results.FlagFilter);
    m_frames.cmdSetFlagFilter->setEnabled(results.FlagFilter);
    m_frames.cmdSetFlagFilter->setText(results.FlagFilter ? QStringLiteral("Set Flag Filter...")
                                                          : QStringLiteral("<Filter Unavailable>"));
}

// Has to run before a rule reads a style combo: in a list that is still unfilled chosen finds no
// entry, and the run button would stay off.
void OptionRules::loadStylesOnDemand()
{
    if (m_data.StylesNeedLoading())
        m_data.LoadStyleCombos(true);
}

// Lays the shared report options frame over the placeholder shape. If the shape or the parent is
// absent the frame keeps its old position, and EnableControls still shows it.
void OptionRules::placeReportOptions()
{
    QWidget* shape = m_frames.shpReportOptsPos30;
    QGroupBox* report = m_frames.frmReportOptions;
    QWidget* parent = report->parentWidget();
    if (!shape || !parent)
        return;
    // setGeometry expects coordinates of the report frame's parent, so the corner of the shape is
    // mapped there. mapTo requires that parent to be an ancestor of the shape.
    const QPoint topLeft = shape->mapTo(parent, QPoint(0, 0));
    report->setGeometry(QRect(topLeft, shape->size()));
    // Siblings stacked above the frame would otherwise cover it.
    report->raise();
}

// Applies the rule of one frame. Most cases end in setRun with the conditions the tool needs;
// controls that such a condition depends on have to be set before it is evaluated.
void OptionRules::runFrameRule(int frame, Results& results)
{
    results.FlagFilter = usesFlagFilter(frame);
    switch (frame) {
    case AddMarriedNamesPanel::Frame: {
        loadStylesOnDemand();
        // The style combo is open only while the style option stands on entry 0.
        enableColoured(AddMarriedNamesPanel::cmbAMNStyle,
                       m_frames.Combo(AddMarriedNamesPanel::cmbAMNStyleOption)->currentIndex() == 0);
        // The frame's layout keeps the run button a fixed gap below the
        // sub-frame, or below the check box while the sub-frame is hidden.
        m_frames.Control(AddMarriedNamesPanel::frmSurToSuf(0))
            ->setVisible(checked(AddMarriedNamesPanel::chkSurToSuf(0)));
        enableColoured(AddMarriedNamesPanel::cmbAMNSubField, checked(AddMarriedNamesPanel::chkSurToSuf(0)));
        // A name tag is needed in either case. With the style option on entry 0 a style must be
        // picked as well; with the option on entry 1 or later the option itself satisfies the
        // second condition.
        setRun(frame, chosen(AddMarriedNamesPanel::cmbAMNNameTags) &&
                          (chosen(AddMarriedNamesPanel::cmbAMNStyle) ||
                           chosen(AddMarriedNamesPanel::cmbAMNStyleOption)));
        break;
    }
    case AddStandardNamesPanel::Frame: {
        loadStylesOnDemand();
        enableColoured(AddStandardNamesPanel::cmbASNStyle,
                       !checked(AddStandardNamesPanel::chkASNRetainNameStyle));
        // Read after the combo was set above. With the retain box ticked the combo is disabled, so
        // styleDisabled is true and the two surnames and the tag are enough to run.
        const bool styleDisabled = !OwnEnabled(m_frames.Control(AddStandardNamesPanel::cmbASNStyle));
        setRun(frame, filled(AddStandardNamesPanel::txtStdName(0)) &&
                          filled(AddStandardNamesPanel::txtStdName(1)) &&
                          chosen(AddStandardNamesPanel::cmbASNNameTags) &&
                          (chosen(AddStandardNamesPanel::cmbASNStyle) || styleDisabled));
        break;
    }
    case ChangeEventTypePanel::Frame:
        setRun(frame, chosen(ChangeEventTypePanel::cmbCEEventTags1) &&
                          chosen(ChangeEventTypePanel::cmbCEEventTags2));
        break;
    case ChangeCitationsPanel::Frame: {
        enableColoured(ChangeCitationsPanel::txtCCFind, checked(ChangeCitationsPanel::chkCCCDContains));
        // The find box decides for the two check boxes below it: ticking "contains" opens all
        // three controls, clearing it closes them. The run button depends on the two source
        // numbers alone.
        const bool findEnabled = OwnEnabled(m_frames.Control(ChangeCitationsPanel::txtCCFind));
        enable(ChangeCitationsPanel::chkCCUsePattern, findEnabled);
        enable(ChangeCitationsPanel::chkCCDeleteTarget, findEnabled);
        setRun(frame, valid(ChangeCitationsPanel::txtSourceNumber(0)) &&
                          valid(ChangeCitationsPanel::txtSourceNumber(1)));
        break;
    }
    case CapitalizeNamesPanel::Frame: {
        // One ticked name part out of elements 0 to 6 is enough. The box for all-uppercase names
        // is no name part and does not count.
        bool any = false;
        for (int i = 0; i < 7; ++i)
            any = any || m_frames.Check(CapitalizeNamesPanel::chkNameFields(i))->isChecked();
        setRun(frame, any);
        break;
    }
    case CapitalizePlacesPanel::Frame: {
        bool any = false;
        // The list skips 7 because the panel declares no such box; asking for it would look up a
        // name that does not exist.
        for (int i : {0, 1, 2, 3, 4, 5, 6, 8})
            any = any || m_frames.Check(CapitalizePlacesPanel::chkPlaceFields(i))->isChecked();
        setRun(frame, any);
        break;
    }
    case FixNamesPanel::Frame: {
        enableColoured(FixNamesPanel::txtBadCharacters, checked(FixNamesPanel::chkNameEdits(3)));
        bool any = false;
        for (int i = 0; i < 4; ++i)
            any = any || m_frames.Check(FixNamesPanel::chkNameEdits(i))->isChecked();
        setRun(frame, any);
        break;
    }
    case FindAndReplacePanel::Frame: {
        // This frame has two command buttons in place of a single run button, so both are set by
        // name and setRun is not called.
        const bool canRun =
            filled(FindAndReplacePanel::txtFind) && chosen(FindAndReplacePanel::cmbFindReplaceField);
        enable(FindAndReplacePanel::cmdFindOrReplace(0), canRun);
        enable(FindAndReplacePanel::cmdFindOrReplace(1), canRun);
        bool isDate = false;
        QString content, suffix;
        // A field list entry without a catalogue entry counts as no date.
        if (!m_data.FindReplaceField(m_frames.Combo(FindAndReplacePanel::cmbFindReplaceField)->currentText(),
                                     isDate, content, suffix))
            isDate = false;
        enable(FindAndReplacePanel::chkFRConvertDate, isDate);
        // Two pairs qualify: "NDate" with "n" and "EDate" with "g". A mixed pair such as "EDate"
        // with "n" does not. isDate is tested as well, so the box stays off after a failed lookup,
        // whatever content and suffix hold.
        const bool sortable = (content == QLatin1String("NDate") && suffix == QLatin1String("n")) ||
                              (content == QLatin1String("EDate") && suffix == QLatin1String("g"));
        enable(FindAndReplacePanel::chkFRCopytoSortDate, isDate && sortable);
        break;
    }
    case SetReferenceByNamePanel::Frame:
        setRun(frame, nonEmpty(SetReferenceByNamePanel::txtFiles(0)) &&
                          nonEmpty(SetReferenceByNamePanel::txtFiles(1)));
        break;
    case SetLivingNPanel::Frame:
        setRun(frame, valid(SetLivingNPanel::txtSLFYear));
        break;
    case SetGroupNumberPanel::Frame:
        setRun(frame, chosen(SetGroupNumberPanel::cmbFlagFields));
        break;
    case ChangeNameTypePanel::Frame:
        setRun(frame, chosen(ChangeNameTypePanel::cmbCNTags1) && chosen(ChangeNameTypePanel::cmbCNTags2));
        break;
    case SetPersonFieldPanel::Frame: {
        const bool isChosen = chosen(SetPersonFieldPanel::cmbSPFFields);
        setRun(frame, isChosen);
        QString clearValue;
        // The lookup number is the combo index plus one, so entry 1, the first that counts as
        // chosen, asks for number 2. The && order matters: nothing is looked up without a choice,
        // and clearValue is read only after the lookup succeeded.
        const bool offered =
            isChosen &&
            m_data.PersonFieldClearValue(
                m_frames.Combo(SetPersonFieldPanel::cmbSPFFields)->currentIndex() + 1, clearValue) &&
            !clearValue.isEmpty();
        // These buttons need a clear value that is not empty, while the run button above needs no
        // more than a chosen field.
        for (const auto& name : SetPersonFieldPanel::ValueButtons)
            enable(name, offered);
        break;
    }
    case ExcludeCitationsByTagTypePanel::Frame:
        setRun(frame, chosen(ExcludeCitationsByTagTypePanel::cmbECTags));
        break;
    case CopyCustomSentencesPanel::Frame:
        setRun(frame, chosen(CopyCustomSentencesPanel::cmbCCSSrcLang) &&
                          chosen(CopyCustomSentencesPanel::cmbCCSDstLang));
        break;
    case AssignPrincipalRolesPanel::Frame: {
        const bool role0 = chosen(AssignPrincipalRolesPanel::cmbARRole(0));
        const bool role1 = chosen(AssignPrincipalRolesPanel::cmbARRole(1));
        const bool byGender = selected(AssignPrincipalRolesPanel::optARCommand(0));
        const bool byPrincipal = selected(AssignPrincipalRolesPanel::optARCommand(1));
        // The base condition: a tag, at least one of the first two roles, and one of the two
        // commands. The steps below can only tighten it.
        bool run =
            chosen(AssignPrincipalRolesPanel::cmbARTags) && (role0 || role1) && (byGender || byPrincipal);
        // By gender all three roles are required. With roles 0 and 1 chosen but role 2 left on
        // entry 0, run drops back to false.
        if (run && byGender)
            run = role0 && role1 && chosen(AssignPrincipalRolesPanel::cmbARRole(2));
        // By principal one role is enough until option 0 is ticked; then both are required.
        if (run && checked(AssignPrincipalRolesPanel::chkAPROpts(0)) && byPrincipal)
            run = role0 && role1;
        setRun(frame, run);
        break;
    }
    case RenameLanguagePanel::Frame:
        // The new name is compared trimmed and in upper case, so " english " is refused just like
        // "ENGLISH".
        setRun(frame, chosen(RenameLanguagePanel::cmbRLLanguage) &&
                          filled(RenameLanguagePanel::txtRLNewLanguage) &&
                          m_frames.TextOf(RenameLanguagePanel::txtRLNewLanguage).trimmed().toUpper() !=
                              QLatin1String("ENGLISH"));
        break;
    case AddMarriagesPanel::Frame:
        setRun(frame, chosen(AddMarriagesPanel::cmbAddMarriageTag));
        break;
    case ShowRoleUsagePanel::Frame:
    case FixSortDatesPanel::Frame:
    case SetBirthOrderPanel::Frame:
    case EditExhibitImageMapPanel::Frame:
    case AdjustBirthDeathPanel::Frame:
    case SetYearOnlyDatesPanel::Frame:
    case OptimizeStylesPanel::Frame:
        // These tools need no input, so their run button is enabled without a condition.
        setRun(frame, true);
        break;
    case ExcludeCitationsBySourcePanel::Frame:
        enable(ExcludeCitationsBySourcePanel::chkECSIfOthers,
               selected(ExcludeCitationsBySourcePanel::optECBSIncExc(0)));
        setRun(frame, valid(ExcludeCitationsBySourcePanel::txtECBSSourceNumber));
        break;
    case DeleteTagsByTypePanel::Frame: {
        QComboBox* tags = m_frames.Combo(DeleteTagsByTypePanel::cmbDTTags);
        // No entry selected: the group is unknown, which is no name group.
        const int group = tags->currentIndex() >= 0 ? m_data.TagGroup(tags->currentData().toInt()) : -1;
        // Group 1 disables the retain boxes 0 and 2 and hides the label. The value -1 for a
        // missing selection differs from 1, so the boxes are then enabled, while the run button
        // stays off because chosen fails.
        const bool notNames = group != 1;
        enable(DeleteTagsByTypePanel::chkDTTRetain(0), notNames);
        enable(DeleteTagsByTypePanel::chkDTTRetain(2), notNames);
        m_frames.Control(DeleteTagsByTypePanel::lblDTT(1))->setVisible(notNames);
        setRun(frame, chosen(DeleteTagsByTypePanel::cmbDTTags));
        break;
    }
    case PersonAndSourceReportPanel::Frame:
        // The one rule that asks for the report options. The frame is positioned here, before
        // EnableControls makes it visible.
        placeReportOptions();
        results.ReportOptions = true;
        results.ReportNumbers = true;
        setRun(frame, notInvalid(ReportOptionsPanel::txtReportSource) &&
                          notInvalid(ReportOptionsPanel::txtReportPerson));
        break;
    case AddEventsPanel::Frame:
        loadStylesOnDemand();
        setRun(frame, chosen(AddEventsPanel::cmbAEEvent) && chosen(AddEventsPanel::cmbAEPlaceStyle));
        break;
    case SetOneCitationSuretyPanel::Frame:
        setRun(frame, valid(SetOneCitationSuretyPanel::txtSuretySource));
        break;
    case ChangeRolePanel::Frame: {
        QComboBox* oldRole = m_frames.Combo(ChangeRolePanel::cmbCRRoleName(0));
        QComboBox* newRole = m_frames.Combo(ChangeRolePanel::cmbCRRoleName(1));
        // Old and new role are told apart by their position in the lists, which relies on both
        // combos holding the same roles in the same order.
        setRun(frame, chosen(ChangeRolePanel::cmbCRTags) && oldRole->currentIndex() > 0 &&
                          newRole->currentIndex() > 0 && oldRole->currentIndex() != newRole->currentIndex());
        break;
    }
    case VerifyExhibitPathsPanel::Frame:
        enable(VerifyExhibitPathsPanel::chkVEPIgnoreAssocFiles,
               checked(VerifyExhibitPathsPanel::chkVEPFolderReport));
        setRun(frame, true);
        break;
    case ExportImagesPanel::Frame: {
        QCheckBox* convert = m_frames.Check(ExportImagesPanel::chkExpImg(0));
        QCheckBox* resize = m_frames.Check(ExportImagesPanel::chkExpImg(1));
        QCheckBox* reduce = m_frames.Check(ExportImagesPanel::chkExpImg(2));
        // A chain in which each step reads the state set just before, so the order must stay. With
        // the combo on entry 0 and convert ticked, resize, reduce and both size boxes are closed.
        // With the combo on entry 2, convert is disabled and its tick no longer counts; resize
        // opens, and ticking it opens reduce and the sizes.
        convert->setEnabled(m_frames.Combo(ExportImagesPanel::cmbExpImg(0))->currentIndex() == 0);
        resize->setEnabled(!(OwnEnabled(convert) && convert->isChecked()));
        reduce->setEnabled(OwnEnabled(resize) && resize->isChecked());
        enableColoured(ExportImagesPanel::txtImgExpRes(0), OwnEnabled(reduce));
        const bool sizesEnabled = OwnEnabled(m_frames.Control(ExportImagesPanel::txtImgExpRes(0)));
        enableColoured(ExportImagesPanel::txtImgExpRes(1), sizesEnabled);
        bool run = nonEmpty(ExportImagesPanel::txtFolders(0));
        // Sizes are checked only while their boxes are open; otherwise the folder alone decides.
        // Open boxes accept 1 to 32767 for each side: 800 by 600 passes, 40000 by 600 does not.
        if (run && sizesEnabled) {
            const qint32 width =
                MainHelpers::ParsePositiveNumber(m_frames.TextOf(ExportImagesPanel::txtImgExpRes(0)));
            const qint32 height =
                MainHelpers::ParsePositiveNumber(m_frames.TextOf(ExportImagesPanel::txtImgExpRes(1)));
            run = width > 0 && height > 0 && width <= 32767 && height <= 32767;
        }
        setRun(frame, run);
        break;
    }
    case ChangeStylePanel::PlaceFrame:
    case ChangeStylePanel::NameFrame: {
        loadStylesOnDemand();
        // Element 0 is the place frame and 1 the name frame. The style combos are numbered in
        // pairs, old before new: 0 and 1 for places, 2 and 3 for names.
        const int e = frame == ChangeStylePanel::PlaceFrame ? 0 : 1;
        const int filter = m_frames.Combo(ChangeStylePanel::cmbCSFilter(e))->currentIndex();
        // Filter entries 1 to 3 open the subfield, and entry 1 alone also opens the target text
        // and pattern matching. With entry 2 the subfield is open and the target closed.
        EnableColoured(m_frames.Control(ChangeStylePanel::cmbCSSubField(e)), filter >= 1 && filter <= 3);
        QWidget* target = m_frames.Control(ChangeStylePanel::txtCSTarget(e));
        EnableColoured(target, filter == 1);
        m_frames.Control(ChangeStylePanel::chkCSOptions(e))->setEnabled(filter == 1);
        QComboBox* oldStyle = m_frames.Combo(ChangeStylePanel::cmbCSStyle(e * 2));
        QComboBox* newStyle = m_frames.Combo(ChangeStylePanel::cmbCSStyle(e * 2 + 1));
        // A closed target is no obstacle, even when empty; an open one must hold more than blanks.
        // This reads the state that EnableColoured has just set.
        const bool targetOk =
            !OwnEnabled(target) || !m_frames.TextOf(target->objectName()).trimmed().isEmpty();
        setRun(frame, targetOk && oldStyle->currentIndex() > 0 && newStyle->currentIndex() > 0 &&
                          oldStyle->currentIndex() != newStyle->currentIndex());
        break;
    }
    case PartsPanel::NameFrame:
        setRun(frame, nonEmpty(PartsPanel::txtMoveRules(0)));
        break;
    case SelectDNADescendantsPanel::Frame: {
        QComboBox* flags = m_frames.Combo(SelectDNADescendantsPanel::cmbSDDFlagFields);
        QLineEdit* value = m_frames.Line(SelectDNADescendantsPanel::txtSDDFlagValue);
        // The value box is locked as read-only and stays enabled, so EnableColoured does not fit
        // and the matching background is set by hand.
        value->setReadOnly(flags->currentIndex() == 0);
        QPalette palette = value->palette();
        palette.setColor(QPalette::Base,
                         flags->currentIndex() > 0 ? QColor(Qt::white) : QPalette().color(QPalette::Button));
        value->setPalette(palette);
        // A progenitor number above 0 is required. The flag value matters only once a flag is
        // chosen: with the flag combo on entry 0 an empty value is accepted.
        setRun(frame,
               valid(SelectDNADescendantsPanel::txtSDDProgenitor) &&
                   (!(flags->currentIndex() > 0) || filled(SelectDNADescendantsPanel::txtSDDFlagValue)));
        break;
    }
    case ExportDataPanel::Frame:
        // The stylesheet option applies to the export format at entry 0 alone.
        enable(ExportDataPanel::chkExportSetStylesheet,
               m_frames.Combo(ExportDataPanel::cmbExportFormat)->currentIndex() == 0);
        setRun(frame, true);
        break;
    // The rule boxes are numbered by kind: 0 for names, 1 for places, 2 for citations. The number
    // has to match the frame.
    case PartsPanel::PlaceFrame:
        setRun(frame, nonEmpty(PartsPanel::txtMoveRules(1)));
        break;
    case PartsPanel::CitationFrame:
        setRun(frame, nonEmpty(PartsPanel::txtMoveRules(2)));
        break;
    default:
        // Frames without a rule leave their controls as they are.
        break;
    }
}
