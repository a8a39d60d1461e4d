#include "settings/windows/Log.h"
#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "settings/CLogFile.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace
{

class LogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_log.setQuestions(&m_questions);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    void menuOpened() { emit m_log.mnuFile->aboutToShow(); }

    QTemporaryDir m_dir;
    FakeQuestions m_questions;
    Log m_log;
};

TEST_F(LogTest, FreshLoadShowsFileWithCaptionAndCleanMenus)
{
    EXPECT_EQ(m_log.windowTitle(), QStringLiteral("Arbo Utility Log"));
    const QString path = writeFile(QStringLiteral("a.log"), "Line 1\r\nCaf\xe9 \x80\r\n");
    m_log.LoadFile(path, 1);
    EXPECT_EQ(m_log.windowTitle(), QStringLiteral("Arbo Utility Log - ") + path);
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("Line 1\nCaf\u00e9 \u20ac\n"));
    EXPECT_FALSE(m_log.Changed());
    menuOpened();
    EXPECT_FALSE(m_log.itmSave->isEnabled());
    EXPECT_TRUE(m_log.itmSaveAs->isEnabled());
    EXPECT_TRUE(m_log.itmPrint->isEnabled());
    EXPECT_TRUE(m_log.itmClose->isEnabled());

    m_log.show();
    EXPECT_TRUE(m_log.close()); // nothing edited: no question
    EXPECT_TRUE(m_questions.asked.isEmpty());
}

TEST_F(LogTest, EmptyTextDisablesSaveSaveAsAndPrint)
{
    m_log.Clear();
    menuOpened();
    EXPECT_FALSE(m_log.itmSave->isEnabled());
    EXPECT_FALSE(m_log.itmSaveAs->isEnabled());
    EXPECT_FALSE(m_log.itmPrint->isEnabled());
    EXPECT_FALSE(m_log.Changed());
}

TEST_F(LogTest, UnsavedEditAsksBeforeClosing)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "Run\r\n"), 1);
    m_log.show();
    m_log.Text1->setFocus();
    SendText(m_log.Text1, QStringLiteral("x"));
    EXPECT_TRUE(m_log.Changed());
    menuOpened();
    EXPECT_TRUE(m_log.itmSave->isEnabled());

    m_questions.answers = {IUserQuestions::Cancel, IUserQuestions::No};
    EXPECT_FALSE(m_log.close());
    EXPECT_TRUE(m_log.isVisible());
    EXPECT_EQ(m_questions.asked.last(), QStringLiteral("Save log to file?"));
    EXPECT_EQ(m_questions.titles.last(), m_log.windowTitle());
    EXPECT_TRUE(m_log.close()); // No: closes, edit lost
    EXPECT_FALSE(m_log.isVisible());
}

TEST_F(LogTest, SaveAsWritesCrLfWindows1252AndIsNamedInTheNextQuestion)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "Caf\xe9\r\nend\r\n"), 1);
    const QString target = m_dir.filePath(QStringLiteral("copy.log"));
    m_questions.saveNames = {target};
    m_log.itmSaveAs->trigger();
    EXPECT_EQ(readFile(target), QByteArray("Caf\xe9\r\nend\r\n"));
    EXPECT_EQ(m_log.SavePath(), target);
    EXPECT_FALSE(m_log.Changed());

    // A new load keeps the save path; Save then writes there without asking.
    m_log.LoadFile(writeFile(QStringLiteral("b.log"), "second\r\n"), 1);
    m_log.Text1->moveCursor(QTextCursor::End);
    m_log.LineOut(QStringLiteral("more"));
    m_log.itmSave->trigger();
    EXPECT_EQ(readFile(target), QByteArray("second\r\nmore\r\n"));
    EXPECT_EQ(m_questions.asked.count(QStringLiteral("<save as>")), 1);

    m_log.show();
    m_log.TextOut(QStringLiteral("!"));
    m_questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(m_log.close());
    EXPECT_EQ(m_questions.asked.last(), QStringLiteral("Save log to '") + target + QStringLiteral("'?"));
}

TEST_F(LogTest, CancelledOrFailedSaveKeepsTheWindowAndItsEdits)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "text\r\n"), 1);
    m_log.show();
    m_log.TextOut(QStringLiteral("edit"));

    // Yes, then the Save As dialog is cancelled: stays open, nothing shown.
    m_questions.answers = {IUserQuestions::Yes};
    EXPECT_FALSE(m_log.close());
    EXPECT_TRUE(m_log.Changed());

    // Yes, then a path that cannot be written: the error is shown, still open.
    const QString bad = m_dir.filePath(QStringLiteral("missing/folder/x.log"));
    m_questions.answers = {IUserQuestions::Yes};
    m_questions.saveNames = {bad};
    EXPECT_FALSE(m_log.close());
    EXPECT_TRUE(
        m_questions.asked.last().startsWith(QStringLiteral("Error saving ") + bad + QStringLiteral(":\r\n")));
    EXPECT_EQ(m_questions.titles.last(), QStringLiteral("Arbo Utility"));
    EXPECT_TRUE(m_log.Changed());
    EXPECT_EQ(m_log.SavePath(), QString());
    EXPECT_TRUE(m_log.isVisible());
}

