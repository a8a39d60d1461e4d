#include "app/OptionRules.h"

#include "app/IOptionRuleData.h"
#include "app/MainHelpers.h"
#include "app/ToolFrames.h"
#include "app/ToolTree.h"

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

QString n(const char* name)
{
    return QString::fromLatin1(name);
}

// The frames whose tools apply the person flag filter.
bool usesFlagFilter(int frame)
{
    switch (frame) {
    case 0:
    case 2:
    case 6:
    case 8:
    case 10:
    case 15:
    case 29:
    case 30:
    case 34:
    case 35:
    case 40:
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
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : QPalette().color(QPalette::Button));
    widget->setPalette(palette);
}

bool OptionRules::chosen(const char* combo) const
{
    return m_frames.Combo(n(combo))->currentIndex() > 0;
}

bool OptionRules::checked(const char* check) const
{
    return m_frames.Check(n(check))->isChecked();
}

bool OptionRules::selected(const char* option) const
{
    return m_frames.Option(n(option))->isChecked();
}

bool OptionRules::filled(const char* text) const
{
    return !m_frames.TextOf(n(text)).trimmed().isEmpty();
}

bool OptionRules::nonEmpty(const char* text) const
{
    return !m_frames.TextOf(n(text)).isEmpty();
}

bool OptionRules::valid(const char* text) const
{
    return MainHelpers::ParsePositiveNumber(m_frames.TextOf(n(text))) > 0;
}

bool OptionRules::notInvalid(const char* text) const
{
    return MainHelpers::ParsePositiveNumber(m_frames.TextOf(n(text))) != -2;
}

void OptionRules::enable(const char* name, bool enabled) const
{
    m_frames.Control(n(name))->setEnabled(enabled);
}

void OptionRules::enableColoured(const char* name, bool enabled) const
{
    EnableColoured(m_frames.Control(n(name)), enabled);
}

void OptionRules::setRun(int frame, bool enabled) const
{
    m_frames.RunButton(frame)->setEnabled(enabled);
}

void OptionRules::EnableControls()
{
    const bool open = m_data.ProjectIsOpen();
    const int current = m_data.CurrentFrame();

    if (m_noDatabasePanel)
        m_noDatabasePanel->setVisible(!open);
    if (m_itmTest)
        m_itmTest->setEnabled(open);
    if (m_itmInspectSoundex)
        m_itmInspectSoundex->setEnabled(open);

    for (int i = 0; i < ToolTree::FrameCount; ++i)
        m_frames.Frame(i)->setEnabled(open && i == current);
    m_frames.chkLogOnly->setEnabled(open);

    Results results;
    if (current >= 0 && current < ToolTree::FrameCount)
        runFrameRule(current, results);

    m_frames.frmReportOptions->setVisible(results.ReportOptions);
    enableColoured("txtReportPerson", results.ReportNumbers);
    enableColoured("txtReportSource", results.ReportNumbers);
    enableColoured("txtReportRepository", false);

    m_frames.txtFlagFilter->setVisible(results.FlagFilter);
    m_frames.cmdSetFlagFilter->setEnabled(results.FlagFilter);
    m_frames.cmdSetFlagFilter->setText(results.FlagFilter ? QStringLiteral("Set Flag Filter...")
                                                          : QStringLiteral("<Filter Unavailable>"));
}

void OptionRules::loadStylesOnDemand()
{
    if (m_data.StylesNeedLoading())
        m_data.LoadStyleCombos(true);
}

void OptionRules::placeReportOptions()
{
    QWidget* shape = m_frames.shpReportOptsPos30;
    QGroupBox* report = m_frames.frmReportOptions;
    QWidget* parent = report->parentWidget();
    if (!shape || !parent)
        return;
    const QPoint topLeft = shape->mapTo(parent, QPoint(0, 0));
    report->setGeometry(QRect(topLeft, shape->size()));
    report->raise();
}

