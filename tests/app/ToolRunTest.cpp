/*
 * Tests what the main window guarantees around a tool's run, using small tools registered for the
 * occasion. A lambda placed in ToolRegistry under kFrame is started by the run button or
 * cmds_Click(), and receives the window as IMainWindowServices. The tests then look at the log
 * file, the log window, the current CFactory, and whether window, pointer, progress bar and tables
 * are back at rest, after failures as well as successes. Further tests cover log file names, the
 * elapsed time text, the question about large logs and the removal of the name index.
 */
#include "tests/app/AppFixture.h"

#include "app/RunLog.h"
#include "app/ToolFrames.h"
#include "tools/common/ToolRegistry.h"
#include "core/ArbouError.h"
#include "core/Module1.h"
#include "core/Windows1252.h"
#include "loaders/CFactory.h"
#include "projectdb/CArboDB.h"
#include "settings/CLogFile.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"
#include "tools/common/ToolRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <stdexcept>

namespace
{

// The test tool's frame: any frame with a run button.
constexpr int kFrame = 3;

class ToolRunTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The prefix "Run" returns later in the log's Project line and in file names such as
        // Runn.cdx and Run$.dbf.
        const ProjectDescription description =
            ProjectDescription::parse(QStringLiteral("prefix: Run\nversion: 8.0\n[$]\nSex=M\n"));
        ProjectBuilder::build(description, path(QStringLiteral("p")));
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        auto fake = std::make_unique<FakeQuestions>();
        questions = fake.get();
        window->setQuestions(std::move(fake));
        // The order matters: the fake must be in place before Form_Load(), and the form loaded
        // before the project.
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, path(QStringLiteral("p")))));
    }

    void TearDown() override
    {
        // The registry outlives the test, while the registered lambdas may hold references to this
        // fixture or to a test's locals.
        ToolRegistry::Unregister(kFrame);
        // The log window is a single shared instance; hiding it lets the next test's visibility
        // check start afresh.
        Log::Instance().hide();
        window.reset();
        AppFixture::TearDown();
    }

    // The logs written so far, oldest first.
    QStringList logs() const
    {
        // entryList() returns bare names; filePath() then turns them into paths that read() can
        // open.
        QDir folder(window->LogsFolder);
        QStringList names = folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
        for (QString& name : names)
            name = folder.filePath(name);
        return names;
    }

    static QString read(const QString& file)
    {
        QFile f(file);
        // EXPECT rather than ASSERT, because the ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return Windows1252::decode(f.readAll());
    }

    // A tool of the usual shape: options, one change, a note, its count.
    void registerTestTool(bool* sawDisabled = nullptr)
    {
        ToolRegistry::Register(kFrame, [this, sawDisabled](IMainWindowServices& services) {
            // The window is inspected from inside the tool, the one moment at which it should be
            // disabled. The flag passed in must outlive the run.
            if (sawDisabled)
                *sawDisabled = !window->isEnabled();
            std::unique_ptr<CLogFile> log = services.BeginLog(QStringLiteral("Test Tool"));
            log->LineOut(QStringLiteral("Options:"));
            log->LineOut(QStringLiteral("  Mode=Test"));
            log->NewLine();
            log->Note(QStringLiteral("one record looked at"));
            // Counts written after EndLog() land below the "Elapsed Time" line, where the expected
            // layout has "Changed=1".
            services.EndLog(*log);
            log->CountLine(QStringLiteral("Changed"), 1);
            services.ShowLog(*log, true);
        });
    }

    std::unique_ptr<frmMain> window;
    FakeQuestions* questions = nullptr;
};

} // namespace