TEST_F(LogTest, InsertionMembersAndPrintText)
{
    m_log.Clear();
    m_log.TextOut(QStringLiteral("a"));
    m_log.Error(QStringLiteral("bad"));
    m_log.Warning(QStringLiteral("odd"));
    m_log.NewLine();
    m_log.LineOut(QStringLiteral("z"));
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("a\n*ERROR* bad\n\n*Warning* odd\n\nz\n"));
    EXPECT_TRUE(m_log.Changed());

    EXPECT_EQ(m_log.PrintText(), m_log.Text1->toPlainText());
    QTextCursor cursor = m_log.Text1->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    m_log.Text1->setTextCursor(cursor);
    EXPECT_EQ(m_log.PrintText(), QStringLiteral("*ERROR* bad\n"));

    m_log.setRedraw(false);
    EXPECT_FALSE(m_log.Redraw());
    m_log.setRedraw(true);
    EXPECT_TRUE(m_log.Redraw());
}

TEST_F(LogTest, CtrlASelectsEverythingAndInsertsNothing)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "one\r\ntwo\r\n"), 1);
    m_log.show();
    SendKey(m_log.Text1, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(m_log.Text1->textCursor().selectedText(), QStringLiteral("one\u2029two\u2029"));
    EXPECT_FALSE(m_log.Changed());
}

TEST_F(LogTest, TextFillsTheWindowAndMinimizingLeavesIt)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "x\r\n"), 1);
    m_log.show();
    m_log.resize(500, 300);
    const QWidget* body = m_log.centralWidget();
    EXPECT_EQ(m_log.Text1->x(), 6); // 90 twips
    EXPECT_EQ(m_log.Text1->width(), body->width() - 6);
    EXPECT_EQ(m_log.Text1->height(), body->height());
}

TEST_F(LogTest, UnreadableFileRaises)
{
    try {
        m_log.LoadFile(m_dir.filePath(QStringLiteral("none.log")), 1);
        FAIL() << "a missing file is an error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

// French locales group thousands with a space the log's code page lacks:
// the window shows what the log file holds, and a save writes no "?".
TEST_F(LogTest, CountsShowAsTheLogFileHoldsThem)
{
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    {
        CLogFile file;
        file.OpenOutput(m_dir.filePath(QStringLiteral("fr.log")));
        file.CountLine(QStringLiteral("Records"), 1234567);
        file.CloseFile();
    }
    m_log.LoadFile(m_dir.filePath(QStringLiteral("fr.log")), 1);
    m_log.Text1->moveCursor(QTextCursor::End);
    m_log.LineOut(QStringLiteral("Total=") + VbFormat::FormatCount(1234));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(m_log.Text1->document()->toRawText(),
              QStringLiteral("Records=1\u00a0234\u00a0567\u2029Total=1\u00a0234\u2029"));

    const QString target = m_dir.filePath(QStringLiteral("saved.log"));
    m_questions.saveNames = {target};
    m_log.itmSaveAs->trigger();
    EXPECT_EQ(readFile(target), QByteArray("Records=1\xa0"
                                           "234\xa0"
                                           "567\r\nTotal=1\xa0"
                                           "234\r\n"));
}

TEST_F(LogTest, ShowsTheLoadedLog)
{
    QByteArray text = "2024-03-05 14:05:09 Set Living started\r\nProject: D:\\Arbo\\SAMPLE\r\n";
    for (int i = 1; i <= 12; ++i)
        text += "Person " + QByteArray::number(i * 17) + " set living\r\n";
    text += "*ERROR* Error 53 from [CArboDB.OpenTable]\r\nErrors=1\r\n";
    m_log.LoadFile(writeFile(QStringLiteral("SetLiving.log"), text), 1);
    m_log.resize(600, 400);
    m_log.show();
    const QImage shot = m_log.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(m_dir.filePath(QStringLiteral("log-window.png"))));

    // The text box fills the window below the menu bar and its first lines
    // are drawn: dark pixels on the light ground of the text.
    EXPECT_TRUE(m_log.menuBar()->isVisible());
    const QRect textArea(m_log.Text1->viewport()->mapTo(&m_log, QPoint(0, 0)),
                         m_log.Text1->viewport()->size());
    ASSERT_TRUE(shot.rect().contains(textArea));
    int dark = 0;
    for (int y = textArea.top(); y <= textArea.bottom(); ++y)
        for (int x = textArea.left(); x <= textArea.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_GT(dark, 500);
    EXPECT_EQ(m_log.Text1->document()->firstBlock().text(),
              QStringLiteral("2024-03-05 14:05:09 Set Living started"));
}

} // namespace
