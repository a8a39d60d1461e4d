/*
 * Prepares the rules for a part-editing run by loading them into an unshown rules editor, whose
 * engine it compiles and hands to the walk. Require comes first, AddFilterCounts while the counts
 * are registered, and Compile inside the walk, since it writes to the run's log.
 */
#include "tools/rules/CPartRulesRun.h"

#include "core/ArbouError.h"
#include "settings/CLogFile.h"
#include "tools/common/IMainWindowServices.h"
#include "tools/common/ToolRun.h"
#include "tools/rules/RuleVariables.h"
#include "tools/rules/RulesTools.h"
#include "tools/rules/frmRulesEditor.h"

CPartRulesRun::CPartRulesRun(IMainWindowServices& window, ToolRun& run, const QString& title, int index)
    : m_window(window), m_run(run), m_title(title), m_index(index)
{
}

// Defined here because unique_ptr needs the complete frmRulesEditor to delete it, and the header
// only declares that class.
CPartRulesRun::~CPartRulesRun() = default;

bool CPartRulesRun::Require(const QString& rules)
{
    return m_run.Require(!rules.trimmed().isEmpty(),
                         QStringLiteral("There are no rules. Click Set Rules... to write them."));
}

void CPartRulesRun::AddFilterCounts()
{
    m_run.AddCountText([this] { return m_editor ? m_editor->Engine().FilterCountsText() : QString(); });
}

CRulesEngine& CPartRulesRun::Compile(const QString& rules, bool matchCase, const QString& columnHeader)
{
    CLogFile& log = m_run.Log();
    m_editor = std::make_unique<frmRulesEditor>(m_window.Owner());
    m_editor->SetServices(&m_window.Questions(), {});
    RulesTools::InitEditor(m_window, *m_editor, m_index);
    m_editor->LoadRulesText(rules);
    CRulesEngine& engine = m_editor->Engine();
    RuleVariables::Preload(m_window.UserVariables(), engine);
    // Throwing here skips Remember below, so a failed or cancelled compile does not pass its
    // answers on.
    if (!engine.Compile())
        throw ArbouError(-1, m_title, engine.ErrorMessage());
    engine.SetCompareMethod(matchCase ? 0 : 1);
    for (int n = 1; n <= engine.UserVariableCount(); ++n)
        if (engine.UserVariableSet(n))
            log.LineOut(QStringLiteral("  User Variable %1: ").arg(n) + engine.UserVariableValue(n));
    RuleVariables::Remember(m_window.UserVariables(), engine);

    log.NewLine();
    log.LineOut(QStringLiteral("Rules:"));
    // False writes the rules with the user variables' values filled in.
    log.TextOut(engine.RulesText(false));
    log.NewLine();
    log.LineOut(columnHeader);
    return engine;
}
