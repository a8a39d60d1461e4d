/*
 * Ties the three part-changing tools to the main window: RegisterAll enters their runners by frame
 * number and a handler for each rules button. SetRules then makes a round trip, from the rules box
 * through RulesBoxText into the editor and, on OK, back into the box. InitEditor must run before
 * the text is loaded, since it sets the mode and rebuilds the editor's controls.
 */
#include "tools/rules/RulesTools.h"

#include "tools/common/IMainWindowServices.h"
#include "tools/common/PanelHandlers.h"
#include "tools/common/PanelReader.h"
#include "tools/common/ToolRegistry.h"
#include "tools/people/PeoplePanels.h"
#include "tools/reports/ReportPanels.h"
#include "tools/rules/CChangeCitationParts.h"
#include "tools/rules/CChangeNameParts.h"
#include "tools/rules/CChangePlaceParts.h"
#include "tools/rules/RuleVariables.h"
#include "tools/rules/RulesPanels.h"
#include "tools/rules/frmRulesEditor.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace RulesTools
{

namespace
{
ControlName<QPlainTextEdit> rulesBoxName(int index)
{
    return PartsPanel::txtMoveRules(index);
}
} // namespace

void RegisterAll()
{
    ToolRegistry::Register(CChangeNameParts::kFrame, &CChangeNameParts::RunFromPanel);
    ToolRegistry::Register(CChangePlaceParts::kFrame, &CChangePlaceParts::RunFromPanel);
    ToolRegistry::Register(CChangeCitationParts::kFrame, &CChangeCitationParts::RunFromPanel);
    // The index is captured by value because the handlers run long after the loop has ended.
    for (int index = 0; index < 3; ++index)
        PanelHandlers::Register(PartsPanel::cmdCPSetRules(index),
                                [index](IMainWindowServices& window) { SetRules(window, index); });
}

QString RulesBoxText(IMainWindowServices& window, int index)
{
    auto* box = PanelReader::Optional(window, rulesBoxName(index));
    if (!box)
        return QString();
    // The raw text: the plain text would turn the rules' no-break spaces
    // into blanks. The box keeps its lines as paragraphs, without CR.
    QString text = box->document()->toRawText();
    // All line ends become LF and stray CRs go before LF is widened to CR LF; otherwise an
    // existing CR LF would turn into CR CR LF. Two paragraphs "a" and "b" end as "a", CR LF, "b",
    // CR LF, while an empty box stays empty.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    return text;
}

// The entries are copied, so later changes to the combo do not reach the result. An entry without
// item data gets the number 0.
std::vector<RuleListItem> ComboItems(IMainWindowServices& window, const ControlName<QComboBox>& name)
{
    std::vector<RuleListItem> items;
    if (auto* combo = PanelReader::Optional(window, name))
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(RuleListItem{combo->itemText(i), combo->itemData(i).toInt()});
    return items;
}

void InitEditor(IMainWindowServices& window, frmRulesEditor& editor, int index)
{
    // Every index but 0 and 1 means citations, which take no style or tag lists.
    if (index != 0 && index != 1) {
        editor.Init(CRulesEngine::Citations);
        return;
    }
    // Must come before ComboItems, which copies whatever the combos hold at that moment.
    if (window.StylesNeedLoading())
        window.LoadStyleCombos(true);
    if (index == 0)
        editor.Init(CRulesEngine::Names, ComboItems(window, ChangeStylePanel::cmbCSStyle(2)),
                    ComboItems(window, FindAndReplacePanel::cmbFRNameTags));
    else
        editor.Init(CRulesEngine::Places, ComboItems(window, ChangeStylePanel::cmbCSStyle(0)),
                    ComboItems(window, FindAndReplacePanel::cmbFREventTags));
}

void SetRules(IMainWindowServices& window, int index)
{
    if (window.StylesNeedLoading())
        window.LoadStyleCombos(true);
    frmRulesEditor editor(window.Owner());
    editor.SetServices(
        &window.Questions(), [&window](const QString& page) { window.ShowHelp(page); },
        [&window](const ArbouError& error) { window.ShowError(error); });
    editor.SetUserRulesFolder(window.RulesFolderPath());
    InitEditor(window, editor, index);
    editor.LoadRulesText(RulesBoxText(window, index));
    editor.ShowModal();
    if (editor.Result() == frmRulesEditor::OK) {
        if (auto* box = PanelReader::Optional(window, rulesBoxName(index)))
            box->setPlainText(editor.RulesText(true));
        // Answers are stored by number only, so those given for the old rules would otherwise be
        // offered for unrelated variables of the new ones.
        RuleVariables::Forget(window.UserVariables());
    }
    window.RefreshOptions();
}

} // namespace RulesTools
