/*
 * Creates the frames of the tools with their controls and finds them again by index or name. The
 * constructor runs the declare methods, which call newPanel; newFrame records the group box, and
 * FramePanel reports its controls back through registerControl. The standard and report option
 * boxes follow, and finally bindOptionKeys attaches the option keys. Two maps carry the state:
 * m_frames goes by frame index, m_controls by object name. The lookups read these maps, so a
 * control can be found only after it has been registered.
 */
#include "app/ToolFrames.h"

#include "app/FramePanel.h"
#include "app/ToolOptionKeys.h"
#include "app/ToolTree.h"
#include "core/ArbouError.h"
#include "core/Utility.h"
#include "settings/windows/OptionBinding.h"
#include "tools/reports/ReportPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>

namespace
{

// The position in this table is the frame index: "Add Married Names" is 0 and "Person and Source
// Report" is 30. A new caption belongs at the end, since one put in between would shift the
// captions after it to other frames.
const char* const kCaptions[] = {
    "Add Married Names",
    "Add Standard Names",
    "Change Event Type",
    "Make P1 Male",
    "Make Source Page",
    "Change Citations",
    "Capitalize Names",
    "Capitalize Places",
    "Fix Names",
    "Find and Replace",
    "Set Reference by Name",
    "Set Living=N",
    "Set Sort Dates",
    "Set Group Number",
    "Change Married Names",
    "Change Name Type",
    "Show DB",
    "Set Person Field",
    "Export Sentences",
    "Exclude Citations by Tag Type",
    "Source Reports",
    "Import Sentences",
    "Copy Custom Sentences",
    "Rename Role",
    "Assign Principal Roles",
    "Rename Language",
    "Add Marriages",
    "Show Role Usage",
    "Exclude Citations by Source",
    "Delete Tags by Type",
    "Person and Source Report",
    "Fix Sort Dates",
    "Add Events",
    "Set One-Citation Surety",
    "Set Birth Order",
    "Change Role",
    "Verify Exhibit Paths",
    "Export Images",
    "Change Place Style",
    "Change Name Style",
    "Change Name Parts",
    "Edit Exhibit Image Map",
    "Adjust Birth and Death",
    "Set Year Only Dates",
    "Select DNA Descendants",
    "Export Data",
    "Optimize Styles",
    "Change Place Parts",
    "Change Citation Parts",
};

} // namespace

QString ToolFrames::Caption(int index)
{
    // Catches a missing or surplus caption at compile time, but not two captions in the wrong
    // order.
    static_assert(std::size(kCaptions) == ToolTree::FrameCount);
    // Converted once, on the first call, and shared by later calls.
    static const QStringList captions = [] {
        QStringList list;
        for (const char* caption : kCaptions)
            list << QString::fromLatin1(caption);
        return list;
    }();
    // This frame's caption is not in the table, so it is answered before the lookup.
    if (index == ToolTree::HiddenFrame)
        return QStringLiteral("Delete Events w/Irregular Date");
    // An index outside the table gives an empty string instead of failing.
    return captions.value(index);
}

ToolFrames::ToolFrames(QWidget* parent)
{
    // Each frame is made just before its controls, so that its controls
    // follow it in the focus chain.
    declarePeoplePanels(parent);
    declareEventPanels(parent);
    declareSourcePanels(parent);
    declareRulesPanels(parent);
    declareReportPanels(parent);
    declareGeneralPanels(parent);
    // The frame that exists but is never shown or laid out.
    newFrame(parent, ToolTree::HiddenFrame);
    // Must come after declareReportPanels, whose placeholder control it looks up and resizes.
    buildStandardOptions(parent);
    // Must come last: it throws for a bound control that is not registered yet.
    bindOptionKeys();
}

void ToolFrames::bindOptionKeys()
{
    for (const ToolOptionKeys::Binding& binding : ToolOptionKeys::All()) {
        QWidget* control = Control(binding.control);
        // A key without its control stops the construction, so a renamed control shows up at
        // start-up and not as an option that is silently lost.
        if (!control)
            throw ArbouError(
                -1, Utility::ErrorSource(QStringLiteral("ToolFrames"), QStringLiteral("bindOptionKeys")),
                QStringLiteral("No control for the option ") + binding.key + QStringLiteral(": ") +
                    binding.control);
        // Only the key is stored on the control here; its value is not touched.
        control->setProperty(Preferences::DataFieldProperty, binding.key);
    }
}

// The parent widget owns the frame, and the maps merely point to it. While the frame is disabled
// its controls count as disabled too; enabling it brings them back, except those that were
// disabled themselves. The frame is registered under its object name as well, so Control can find
// it like the controls inside it.
QGroupBox* ToolFrames::newFrame(QWidget* parent, int index)
{
    auto* frame = new QGroupBox(Caption(index), parent);
    frame->setObjectName(QStringLiteral("frmFunctions(%1)").arg(index));
    frame->setVisible(false);
    frame->setEnabled(false);
    m_frames.insert(index, frame);
    m_controls.insert(frame->objectName(), frame);
    return frame;
}

FramePanel ToolFrames::newPanel(QWidget* parent, int index)
{
    return FramePanel(newFrame(parent, index), this, &ToolFrames::registerControl);
}

// A static callback: FramePanel hands back the pointer given to it in newPanel, here cast to the
// ToolFrames it came from. The object name must be set before the call, because it is the key, and
// a second control with the same name would replace the first in the map.
void ToolFrames::registerControl(void* self, QWidget* control)
{
    static_cast<ToolFrames*>(self)->m_controls.insert(control->objectName(), control);
}

