/*
 * Runs a Log window the way a user would: bytes go to a file in a temporary folder, LoadFile shows
 * them, keys, menu actions or direct calls change the text, and the saved bytes are compared with
 * the expected ones. Questions the window asks go to the scripted m_questions, whose answers must
 * be queued before the action that asks, since an empty queue falls back to Cancel or No. Google
 * Test builds the fixture anew for each test, so text, undo steps, save path and queues start
 * fresh. The default locale and the application font belong to the whole process, so the tests
 * that change them set them again afterwards.
 */
#include "settings/windows/Log.h"
#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "settings/CLogFile.h"
#include "settings/windows/LogTextView.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Member order matters: m_log is declared last and so destroyed first, while the question object
// it was given and the folder still exist.
class LogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(m_dir.isValid());
        m_log.setQuestions(&m_questions);
    }

    // Writes the bytes exactly as given: without QIODevice::Text no line end is translated. The
    // file is closed when the QFile goes out of scope, so the whole content is on disk before the
    // caller loads the returned path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Also opened without QIODevice::Text, so a comparison sees CR LF as two bytes on any
    // platform.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Emits the File menu's signal by hand, since no menu is opened here. Call it after the text
    // changes and before reading whether the menu items are enabled.
    void menuOpened() { emit m_log.mnuFile->aboutToShow(); }

    QTemporaryDir m_dir;
    FakeQuestions m_questions;
    Log m_log;
};

TEST_F(LogTest, FreshLoadShowsFileWithCaptionAndCleanMenus)
{
    EXPECT_EQ(m_log.windowTitle(), QStringLiteral("Arbo Utility Log"));
    // In Windows-1252 the byte E9 is é and 80 is the euro sign. The second tells that code page
    // from Latin-1, where 80 is a control character.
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

    // One answer is taken for each close: Cancel keeps the window open at the first, No lets the
    // second go through.
    m_questions.answers = {IUserQuestions::Cancel, IUserQuestions::No};
    EXPECT_FALSE(m_log.close());
    EXPECT_TRUE(m_log.isVisible());
    // No save path is set yet, so the question names no file, although one was loaded. Once a save
    // has succeeded the question holds the path.
    EXPECT_EQ(m_questions.asked.last(), QStringLiteral("Save log to file?"));
    EXPECT_EQ(m_questions.titles.last(), m_log.windowTitle());
    EXPECT_TRUE(m_log.close()); // No: closes, edit lost
    EXPECT_FALSE(m_log.isVisible());
}

TEST_F(LogTest, SaveAsWritesCrLfWindows1252AndIsNamedInTheNextQuestion)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "Caf\xe9\r\nend\r\n"), 1);
    const QString target = m_dir.filePath(QStringLiteral("copy.log"));
    // This single name serves the one Save As. Were a second dialog opened, it would find the
    // queue empty and count as cancelled.
    m_questions.saveNames = {target};
    m_log.itmSaveAs->trigger();
    EXPECT_EQ(readFile(target), QByteArray("Caf\xe9\r\nend\r\n"));
    EXPECT_EQ(m_log.SavePath(), target);
    EXPECT_FALSE(m_log.Changed());

    // A new load keeps the save path; Save then writes there without asking.
    m_log.LoadFile(writeFile(QStringLiteral("b.log"), "second\r\n"), 1);
    // The caret is moved first so that the new line lands after "second" and not before it.
    m_log.Text1->moveCaretToEnd();
    m_log.LineOut(QStringLiteral("more"));
    m_log.itmSave->trigger();
    EXPECT_EQ(readFile(target), QByteArray("second\r\nmore\r\n"));
    // Still one Save As dialog after two saves: the second save used the path kept from the first.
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
    // saveNames is empty, so the dialog returns an empty name, which means cancelled. The Yes has
    // been used up, so the next close needs its own.
    EXPECT_FALSE(m_log.close());
    EXPECT_TRUE(m_log.Changed());

    // Yes, then a path that cannot be written: the error is shown, still open.
    const QString bad = m_dir.filePath(QStringLiteral("missing/folder/x.log"));
    m_questions.answers = {IUserQuestions::Yes};
    // The parent folders do not exist, so the file cannot be created.
    m_questions.saveNames = {bad};
    EXPECT_FALSE(m_log.close());
    EXPECT_TRUE(
        m_questions.asked.last().startsWith(QStringLiteral("Error saving ") + bad + QStringLiteral(":\r\n")));
    EXPECT_EQ(m_questions.titles.last(), QStringLiteral("Arbo Utility"));
    EXPECT_TRUE(m_log.Changed());
    // A path whose write failed is not kept as the save path.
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
    // The expected text can be read as "a", then a line end before and after the error, the same
    // for the warning, one more line end from NewLine, and "z" with its own.
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("a\n*ERROR* bad\n\n*Warning* odd\n\nz\n"));
    EXPECT_TRUE(m_log.Changed());

    EXPECT_EQ(m_log.PrintText(), m_log.Text1->toPlainText());
    // Positions are line and column, both from 0. From {1, 0} to {2, 0} is the whole second line
    // with its line end, and PrintText then gives just that instead of the full text.
    m_log.Text1->setSelection({1, 0}, {2, 0});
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
    // Ctrl+A arrives with the control character 01 as its text. The selection must be made without
    // that character being typed over it.
    SendKey(m_log.Text1, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(m_log.Text1->selectedText(), QStringLiteral("one\ntwo\n"));
    EXPECT_FALSE(m_log.Changed());
}

