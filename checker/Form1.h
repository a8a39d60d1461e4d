#pragma once

#include "checker/CheckSettings.h"
#include "checker/NetworkCommand.h"
#include "checker/modCheck.h"

#include <QMainWindow>

#include <functional>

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

    modCheck m_check;
    CommandRunner m_runner;
};