TEST_F(ToolRunTest, ARunWritesTheLogOfTheLayoutAndShowsIt)
{
    for (const bool logOnly : {true, false}) {
        SCOPED_TRACE(logOnly);
        window->Frames->chkLogOnly->setChecked(logOnly);
        bool sawDisabled = false;
        registerTestTool(&sawDisabled);
        // Holding the old factory in a shared_ptr keeps it alive, so a new one cannot reuse its
        // address and pass for the same object.
        const std::shared_ptr<CFactory> before = CFactory::Current();
        const QStringList earlier = logs();
        window->ShowToolFrame(kFrame);
        ASSERT_TRUE(window->Frames->RunButton(kFrame)->isEnabled());
        window->Frames->RunButton(kFrame)->click();

        EXPECT_TRUE(sawDisabled);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_NE(CFactory::Current(), before);
        QStringList written = logs();
        // Removing the earlier names leaves just what this pass wrote, which must be one file.
        for (const QString& old : earlier)
            written.removeOne(old);
        ASSERT_EQ(written.size(), 1);
        const QString text = read(written.first());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        // The text ends in a line break, so split() yields an empty last piece, which is dropped
        // before counting.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        const QString project = window->ProjectDB->ProjectFolder() + QStringLiteral("Run");
        // The entries are regular expressions, since the times vary from run to run. Literal
        // stars, dots and brackets must therefore be escaped, as is done for the project path.
        // Elapsed time may be 0 or 1 because a second can turn over during the run.
        QStringList expected = {
            QStringLiteral("Arbo Utility v1\\.0\\.0"),
            QStringLiteral("Copyright Pellmoor"),
            QString(),
            QStringLiteral("Function=Test Tool"),
            QRegularExpression::escape(QStringLiteral("Project=Run (") + project + QStringLiteral(")")),
            QStringLiteral("Dataset=Main"),
            QStringLiteral("Log Only=") + (logOnly ? QStringLiteral("True") : QStringLiteral("False")),
            QStringLiteral("Started at \\d\\d:\\d\\d:\\d\\d"),
            QString(),
            QStringLiteral("Options:"),
            QStringLiteral("  Mode=Test"),
            QString(),
            QStringLiteral("\\*NOTE\\* one record looked at"),
            QString(),
            QStringLiteral("Finished at \\d\\d:\\d\\d:\\d\\d"),
            QStringLiteral("Elapsed Time=[01] seconds"),
            QStringLiteral("Changed=1"),
            QStringLiteral("Notes=1"),
        };
        // Log Only adds an empty line and the note, making 20 lines instead of 18.
        if (logOnly)
            expected << QString() << QRegularExpression::escape(RunLog::LogOnlyNote);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(lines.size(), expected.size()) << qPrintable(text);
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(expected[i]))
                            .match(lines[i])
                            .hasMatch())
                << i << ": " << qPrintable(lines[i]);

        // The log window shows the file.
        EXPECT_TRUE(Log::Instance().isVisible());
        EXPECT_TRUE(Log::Instance().Text1->toPlainText().contains(QStringLiteral("Function=Test Tool")));
    }
    // One file per pass, even when both passes fall within the same second.
    EXPECT_EQ(logs().size(), 2);
}

TEST_F(ToolRunTest, AnErrorThatEscapesTheToolIsShownAndKeepsTheFactory)
{
    ToolRegistry::Register(kFrame, [](IMainWindowServices&) {
        throw ArbouError(-1, QStringLiteral("[TestTool.Run]"), QStringLiteral("the tool failed"));
    });
    const std::shared_ptr<CFactory> before = CFactory::Current();
    QString boxTitle;
    // The error box is modal and holds up cmds_Click() until it closes. The timer is armed
    // beforehand and fires in the box's own event loop, where it notes the title and closes the
    // box.
    QTimer::singleShot(0, [&boxTitle] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxTitle = box->windowTitle();
            box->close();
        }
    });
    window->cmds_Click(kFrame);
    EXPECT_EQ(boxTitle, QStringLiteral("Arbo Utility Error"));
    EXPECT_TRUE(Module1::LastErrorText.contains(QStringLiteral("the tool failed")));
    EXPECT_TRUE(window->isEnabled());
    // A failed tool leaves the factory as it was, whereas the successful run in the test above
    // replaced it.
    EXPECT_EQ(CFactory::Current(), before);

    // A frame without a tool only renews the factory.
    window->cmds_Click(9);
    EXPECT_NE(CFactory::Current(), before);
    // Neither call reached BeginLog(), so no log file exists.
    EXPECT_TRUE(logs().isEmpty());
}

