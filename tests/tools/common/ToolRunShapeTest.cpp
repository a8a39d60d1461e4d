/*
 * Runs small walks inside a ToolRun against a FakeWindow and checks what the run does around them:
 * the log, the counts, the errors shown, the progress and the tables closed at the end. A test
 * builds the run, registers counts or end actions where it needs them, and hands the walk to
 * Execute, which returns false when the walk throws or was refused. The results are read from what
 * the window recorded, so tests that run several cases in one window must clear those records
 * between them.
 */
#include "tools/common/ToolRun.h"

#include "settings/windows/Module1Boxes.h"
#include "tests/support/FakeWindow.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace
{

class ToolRunShapeTest : public ::testing::Test
{
  protected:
    FakeWindow w;

    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may rely on an
        // open project whose person table can be opened.
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Shape\nversion: 8.0\n[$]\nSex=M\nSex=F\n")));
    }

    // Opens a table the way a walk does, so that the end must close it.
    void openTable() { w.Project().OpenTable(QStringLiteral("$"), QStringLiteral("p")); }
};

} // namespace

TEST_F(ToolRunShapeTest, WhateverEscapesTheWalkTheRunEndsWithItsLogCountsAndClosedTables)
{
    // Each raise throws a different kind of exception, and number and description are what the
    // reported error must carry. std::bad_alloc is itself a std::exception, so a run that caught
    // the general type first would report 51 instead of 7. Throwing an int shows that types
    // outside std::exception are caught as well.
    struct Case {
        const char* name;
        std::function<void()> raise;
        int number;
        const char* description;
    } cases[] = {
        {"project error", [] { throw ArbouError(-1, QStringLiteral("[T.W]"), QStringLiteral("own")); }, -1, "own"},
        {"standard exception", [] { throw std::runtime_error("bad walk"); }, 51, "Internal error: bad walk"},
        {"out of memory", [] { throw std::bad_alloc(); }, 7, "Out of memory"},
        {"anything else", [] { throw 42; }, 51, "Internal error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window outlives the cases; without clearing, the second case would find two errors.
        w.errors.clear();
        w.logText.clear();
        qint32 seen = 0;
        bool released = false;
        ToolRun run(w, QStringLiteral("Shape"));
        // The count is registered while seen is 0, yet the log must say Seen=3. The run therefore
        // reads the variable at its end, and the variable has to live as long as the run.
        run.AddCount(QStringLiteral("Seen"), seen);
        run.AtEnd([&released] { released = true; });
        const bool ended = run.Execute([&] {
            openTable();
            seen = 3;
            c.raise();
        });
        EXPECT_FALSE(ended);
        ASSERT_EQ(w.errors.size(), 1u);
        EXPECT_EQ(w.errors[0].number(), c.number);
        EXPECT_EQ(w.errors[0].description(), QLatin1String(c.description));
        const QStringList lines = w.logLines();
        // An error text can span several lines, and only its first follows the *ERROR* mark on the
        // same log line.
        EXPECT_TRUE(lines.contains(QStringLiteral("*ERROR* ") + Module1::ErrorMessageText(w.errors[0]).split("\r\n").first()))
            << w.logText.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Finished")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Seen=3")));
        EXPECT_TRUE(released);
        EXPECT_EQ(w.Project().OpenTableCount(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ToolRunShapeTest, ALogOnlyLogIsCompleteAfterTheRunARealRunsLinesAreOnTheDiskAsWritten)
{
    // Reads the log through a file handle of its own, so it sees what has reached the file and not
    // what the run still buffers. A file that cannot be opened reads as empty.
    const auto onDisk = [this] {
        QFile file(w.dir.filePath(QStringLiteral("run.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    for (const bool logOnly : {true, false}) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(logOnly ? "Log Only" : "real") + (fails ? ", failing" : ""));
            w.logOnly = logOnly;
            w.logText.clear();
            w.errors.clear();
            qint32 seen = 0;
            QString seenDuringRun;
            ToolRun run(w, QStringLiteral("Shape"));
            run.AddCount(QStringLiteral("Seen"), seen);
            run.Execute([&] {
                // seen is loop counter and registered count in one. It ends at 2000, which the log
                // prints with a separator as 2,000.
                for (; seen < 2000; ++seen)
                    run.Log().LineOut(QStringLiteral("person %1 ").arg(seen) + QString(50, QLatin1Char('.')));
                // Taken before the failing case throws, so that all four cases look at the disk
                // while the run is still open.
                seenDuringRun = onDisk();
                if (fails)
                    throw ArbouError(-1, QStringLiteral("[T.W]"), QStringLiteral("walk failed"));
            });
            // Under Log Only the tail of the walk waits in memory; in a real
            // run every line is there as soon as it is written.
            EXPECT_EQ(seenDuringRun.contains(QStringLiteral("person 1999 ")), !logOnly);
            // (more than a block's worth is written by then)
            EXPECT_TRUE(seenDuringRun.contains(QStringLiteral("person 0 ")));
            const QString after = onDisk();
            EXPECT_EQ(after, w.logText);
            // Walk lines end in a dot, so the pattern ties the end of the log directly to the last
            // walk line.
            EXPECT_TRUE(after.contains(QStringLiteral(".\r\nFinished\r\nSeen=2,000\r\n")) ||
                        after.contains(QStringLiteral(".\r\n*ERROR* ")))
                << after.right(200).toStdString();
            EXPECT_TRUE(after.contains(QStringLiteral("person 1999 ")));
            EXPECT_TRUE(after.endsWith(QStringLiteral("Seen=2,000\r\n")));
            EXPECT_EQ(after.contains(QStringLiteral("*ERROR* ")), fails);
        }
    }
}

TEST_F(ToolRunShapeTest, ProgressNeverPassesItsMaximum)
{
    ToolRun run(w, QStringLiteral("Shape"));
    run.Execute([&] {
        run.StartProgress(10);
        run.CountProgress(5, 5);
        run.CountProgress(20, 5);
        run.SetProgress(400);
        run.SetProgress(-7);
        run.FinishProgress();
    });
    // -10 and 0 come from starting with a maximum of 10, then 5 is passed on as it is. 20 and 400
    // are both cut to 10, -7 is raised to 0, and 10 and -1 close the progress.
    EXPECT_EQ(w.progress, (std::vector<qint32>{-10, 0, 5, 10, 10, 0, 10, -1}));
}

TEST_F(ToolRunShapeTest, ARunWithIncompleteOptionsRefusesBeforeItAsksOrLogs)
{
    // This answer must stay unused: the size check at the end would show a question that slipped
    // through.
    w.questions.answers = {IUserQuestions::OK};
    ToolRun run(w, QStringLiteral("Shape"));
    EXPECT_TRUE(run.Require(true, QStringLiteral("not shown")));
    EXPECT_FALSE(run.Require(false, QStringLiteral("Choose a tag.")));
    EXPECT_FALSE(run.Require(false, QStringLiteral("Choose a role.")));
    EXPECT_TRUE(run.Refused());
    EXPECT_FALSE(run.Confirm(QStringLiteral("Click [OK] to go on.")));
    bool walked = false;
    EXPECT_FALSE(run.Execute([&] { walked = true; }));
    EXPECT_FALSE(walked);
    // Only the first refusal is shown; nothing else was asked.
    EXPECT_EQ(w.questions.asked, QStringList{QStringLiteral("Choose a tag.")});
    EXPECT_EQ(w.questions.titles, QStringList{Module1::ProgramTitle()});
    EXPECT_EQ(w.questions.answers.size(), 1u);
    EXPECT_FALSE(QFile::exists(w.dir.filePath(QStringLiteral("run.log"))));
}

TEST_F(ToolRunShapeTest, ARunWithoutALogHasTheSameEndButShowsItsErrorOnly)
{
    {
        // The two runs have scopes of their own, so the first is destroyed before the second
        // starts in the same window. The errors are not cleared in between, so the single error
        // expected below also shows that the first run left none.
        ToolRun run(w, QStringLiteral("Export"), ToolRun::NoLog);
        w.questions.answers = {IUserQuestions::OK};
        ASSERT_TRUE(run.Confirm(QStringLiteral("Export?")));
        EXPECT_TRUE(run.Execute([&] {
            openTable();
            // Asking for the log throws in a run without one. The exception is caught inside the
            // walk, so Execute still returns true.
            EXPECT_THROW(run.Log(), ArbouError);
        }));
        EXPECT_EQ(w.Project().OpenTableCount(), 0);
    }
    {
        ToolRun run(w, QStringLiteral("Export"), ToolRun::NoLog);
        EXPECT_FALSE(run.Execute([&] {
            openTable();
            // The walk never finishes its progress, so the closing -1 has to come from the end of
            // the run.
            run.StartProgress(4);
            throw std::logic_error("stylesheet missing");
        }));
        ASSERT_EQ(w.errors.size(), 1u);
        // A std::logic_error carries no source, so the run supplies its own name in brackets.
        EXPECT_EQ(w.errors[0].source(), QStringLiteral("[Export]"));
        EXPECT_EQ(w.progress.back(), -1);
        EXPECT_EQ(w.Project().OpenTableCount(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_FALSE(QFile::exists(w.dir.filePath(QStringLiteral("run.log"))));
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_FALSE(w.shown.join('\n').contains(QStringLiteral("log:")));
}