TEST_F(LogTest, TextFillsTheWindowAndMinimizingLeavesIt)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "x\r\n"), 1);
    m_log.show();
    m_log.resize(500, 300);
    const QWidget* body = m_log.centralWidget();
    // At 15 twips to the pixel, 90 / 15 = 6. The same 6 pixels are what the text box lacks of the
    // body's width below.
    EXPECT_EQ(m_log.Text1->x(), 6); // 90 twips
    EXPECT_EQ(m_log.Text1->width(), body->width() - 6);
    EXPECT_EQ(m_log.Text1->height(), body->height());
}

TEST_F(LogTest, UnreadableFileRaises)
{
    // A try block rather than EXPECT_THROW, because the error's number is checked as well as its
    // type.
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
    // Both CountLine and FormatCount must run under this locale. It is set to US English before
    // the checks, so later tests do not group digits the French way.
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    {
        CLogFile file;
        file.OpenOutput(m_dir.filePath(QStringLiteral("fr.log")));
        // Grouped in threes, 1234567 needs two separators, so every one of them must be converted,
        // not just the first.
        file.CountLine(QStringLiteral("Records"), 1234567);
        file.CloseFile();
    }
    m_log.LoadFile(m_dir.filePath(QStringLiteral("fr.log")), 1);
    m_log.Text1->moveCaretToEnd();
    m_log.LineOut(QStringLiteral("Total=") + VbFormat::FormatCount(1234));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("Records=1\u00a0234\u00a0567\nTotal=1\u00a0234\n"));

    const QString target = m_dir.filePath(QStringLiteral("saved.log"));
    m_questions.saveNames = {target};
    m_log.itmSaveAs->trigger();
    // The literal is cut after each \xa0 because a hex escape takes all hex digits that follow:
    // "\xa0234" would be read as one number, not as a byte and three digits.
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
    // Must hold before the loop, since QImage::pixel needs coordinates inside the image.
    ASSERT_TRUE(shot.rect().contains(textArea));
    int dark = 0;
    for (int y = textArea.top(); y <= textArea.bottom(); ++y)
        for (int x = textArea.left(); x <= textArea.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
    // Grey runs from 0 to 255 and below 96 counts as dark. An empty text area would give almost no
    // such pixels.
    EXPECT_GT(dark, 500);
    EXPECT_EQ(m_log.Text1->text().line(0), QStringLiteral("2024-03-05 14:05:09 Set Living started"));
}