// An exception that is not the program's own error, escaping a tool's walk or
// the tool itself, leaves the window usable, the log complete and the tables
// closed.
TEST_F(ToolRunTest, AnyExceptionLeavesTheWindowUsableTheLogCompleteAndTheTablesClosed)
{
    window->Frames->chkLogOnly->setChecked(true);
    QStringList boxes;
    // A repeating timer, because more than one box appears in this test. It is declared after
    // boxes and so destroyed first, which keeps its handler from using a list that is gone.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxes << box->windowTitle();
            box->close();
        }
    });
    closer.start(10);

    // Inside the walk of a run.
    ToolRegistry::Register(kFrame, [](IMainWindowServices& services) {
        ToolRun run(services, QStringLiteral("Failing Tool"));
        // The count is registered while still 0 and raised during the walk. "Seen=1" in the log
        // shows that the value is read at the end of the run, not at registration.
        qint32 seen = 0;
        run.AddCount(QStringLiteral("Seen"), seen);
        run.Execute([&] {
            // The table and the progress bar are opened before the throw so that the checks below
            // have something to find closed.
            run.Project().OpenTable(QStringLiteral("$"), QStringLiteral("p"));
            run.StartProgress(2);
            seen = 1;
            throw std::runtime_error("walk broke");
        });
    });
    window->cmds_Click(kFrame);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Arbo Utility Error")});
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->ProjectDB->OpenTableCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->pb->isVisible());
    ASSERT_EQ(logs().size(), 1);
    const QString text = read(logs().first());
    // An exception derived from std::exception is logged as error 51, with the tool's name as its
    // source and what() as the text.
    EXPECT_TRUE(text.contains(QStringLiteral("*ERROR* Error 51 from [Failing Tool]\r\nInternal error: walk broke")))
        << qPrintable(text);
    // The closing lines and the counts must follow even though the walk broke off.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nFinished at ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nSeen=1\r\n")));

    // Out of the tool itself, with a table and the hourglass left behind.
    ToolRegistry::Register(kFrame, [](IMainWindowServices& services) {
        // No ToolRun is involved here, so cleaning up table, bar and pointer falls to the window.
        // An int carries no what() text, and for that reason just "Internal error" is looked for.
        services.Project().OpenTable(QStringLiteral("$"), QStringLiteral("p"));
        services.ShowProgress(5);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        throw 7;
    });
    // Drops the title noted in the first part, so the comparison below covers this run alone.
    boxes.clear();
    window->cmds_Click(kFrame);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Arbo Utility Error")});
    EXPECT_TRUE(Module1::LastErrorText.contains(QStringLiteral("Internal error")));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->ProjectDB->OpenTableCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->pb->isVisible());

    // The window runs the next tool as usual.
    registerTestTool();
    window->cmds_Click(kFrame);
    // The first failing tool and this one wrote a log each; the one that threw 7 had not begun
    // any.
    EXPECT_EQ(logs().size(), 2);
}

// A run shows that it started before its first long step: the preparation
// (building an index, reading a large table) does not come back to the
// event loop, so the pointer and the bar must be on screen by then.
TEST_F(ToolRunTest, ARunShowsItStartedBeforeItsPreparation)
{
    // A widget is visible and gets painted only when the windows around it are shown, so the bar
    // could not be tested in a hidden window.
    window->show();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // Returning false passes the event on, so the bar is still drawn while being counted.
            return false;
        }
    } counter;
    window->pb->installEventFilter(&counter);
    // Handles the paints caused by showing the window; the counter is reset before the run, so
    // they do not count.
    QApplication::processEvents();

    bool waitPointer = false;
    bool barShown = false;
    int paints = 0;
    ToolRegistry::Register(kFrame, [&](IMainWindowServices& services) {
        ToolRun run(services, QStringLiteral("Slow Tool"));
        run.Execute([&] {
            // Read at the very start of the walk, before control could return to the event loop.
            // overrideCursor() is null when no pointer has been set.
            const QCursor* pointer = QApplication::overrideCursor();
            waitPointer = pointer && pointer->shape() == Qt::WaitCursor;
            barShown = window->pb->isVisible();
            // Copied here because paints that come later would hide a bar drawn too late.
            paints = counter.paints;
        });
    });
    counter.paints = 0;
    window->cmds_Click(kFrame);
    EXPECT_TRUE(waitPointer);
    EXPECT_TRUE(barShown);
    EXPECT_GT(paints, 0) << "the bar was not drawn before the preparation";
    EXPECT_FALSE(window->pb->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A tool that shows the start before preparing outside the walk, and
    // fails there, leaves neither pointer nor bar.
    {
        // Execute() is not called in this block. Leaving it destroys run, and that alone must
        // restore the pointer and hide the bar.
        ToolRun run(*window, QStringLiteral("Slow Tool"));
        run.ShowStarted();
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(window->pb->isVisible());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window->pb->isVisible());
}

