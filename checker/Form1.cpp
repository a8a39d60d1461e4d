/*
 * Shows the check's report in a window and runs further checks from the menu. The text lives in
 * m_check: commands change it there and then copy it to the box, which is never read back. The
 * constructor builds menu and box first, since running the sequence ends with filling the box.
 * Both network commands go through m_runner, so replacing that function redirects them together.
 */
#include "checker/Form1.h"

#include "checker/CmdOutput.h"
#include "settings/Preferences.h"
#include "settings/windows/QtUserQuestions.h"
#include "settings/windows/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

Form1::Form1(CheckSettings settings, QWidget* parent)
    : QMainWindow(parent), m_check(std::move(settings)), m_questions(std::make_unique<QtUserQuestions>())
{
    setWindowTitle(QStringLiteral("Auxlet Program System Check"));
    m_runner = &Form1::RunCommand;

    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    itmTestOutlook = mnuFile->addAction(QStringLiteral("Check Outlook"));
    itmTraceRoute = mnuFile->addAction(QStringLiteral("Ostrel Trace Route"));
    itmPing = mnuFile->addAction(QStringLiteral("Ostrel Ping"));
    mnuFile->addSeparator();
    itmExit = mnuFile->addAction(QStringLiteral("E&xit"));
    connect(itmTestOutlook, &QAction::triggered, this, &Form1::CheckOutlook);
    connect(itmTraceRoute, &QAction::triggered, this,
            [this] { runNetworkCommand(&NetworkCommand::TraceRoute); });
    connect(itmPing, &QAction::triggered, this, [this] { runNetworkCommand(&NetworkCommand::Ping); });
    connect(itmExit, &QAction::triggered, this, &QWidget::close);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    // Has to follow setReadOnly, which sets these flags itself; the keyboard flag allows selecting
    // without a mouse.
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports a point size of -1, and the lower bound of 9 covers that case
    // too.
    font.setPointSizeF(qMax(9.0, QApplication::font().pointSizeF()));
    Text1->setFont(font);
    setCentralWidget(Text1);
    // The first size gives the report's 32-character labels and their values
    // room at the font in use.
    const QFontMetrics metrics(font);
    // In a fixed-width font, 96 columns leave 64 for the value after a 32-character label.
    QSize size(qMax(Twips::ToPixelsX(9945, this), metrics.horizontalAdvance(QLatin1Char('M')) * 96),
               qMax(Twips::ToPixelsY(7035, this), metrics.lineSpacing() * 36));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);

    m_check.RunSequence();
    showReport();
}

// Defined here because the unique_ptr needs the complete IUserQuestions type to delete it, and the
// header only declares that class.
Form1::~Form1() = default;

// No time limit is passed, so the default of 60000 ms ends a trace that takes longer.
QString Form1::RunCommand(const NetworkCommand& command)
{
    // Both streams: ping and traceroute say why they failed (an unknown
    // host, no network) on their error stream.
    return CmdOutput::GetCommandOutput(command.program, command.arguments, true, true, true);
}

void Form1::setQuestions(std::unique_ptr<IUserQuestions> questions)
{
    m_questions = std::move(questions);
}

bool Form1::ShowSettingsFileWarning()
{
    if (m_settingsWarningShown)
        return false;
    const QString warning = Preferences::SettingsFileWarning();
    if (warning.isEmpty())
        return false;
    // Set only once there is a warning, so earlier calls that found none do not use up the one
    // showing.
    m_settingsWarningShown = true;
    m_questions->ShowMessage(this, warning, windowTitle());
    return true;
}

void Form1::showReport()
{
    QString shown = m_check.Report();
    // Only the copy for the box is changed; ReportText keeps its CR LF line ends.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(shown);
}

void Form1::showReportEnd()
{
    showReport();
    // What a menu command added is at the end of the box.
    Text1->moveCursor(QTextCursor::End);
    Text1->ensureCursorVisible();
    QScrollBar* bar = Text1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void Form1::CheckOutlook()
{
    m_check.CheckOutlook();
    showReportEnd();
}

void Form1::runNetworkCommand(NetworkCommand (*make)(const QString&))
{
    QString problem;
    const QString host = NetworkCommand::HostFromSettings(&problem);
    if (host.isEmpty()) {
        // Without a host no command runs, and the reason is added to the present report instead of
        // replacing it.
        m_check.SetReport(m_check.Report() + problem + QStringLiteral("\r\n"));
        showReportEnd();
        return;
    }
    RunCommandToWindow(make(host));
}

void Form1::RunCommandToWindow(const NetworkCommand& command)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString caption = windowTitle();
    setWindowTitle(caption + QStringLiteral(" - Please Wait..."));
    m_check.SetReport(QString());
    showReport();
    // The runner blocks this thread, so the new title and the emptied box are painted first. User
    // input is held back, or a menu click here could start a second command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_check.SetReport(m_runner(command));
    showReportEnd();
    setWindowTitle(caption);
    QApplication::restoreOverrideCursor();
}
