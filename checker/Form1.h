#pragma once

#include "checker/CheckSettings.h"
#include "checker/NetworkCommand.h"
#include "checker/modCheck.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class IUserQuestions;
class QAction;
class QPlainTextEdit;

// The checker's window: the report in a read-only text box, and the File
// menu with the Outlook check, the two network commands and Exit. The check
// sequence runs when the window is made, before it is first shown.
class Form1 : public QMainWindow
{
    Q_OBJECT

  public:
    // Runs a network command and gives back its output; tests replace it so
    // that nothing reaches the network.
    using CommandRunner = std::function<QString(const NetworkCommand&)>;

    explicit Form1(CheckSettings settings, QWidget* parent = nullptr);
    ~Form1() override;

    // The report as the box holds it, lines ending in CR LF.
    QString ReportText() const { return m_check.Report(); }

    void setCommandRunner(CommandRunner runner) { m_runner = std::move(runner); }
    // The runner the window starts with: the command's output and error
    // streams, merged in the order written.
    static QString RunCommand(const NetworkCommand& command);
    // The messages the window shows go through this; tests answer them.
    void setQuestions(std::unique_ptr<IUserQuestions> questions);

    // Tells the user, once, in a message box, that the settings file cannot
    // be read (naming the file and the line); the program calls it when the
    // window is first shown. Returns whether there was anything to tell.
    bool ShowSettingsFileWarning();

    void CheckOutlook();
    // Replaces the report with the command's output.
    void RunCommandToWindow(const NetworkCommand& command);
    void ScriptOK() { m_check.ScriptOK(); }

    QPlainTextEdit* Text1 = nullptr;
    QAction* itmTestOutlook = nullptr;
    QAction* itmTraceRoute = nullptr;
    QAction* itmPing = nullptr;
    QAction* itmExit = nullptr;

  private:
    void runNetworkCommand(NetworkCommand (*make)(const QString&));
    void showReport();
    // Shows the report scrolled to its end.
    void showReportEnd();

    modCheck m_check;
    CommandRunner m_runner;
    std::unique_ptr<IUserQuestions> m_questions;
    bool m_settingsWarningShown = false;
};