void OptionRules::runFrameRule(int frame, Results& results)
{
    results.FlagFilter = usesFlagFilter(frame);
    switch (frame) {
    case 0: {
        loadStylesOnDemand();
        enableColoured("cmbAMNStyle", m_frames.Combo(n("cmbAMNStyleOption"))->currentIndex() == 0);
        // The frame's layout keeps the run button a fixed gap below the
        // sub-frame, or below the check box while the sub-frame is hidden.
        m_frames.Control(n("frmSurToSuf(0)"))->setVisible(checked("chkSurToSuf(0)"));
        enableColoured("cmbAMNSubField", checked("chkSurToSuf(0)"));
        setRun(0, chosen("cmbAMNNameTags") && (chosen("cmbAMNStyle") || chosen("cmbAMNStyleOption")));
        break;
    }
    case 1: {
        loadStylesOnDemand();
        enableColoured("cmbASNStyle", !checked("chkASNRetainNameStyle"));
        const bool styleDisabled = !OwnEnabled(m_frames.Control(n("cmbASNStyle")));
        setRun(1, filled("txtStdName(0)") && filled("txtStdName(1)") && chosen("cmbASNNameTags") &&
                      (chosen("cmbASNStyle") || styleDisabled));
        break;
    }
    case 2:
        setRun(2, chosen("cmbCEEventTags1") && chosen("cmbCEEventTags2"));
        break;
    case 5: {
        enableColoured("txtCCFind", checked("chkCCCDContains"));
        const bool findEnabled = OwnEnabled(m_frames.Control(n("txtCCFind")));
        enable("chkCCUsePattern", findEnabled);
        enable("chkCCDeleteTarget", findEnabled);
        setRun(5, valid("txtSourceNumber(0)") && valid("txtSourceNumber(1)"));
        break;
    }
    case 6: {
        bool any = false;
        for (int i = 0; i < 7; ++i)
            any = any || m_frames.Check(QStringLiteral("chkNameFields(%1)").arg(i))->isChecked();
        setRun(6, any);
        break;
    }
    case 7: {
        bool any = false;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 8})
            any = any || m_frames.Check(QStringLiteral("chkPlaceFields(%1)").arg(i))->isChecked();
        setRun(7, any);
        break;
    }
    case 8: {
        enableColoured("txtBadCharacters", checked("chkNameEdits(3)"));
        bool any = false;
        for (int i = 0; i < 4; ++i)
            any = any || m_frames.Check(QStringLiteral("chkNameEdits(%1)").arg(i))->isChecked();
        setRun(8, any);
        break;
    }
    case 9: {
        const bool canRun = filled("txtFind") && chosen("cmbFindReplaceField");
        enable("cmdFindOrReplace(0)", canRun);
        enable("cmdFindOrReplace(1)", canRun);
        bool isDate = false;
        QString content, suffix;
        // A field list entry without a catalogue entry counts as no date.
        if (!m_data.FindReplaceField(m_frames.Combo(n("cmbFindReplaceField"))->currentText(), isDate, content,
                                     suffix))
            isDate = false;
        enable("chkFRConvertDate", isDate);
        const bool sortable = (content == QLatin1String("NDate") && suffix == QLatin1String("n")) ||
                              (content == QLatin1String("EDate") && suffix == QLatin1String("g"));
        enable("chkFRCopytoSortDate", isDate && sortable);
        break;
    }
    case 10:
        setRun(10, nonEmpty("txtFiles(0)") && nonEmpty("txtFiles(1)"));
        break;
    case 11:
        setRun(11, valid("txtSLFYear"));
        break;
    case 13:
        setRun(13, chosen("cmbFlagFields"));
        break;
    case 15:
        setRun(15, chosen("cmbCNTags1") && chosen("cmbCNTags2"));
        break;
    case 17: {
        const bool isChosen = chosen("cmbSPFFields");
        setRun(17, isChosen);
        QString clearValue;
        const bool offered =
            isChosen &&
            m_data.PersonFieldClearValue(m_frames.Combo(n("cmbSPFFields"))->currentIndex() + 1, clearValue) &&
            !clearValue.isEmpty();
        for (const char* name : {"cmdClearPersonField", "cmdSetPersonFieldToLiteral",
                                 "cmdSetPersonFieldCase(0)", "cmdSetPersonFieldCase(1)"})
            enable(name, offered);
        break;
    }
    case 19:
        setRun(19, chosen("cmbECTags"));
        break;
    case 22:
        setRun(22, chosen("cmbCCSSrcLang") && chosen("cmbCCSDstLang"));
        break;
    case 24: {
        const bool role0 = chosen("cmbARRole(0)");
        const bool role1 = chosen("cmbARRole(1)");
        const bool byGender = selected("optARCommand(0)");
        const bool byPrincipal = selected("optARCommand(1)");
        bool run = chosen("cmbARTags") && (role0 || role1) && (byGender || byPrincipal);
        if (run && byGender)
            run = role0 && role1 && chosen("cmbARRole(2)");
        if (run && checked("chkAPROpts(0)") && byPrincipal)
            run = role0 && role1;
        setRun(24, run);
        break;
    }
    case 25:
        setRun(25,
               chosen("cmbRLLanguage") && filled("txtRLNewLanguage") &&
                   m_frames.TextOf(n("txtRLNewLanguage")).trimmed().toUpper() != QLatin1String("ENGLISH"));
        break;
    case 26:
        setRun(26, chosen("cmbAddMarriageTag"));
        break;
    case 27:
    case 31:
    case 34:
    case 41:
    case 42:
    case 43:
    case 46:
        setRun(frame, true);
        break;
    case 28:
        enable("chkECSIfOthers", selected("optECBSIncExc(0)"));
        setRun(28, valid("txtECBSSourceNumber"));
        break;
    case 29: {
        QComboBox* tags = m_frames.Combo(n("cmbDTTags"));
        // No entry selected: the group is unknown, which is no name group.
        const int group = tags->currentIndex() >= 0 ? m_data.TagGroup(tags->currentData().toInt()) : -1;
        const bool notNames = group != 1;
        enable("chkDTTRetain(0)", notNames);
        enable("chkDTTRetain(2)", notNames);
        m_frames.Control(n("lblDTT(1)"))->setVisible(notNames);
        setRun(29, chosen("cmbDTTags"));
        break;
    }
    case 30:
        placeReportOptions();
        results.ReportOptions = true;
        results.ReportNumbers = true;
        setRun(30, notInvalid("txtReportSource") && notInvalid("txtReportPerson"));
        break;
    case 32:
        loadStylesOnDemand();
        setRun(32, chosen("cmbAEEvent") && chosen("cmbAEPlaceStyle"));
        break;
    case 33:
        setRun(33, valid("txtSuretySource"));
        break;
    case 35: {
        QComboBox* oldRole = m_frames.Combo(n("cmbCRRoleName(0)"));
        QComboBox* newRole = m_frames.Combo(n("cmbCRRoleName(1)"));
        setRun(35, chosen("cmbCRTags") && oldRole->currentIndex() > 0 && newRole->currentIndex() > 0 &&
                       oldRole->currentIndex() != newRole->currentIndex());
        break;
    }
    case 36:
        enable("chkVEPIgnoreAssocFiles", checked("chkVEPFolderReport"));
        setRun(36, true);
        break;
    case 37: {
        QCheckBox* convert = m_frames.Check(n("chkExpImg(0)"));
        QCheckBox* resize = m_frames.Check(n("chkExpImg(1)"));
        QCheckBox* reduce = m_frames.Check(n("chkExpImg(2)"));
        convert->setEnabled(m_frames.Combo(n("cmbExpImg(0)"))->currentIndex() == 0);
        resize->setEnabled(!(OwnEnabled(convert) && convert->isChecked()));
        reduce->setEnabled(OwnEnabled(resize) && resize->isChecked());
        enableColoured("txtImgExpRes(0)", OwnEnabled(reduce));
        const bool sizesEnabled = OwnEnabled(m_frames.Control(n("txtImgExpRes(0)")));
        enableColoured("txtImgExpRes(1)", sizesEnabled);
        bool run = nonEmpty("txtFolders(0)");
        if (run && sizesEnabled) {
            const qint32 width = MainHelpers::ParsePositiveNumber(m_frames.TextOf(n("txtImgExpRes(0)")));
            const qint32 height = MainHelpers::ParsePositiveNumber(m_frames.TextOf(n("txtImgExpRes(1)")));
            run = width > 0 && height > 0 && width <= 32767 && height <= 32767;
        }
        setRun(37, run);
        break;
    }
    case 38:
    case 39: {
        loadStylesOnDemand();
        const int e = frame == 38 ? 0 : 1;
        const int filter = m_frames.Combo(QStringLiteral("cmbCSFilter(%1)").arg(e))->currentIndex();
        EnableColoured(m_frames.Control(QStringLiteral("cmbCSSubField(%1)").arg(e)),
                       filter >= 1 && filter <= 3);
        QWidget* target = m_frames.Control(QStringLiteral("txtCSTarget(%1)").arg(e));
        EnableColoured(target, filter == 1);
        m_frames.Control(QStringLiteral("chkCSOptions(%1)").arg(e))->setEnabled(filter == 1);
        QComboBox* oldStyle = m_frames.Combo(QStringLiteral("cmbCSStyle(%1)").arg(e * 2));
        QComboBox* newStyle = m_frames.Combo(QStringLiteral("cmbCSStyle(%1)").arg(e * 2 + 1));
        const bool targetOk =
            !OwnEnabled(target) || !m_frames.TextOf(target->objectName()).trimmed().isEmpty();
        setRun(frame, targetOk && oldStyle->currentIndex() > 0 && newStyle->currentIndex() > 0 &&
                          oldStyle->currentIndex() != newStyle->currentIndex());
        break;
    }
    case 40:
        setRun(40, nonEmpty("txtMoveRules(0)"));
        break;
    case 44: {
        QComboBox* flags = m_frames.Combo(n("cmbSDDFlagFields"));
        QLineEdit* value = m_frames.Line(n("txtSDDFlagValue"));
        value->setReadOnly(flags->currentIndex() == 0);
        QPalette palette = value->palette();
        palette.setColor(QPalette::Base,
                         flags->currentIndex() > 0 ? QColor(Qt::white) : QPalette().color(QPalette::Button));
        value->setPalette(palette);
        setRun(44, valid("txtSDDProgenitor") && (!(flags->currentIndex() > 0) || filled("txtSDDFlagValue")));
        break;
    }
    case 45:
        enable("chkExportSetStylesheet", m_frames.Combo(n("cmbExportFormat"))->currentIndex() == 0);
        setRun(45, true);
        break;
    case 47:
        setRun(47, nonEmpty("txtMoveRules(1)"));
        break;
    case 48:
        setRun(48, nonEmpty("txtMoveRules(2)"));
        break;
    default:
        // Frames without a rule leave their controls as they are.
        break;
    }
}
