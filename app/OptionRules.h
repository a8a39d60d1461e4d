#pragma once

class IOptionRuleData;
class QAction;
class QWidget;
class ToolFrames;

// The option enabling rules of the main window (frmMain.EnableControls):
// every call recomputes, from the controls as they stand, which frame is
// enabled, which options of the current frame can be used, whether its run
// button may be pressed, whether the person flag filter applies and whether
// the Report Options frame shows. It keeps no state between calls, so a call
// made while another runs (a style list filled on demand raises its own
// change) is harmless: the outer call finishes last and its results stand.
//
// Rules change only enabled states, visibility, background colours, the
// read-only lock of one box, one position and the flag filter button's
// caption; never an option's value.
class OptionRules
{
  public:
    // The development commands may be null (the delivered program hides them).
    OptionRules(ToolFrames& frames, IOptionRuleData& data, QWidget* noDatabasePanel, QAction* itmTest,
                QAction* itmInspectSoundex);

    void EnableControls();

    // The widget's own Enabled property, whatever its parents' state.
    static bool OwnEnabled(const QWidget* widget);
    // Enables or disables a text or combo box and gives it the matching
    // background: the button face when disabled, white when enabled.
    static void EnableColoured(QWidget* widget, bool enabled);

  private:
    struct Results {
        bool FlagFilter = false;
        bool ReportOptions = false;
        bool ReportNumbers = false;
    };

    void runFrameRule(int frame, Results& results);
    void loadStylesOnDemand();
    void placeReportOptions();

    bool chosen(const QString& combo) const;
    bool checked(const QString& check) const;
    bool selected(const QString& option) const;
    bool filled(const QString& text) const;
    bool nonEmpty(const QString& text) const;
    bool valid(const QString& text) const;
    bool notInvalid(const QString& text) const;
    void enable(const QString& name, bool enabled) const;
    void enableColoured(const QString& name, bool enabled) const;
    void setRun(int frame, bool enabled) const;

    ToolFrames& m_frames;
    IOptionRuleData& m_data;
    QWidget* m_noDatabasePanel;
    QAction* m_itmTest;
    QAction* m_itmInspectSoundex;
};