// Gives null for an index that has no frame.
QGroupBox* ToolFrames::Frame(int index) const
{
    return m_frames.value(index);
}

// Gives null when the frame has no run button, unlike Button, which throws.
QPushButton* ToolFrames::RunButton(int index) const
{
    return qobject_cast<QPushButton*>(Control(cmds(index)));
}

QWidget* ToolFrames::Control(const QString& name) const
{
    return m_controls.value(name);
}

// Throws both when the name is unknown and when the control is of another class, as the cast gives
// null in either case. Callers of the accessors built on it therefore need no null check.
template <class T> T* ToolFrames::typed(const QString& name) const
{
    T* control = qobject_cast<T*>(Control(name));
    if (!control)
        throw ArbouError(-1, Utility::ErrorSource(QStringLiteral("ToolFrames"), QStringLiteral("Control")),
                         QStringLiteral("No such control: ") + name);
    return control;
}

QComboBox* ToolFrames::Combo(const QString& name) const
{
    return typed<QComboBox>(name);
}

QCheckBox* ToolFrames::Check(const QString& name) const
{
    return typed<QCheckBox>(name);
}

QRadioButton* ToolFrames::Option(const QString& name) const
{
    return typed<QRadioButton>(name);
}

QPushButton* ToolFrames::Button(const QString& name) const
{
    return typed<QPushButton>(name);
}

QLineEdit* ToolFrames::Line(const QString& name) const
{
    return typed<QLineEdit>(name);
}

// Reads single-line and multi-line fields alike, for callers that do not know which kind a name
// stands for.
QString ToolFrames::TextOf(const QString& name) const
{
    QWidget* control = Control(name);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    // Reached only for an unknown name or another kind of control, so typed throws here and gives
    // the usual message.
    return typed<QLineEdit>(name)->text();
}

void ToolFrames::buildStandardOptions(QWidget* parent)
{
    frmLog = new QGroupBox(QStringLiteral("Standard Options"), parent);
    frmLog->setObjectName(QStringLiteral("frmLog"));
    auto* row = new QHBoxLayout(frmLog);
    chkLogOnly = new QCheckBox(QStringLiteral("Log &Only (database will not be updated)"), frmLog);
    chkLogOnly->setObjectName(StandardOptionsPanel::chkLogOnly);
    // Every start is in Log Only mode; each project keeps its own choice.
    chkLogOnly->setChecked(true);
    cmdSetFlagFilter = new QPushButton(QStringLiteral("Set Flag Filter..."), frmLog);
    cmdSetFlagFilter->setObjectName(StandardOptionsPanel::cmdSetFlagFilter);
    txtFlagFilter = new QLineEdit(QStringLiteral("<No Filter>"), frmLog);
    txtFlagFilter->setObjectName(StandardOptionsPanel::txtFlagFilter);
    // The user cannot type here; without a frame and in the button colour, the field looks like a
    // label whose text can still be selected.
    txtFlagFilter->setReadOnly(true);
    txtFlagFilter->setFrame(false);
    txtFlagFilter->setStyleSheet(QStringLiteral("background: palette(button);"));
    row->addWidget(chkLogOnly);
    row->addWidget(cmdSetFlagFilter);
    row->addWidget(txtFlagFilter, 1);
    // These widgets are made without a FramePanel, so they have to be registered by hand. The
    // casts give the list one common pointer type, which the braces need.
    for (QWidget* control : {static_cast<QWidget*>(frmLog), static_cast<QWidget*>(chkLogOnly),
                             static_cast<QWidget*>(cmdSetFlagFilter), static_cast<QWidget*>(txtFlagFilter)})
        m_controls.insert(control->objectName(), control);

    frmReportOptions = new QGroupBox(QStringLiteral("Report Options"), parent);
    frmReportOptions->setObjectName(QStringLiteral("frmReportOptions"));
    frmReportOptions->setVisible(false);
    m_controls.insert(frmReportOptions->objectName(), frmReportOptions);
    // Built on the box directly and not through newPanel, because it has no frame index: Control
    // finds it, Frame does not.
    FramePanel panel(frmReportOptions, this, &ToolFrames::registerControl);
    panel.Text(ReportOptionsPanel::txtReportPerson, QStringLiteral("Person Number:"))
        ->setToolTip(
            QStringLiteral("Enter a person number if you want to limit the report to a single person"));
    panel.Text(ReportOptionsPanel::txtReportSource, QStringLiteral("Source Number:"))
        ->setToolTip(
            QStringLiteral("Enter a source number if you want to limit the report to a single source"));
    panel.Text(ReportOptionsPanel::txtReportRepository, QStringLiteral("Repository Number:"));
    panel.Combo(ReportOptionsPanel::cmbReportFormat, QStringLiteral("&Output Format:"),
                {QStringLiteral("Text"), QStringLiteral("Tab-Delimited")});
    panel.Finish();
    // The place in the Person and Source Report's frame that the Report
    // Options frame covers is as large as that frame needs in the font in use.
    shpReportOptsPos30 =
        Control(PersonAndSourceReportPanel::shpReportOptsPos(PersonAndSourceReportPanel::Frame));
    // The size hint is taken after the fields are added and Finish has run, since it depends on
    // the contents of the box.
    shpReportOptsPos30->setMinimumSize(frmReportOptions->sizeHint());
}