TEST_F(ToolRunTest, RunsWithinOneSecondKeepBothLogs)
{
    const QDateTime start(QDate(2026, 3, 4), QTime(5, 6, 7));
    const QString folder = window->LogsFolder;
    // FileName() picks a free name without creating the file: the second call gives "-2" only
    // because the test has created the first file, and the third gives "-3" likewise.
    const QString first = RunLog::FileName(folder, start);
    EXPECT_EQ(first, folder + QStringLiteral("20260304-050607.log"));
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = RunLog::FileName(folder, start);
    EXPECT_EQ(second, folder + QStringLiteral("20260304-050607-2.log"));
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(RunLog::FileName(folder, start), folder + QStringLiteral("20260304-050607-3.log"));

    // Through the window: two logs begun at once are two files.
    std::unique_ptr<CLogFile> a = window->BeginLog(QStringLiteral("A"));
    std::unique_ptr<CLogFile> b = window->BeginLog(QStringLiteral("B"));
    // The names can differ within one second only if the first log's file already exists when the
    // second begins.
    EXPECT_NE(a->Path(), b->Path());
}

TEST(RunLogTest, ElapsedTimeInSecondsThenInClockMinutes)
{
    // 179 seconds are still given in seconds, 180 as minutes. Minutes are the difference of the
    // clock readings with the seconds ignored: 10:00:50 to 10:04:10 lasts 200 seconds yet reads "4
    // minutes", and 10:00:05 to 10:03:55 lasts 230 seconds and reads "3 minutes".
    const QDate day(2026, 1, 2);
    struct Case {
        QTime from, to;
        const char* text;
    } cases[] = {
        {QTime(10, 0, 0), QTime(10, 0, 0), "0 seconds"},   {QTime(10, 0, 0), QTime(10, 2, 59), "179 seconds"},
        {QTime(10, 0, 0), QTime(10, 3, 0), "3 minutes"},   {QTime(10, 0, 59), QTime(10, 3, 59), "3 minutes"},
        {QTime(10, 0, 50), QTime(10, 4, 10), "4 minutes"}, {QTime(10, 0, 5), QTime(10, 3, 55), "3 minutes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunLog::ElapsedTime(QDateTime(day, c.from), QDateTime(day, c.to)), QLatin1String(c.text))
            << qPrintable(c.from.toString()) << " " << qPrintable(c.to.toString());
}

TEST_F(ToolRunTest, ALargeLogAsksBeforeItIsShown)
{
    // The limit is 250 times 1024, or 256000 bytes. A file of exactly that size opens without a
    // question, and one more byte brings it up.
    struct Case {
        qint64 size;
        std::deque<qint16> answers;
        bool asked;
        bool shown;
        bool tooLarge;
    } cases[] = {
        {256000, {}, false, true, false},
        {256001, {IUserQuestions::No}, true, false, true},
        {256001, {IUserQuestions::Yes}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The log window is shared, so a window left open by the previous case would spoil the
        // check of c.shown.
        Log::Instance().hide();
        questions->asked.clear();
        questions->answers = c.answers;
        std::unique_ptr<CLogFile> log = window->BeginLog(QStringLiteral("Large"));
        // Closed first, so that the file can be resized from outside without the log writing to it
        // later.
        log->CloseFile();
        QFile file(log->Path());
        // Sets the exact length wanted, whatever the log has written so far.
        ASSERT_TRUE(file.resize(c.size));
        // With Log Only on, a log gets an extra note at its end, which could push the file past
        // the size under test.
        window->Frames->chkLogOnly->setChecked(false);
        window->ShowLog(*log, false);
        // Confirms that showing the log did not itself change the size.
        ASSERT_EQ(QFileInfo(log->Path()).size(), c.size);
        EXPECT_EQ(Log::Instance().isVisible(), c.shown);
        QStringList expected;
        if (c.asked)
            expected << QStringLiteral("The log file is quite large (250k).\r\n\r\nOpen it anyway?");
        if (c.tooLarge)
            expected << RunLog::TooLargeMessage(log->Path());
        // The comparison covers order as well: after a "No", the message about the size comes
        // second, following the question.
        EXPECT_EQ(questions->asked, expected);
    }
}

TEST_F(ToolRunTest, DeleteNameIndexRemovesTheProjectsNameIndexOnly)
{
    const QString index = window->ProjectDB->ProjectFolder() + QStringLiteral("Runn.cdx");
    // Without an index to begin with, the check after the deletion would prove nothing.
    ASSERT_TRUE(QFile::exists(index));
    window->DeleteNameIndex();
    EXPECT_FALSE(QFile::exists(index));
    // The project's data table stands next to the index and must survive.
    EXPECT_TRUE(QFile::exists(window->ProjectDB->ProjectFolder() + QStringLiteral("Run$.dbf")));
    // A second call finds no index and must simply return.
    window->DeleteNameIndex();
}