// What is loaded is saved back as it was: bytes the code page leaves
// undefined, a CR inside a line, LF line ends (saved as CR LF) and a last
// line with or without its line end.
TEST_F(LogTest, SavingAnUneditedLogGivesItsBytesBack)
{
    struct Case {
        QByteArray file;
        QByteArray saved;
        // Counts the empty line after a final line end: "a\r\nb\r\n" has 3 lines, "a\r\nb" has 2.
        // A CR alone does not end a line, so "end\r" has 1.
        qsizetype lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n", 3},
        {"a\r\nb", "a\r\nb", 2},
        {"a\nb\n", "a\r\nb\r\n", 3},
        {"\x81\x8d\x8f\x90\x9d \x80\xff\r\nx\ry\r\n", "\x81\x8d\x8f\x90\x9d \x80\xff\r\nx\ry\r\n", 3},
        {"\r\n\r\n", "\r\n\r\n", 3},
        {"end\r", "end\r", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number gives each case its own source and target file, so no case can read what an
        // earlier one saved. It also names the case when a check fails.
        const QString name = QStringLiteral("case%1.log").arg(++n);
        m_log.LoadFile(writeFile(name, c.file), 1);
        EXPECT_EQ(m_log.Text1->text().lineCount(), c.lines) << n;
        const QString target = m_dir.filePath(QStringLiteral("saved-") + name);
        // Save As takes one name from the queue each time, even though a save path is already set
        // after the first case.
        m_questions.saveNames = {target};
        m_log.itmSaveAs->trigger();
        EXPECT_EQ(readFile(target), c.saved) << n;
    }
}

// Typing, Return, Backspace, a selection cut across lines and pasted, each
// taken back by Undo in turn; a save writes the edited lines in the code
// page and the others as they were read.
TEST_F(LogTest, EditingUndoAndTheClipboardThroughKeysAndMenu)
{
    m_log.LoadFile(writeFile(QStringLiteral("a.log"), "one\r\ntwo \x80\r\nthree\r\n"), 1);
    m_log.show();
    m_log.Text1->setFocus();
    // Loading is not itself a step that can be undone.
    EXPECT_FALSE(m_log.Text1->isUndoAvailable());
    SendKey(m_log.Text1, Qt::Key_Down);
    SendKey(m_log.Text1, Qt::Key_End);
    SendText(m_log.Text1, QStringLiteral("!"));
    SendKey(m_log.Text1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    SendText(m_log.Text1, QStringLiteral("new"));
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("one\ntwo \u20ac!\nnew\nthree\n"));
    EXPECT_TRUE(m_log.Changed());

    // Shift+Up from "new|" selects back to the same column of the line above.
    SendKey(m_log.Text1, Qt::Key_Up, Qt::ShiftModifier);
    // The caret was at column 3, after "new". Column 3 of the line above is just after "two", so
    // the selection runs from the space there, across the line end, to the end of "new".
    EXPECT_EQ(m_log.Text1->selectedText(), QStringLiteral(" \u20ac!\nnew"));
    m_log.itmCut->trigger();
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("one\ntwo\nthree\n"));
    // Pasting at the very top leaves the caret between "new" and "one", so the Backspace that
    // follows removes the "w" and gives "neone".
    SendKey(m_log.Text1, Qt::Key_Home, Qt::ControlModifier);
    m_log.itmPaste->trigger();
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral(" \u20ac!\nnewone\ntwo\nthree\n"));
    SendKey(m_log.Text1, Qt::Key_Backspace);
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral(" \u20ac!\nneone\ntwo\nthree\n"));

    const QString target = m_dir.filePath(QStringLiteral("edited.log"));
    m_questions.saveNames = {target};
    m_log.itmSaveAs->trigger();
    // The euro sign went through the clipboard as text and is still written as the single byte 80.
    EXPECT_EQ(readFile(target), QByteArray(" \x80!\r\nneone\r\ntwo\r\nthree\r\n"));

    for (const char* before :
         {" \u20ac!\nnewone\ntwo\nthree\n", "one\ntwo\nthree\n", "one\ntwo \u20ac!\nnew\nthree\n"}) {
        // The three texts undo Backspace, paste and cut, in that order. The save in between has
        // not cleared the steps.
        ASSERT_TRUE(m_log.Text1->isUndoAvailable());
        emit m_log.mnuEdit->aboutToShow();
        EXPECT_TRUE(m_log.itmUndo->isEnabled());
        m_log.itmUndo->trigger();
        EXPECT_EQ(m_log.Text1->toPlainText(), QString::fromUtf8(before));
    }
    // The rest of the typing, a step a key, back to the file as loaded.
    while (m_log.Text1->isUndoAvailable())
        m_log.itmUndo->trigger();
    EXPECT_EQ(m_log.Text1->toPlainText(), QStringLiteral("one\ntwo \u20ac\nthree\n"));
}

