#pragma once

#include <QString>

#include <memory>

class CRulesEngine;
class IMainWindowServices;
class ToolRun;
class frmRulesEditor;

// The rule set of one run of a part-editing tool (Change Name Parts, Change
// Place Parts, Change Citation Parts): the refusal of a run without rules,
// the filters' pass counts among the run's counts, and, once the log is
// begun, the rules compiled (their user variables asked, the answers kept
// for the next run of the same mode) and written to the log ahead of the
// walk. The engine lives as long as this object; the run's counts read it at
// the end, so it must outlive ToolRun::Execute.
class CPartRulesRun
{
  public:
    // `index` is the tool's frame index among the three (0 names, 1 places,
    // 2 citations; also the engine's mode); `title` names the run in a
    // compile error.
    CPartRulesRun(IMainWindowServices& window, ToolRun& run, const QString& title, int index);
    ~CPartRulesRun();
    CPartRulesRun(const CPartRulesRun&) = delete;
    CPartRulesRun& operator=(const CPartRulesRun&) = delete;

    // The run's check of its rule text: without rules the run is refused
    // with a message and nothing is logged. Returns whether there are rules.
    bool Require(const QString& rules);

    // The filters' lines and pass counts, at this place among the run's
    // counts (nothing when the run ended before the rules were compiled).
    void AddFilterCounts();

    // In the walk, before its first record: compiles the rules with the
    // case rule given (a failure or a cancelled question ends the run with
    // the engine's message), logs the user variables that are set (as option
    // lines), then an empty line, "Rules:", the rule text, an empty line and
    // the column header.
    CRulesEngine& Compile(const QString& rules, bool matchCase, const QString& columnHeader);

  private:
    IMainWindowServices& m_window;
    ToolRun& m_run;
    QString m_title;
    int m_index;
    std::unique_ptr<frmRulesEditor> m_editor;
};