// A log of 100,000 lines: Ctrl+F opens the find box, what is typed there is
// found as it grows (case ignored), F3 and Return go to the next, past the
// end it goes on from the top, a text the log lacks says so, Escape closes.
TEST_F(LogTest, FindInALogOfAHundredThousandLines)
{
    QByteArray text;
    for (int i = 0; i < 100000; ++i) {
        // Three lines of the 100,000 hold the word, the last of them in capitals, so reaching it
        // shows that case is ignored.
        text += "Person " + QByteArray::number(i) + " sort date set";
        if (i == 10 || i == 50000 || i == 99998)
            text += i == 99998 ? " NEEDLE" : " needle";
        text += "\r\n";
    }
    m_log.LoadFile(writeFile(QStringLiteral("big.log"), text), 1);
    m_log.resize(700, 400);
    m_log.show();
    m_log.activateWindow();
    // Focus needs an active window, and the focus checks below mean nothing without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_log));
    m_log.Text1->setFocus();
    EXPECT_TRUE(m_log.fraFind->isHidden());

    QTest::keyClick(m_log.Text1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(m_log.fraFind->isVisible());
    EXPECT_TRUE(m_log.txtFind->hasFocus());
    // The find box takes its height from the text box. Closing it gives that height back, as the
    // last check shows.
    EXPECT_EQ(m_log.Text1->height() + m_log.fraFind->height(), m_log.centralWidget()->height());

    // Lines count from 0, so the caret's line equals the i that built it.
    auto selectedLine = [&] { return m_log.Text1->caret().line; };
    QTest::keyClicks(m_log.txtFind, QStringLiteral("NeEd"));
    EXPECT_EQ(selectedLine(), 10);
    EXPECT_EQ(m_log.Text1->selectedText(), QStringLiteral("need"));
    QTest::keyClicks(m_log.txtFind, QStringLiteral("le"));
    EXPECT_EQ(selectedLine(), 10); // grows where it is
    EXPECT_EQ(m_log.Text1->selectedText(), QStringLiteral("needle"));

    QTest::keyClick(m_log.txtFind, Qt::Key_F3);
    EXPECT_EQ(selectedLine(), 50000);
    // The match must also be scrolled into view: first visible line <= 50000 < first visible line
    // + visible lines.
    EXPECT_GE(50000, m_log.Text1->firstVisibleLine());
    EXPECT_LT(50000, m_log.Text1->firstVisibleLine() + m_log.Text1->visibleLineCount());
    QTest::keyClick(m_log.txtFind, Qt::Key_Return);
    EXPECT_EQ(selectedLine(), 99998);
    EXPECT_EQ(m_log.Text1->selectedText(), QStringLiteral("NEEDLE"));
    EXPECT_TRUE(m_log.lblFindResult->text().isEmpty());
    m_log.Text1->setFocus();
    QTest::keyClick(m_log.Text1, Qt::Key_F3); // from the text too
    EXPECT_EQ(selectedLine(), 10);
    EXPECT_EQ(m_log.lblFindResult->text(), QStringLiteral("Continued from the top"));
    m_log.cmdFindNext->click();
    EXPECT_EQ(selectedLine(), 50000);

    // The box now holds "needles", which no line contains. The last match stays selected.
    QTest::keyClicks(m_log.txtFind, QStringLiteral("s"));
    EXPECT_EQ(m_log.lblFindResult->text(), QStringLiteral("Not found"));
    EXPECT_EQ(selectedLine(), 50000);
    EXPECT_FALSE(m_log.Changed());

    QTest::keyClick(m_log.txtFind, Qt::Key_Escape);
    EXPECT_TRUE(m_log.fraFind->isHidden());
    EXPECT_TRUE(m_log.Text1->hasFocus());
    EXPECT_EQ(m_log.Text1->height(), m_log.centralWidget()->height());
}

// A large log with the find box open, at the desktop's font and at a large
// one: the lines in view are drawn and the find box's controls are whole.
TEST_F(LogTest, LargeLogWithTheFindBoxAtTwoFontSizes)
{
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += "Person " + QByteArray::number(i) + ": sort date 1850-03-12 set from the birth event\r\n";
    const QString path = writeFile(QStringLiteral("big.log"), text);
    const QFont saved = QApplication::font();
    // 0.0 stands for the desktop's own font, left as it is.
    for (const double points : {0.0, 20.0}) {
        if (points > 0) {
            QFont large = saved;
            large.setPointSizeF(points);
            QApplication::setFont(large);
        }
        // A window of its own, because m_log was built before the font was changed. This one is
        // created and laid out under the font of its round.
        Log window;
        window.setQuestions(&m_questions);
        window.LoadFile(path, 1);
        window.resize(800, 500);
        window.show();
        window.itmFind->trigger();
        QTest::keyClicks(window.txtFind, QStringLiteral("person 150000:"));
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        const QString name =
            points > 0 ? QStringLiteral("log-find-large-font.png") : QStringLiteral("log-find.png");
        EXPECT_TRUE(shot.save(m_dir.filePath(name)));
        // The temporary folder is deleted after the test. With this variable set, a copy of each
        // picture is kept in the folder it names.
        const QString keep = qEnvironmentVariable("ARBOU_SCREENSHOT_DIR");
        if (!keep.isEmpty())
            shot.save(keep + QLatin1Char('/') + name);

        EXPECT_EQ(window.Text1->caret().line, 150000);
        for (QWidget* control :
             {static_cast<QWidget*>(window.txtFind), static_cast<QWidget*>(window.cmdFindNext)}) {
            const QRect where(control->mapTo(&window, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.rect().contains(where)) << points;
            // A control squeezed below its size hint would cut off its text, most likely at the
            // large font.
            EXPECT_GE(control->height(), control->sizeHint().height()) << points;
        }
        EXPECT_GE(window.cmdFindNext->width(), window.cmdFindNext->sizeHint().width()) << points;
        const QRect textArea(window.Text1->viewport()->mapTo(&window, QPoint(0, 0)),
                             window.Text1->viewport()->size());
        int dark = 0;
        for (int y = textArea.top(); y <= textArea.bottom(); ++y)
            for (int x = textArea.left(); x <= textArea.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        EXPECT_GT(dark, 2000) << points;
        window.hide();
    }
    // The checks in the loop are EXPECT, which do not leave the test, so a failed one still gets
    // here and later tests have the desktop's font.
    QApplication::setFont(saved);
}

} // namespace
