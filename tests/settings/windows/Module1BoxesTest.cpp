#include "settings/windows/Module1Boxes.h"
#include "core/ArbouError.h"
#include "core/Module1.h"
#include "settings/windows/frmErrorMessage.h"
#include "settings/windows/frmInputBox.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

TEST(ErrorBoxTest, ShowsExactTextAndKeepsItAsLastErrorText)
{
    struct Case {
        ArbouError error;
        int subLoc;
        QString expected;
    };
    const Case cases[] = {
        {ArbouError(53, QStringLiteral("[CArboDB.OpenTable]"), QStringLiteral("File not found")), 0,
         QStringLiteral("Error 53 from [CArboDB.OpenTable]\r\nFile not found")},
        {ArbouError(-1, QString(), QStringLiteral("No source")), 0, QStringLiteral("Error -1\r\nNo source")},
        {ArbouError(6, QStringLiteral("X"), QStringLiteral("Overflow")), 7,
         QStringLiteral("Error 6 from X (SubLoc=7)\r\nOverflow")},
    };
    for (const Case& c : cases) {
        QString caption;
        QString shown;
        bool iconVisible = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<frmErrorMessage*>(modal);
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            shown = box->Message();
            iconVisible = !box->imgIcon->isHidden();
            box->cmdOK->click();
        });
        Module1::ShowErrorMessage(c.error, c.subLoc);
        EXPECT_EQ(caption, QStringLiteral("Arbo Utility Error"));
        EXPECT_EQ(shown, c.expected);
        EXPECT_TRUE(iconVisible);
        EXPECT_EQ(Module1::LastErrorText, c.expected);
    }
}

TEST(ErrorBoxTest, PlainMessageHasProgramTitleAndNoIcon)
{
    QString caption;
    bool iconVisible = true;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<frmErrorMessage*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        iconVisible = !box->imgIcon->isHidden();
        box->cmdOK->click();
    });
    Module1::ShowMessage(QStringLiteral("Done."));
    EXPECT_EQ(caption, QStringLiteral("Arbo Utility"));
    EXPECT_FALSE(iconVisible);
}

TEST(ErrorBoxTest, CopyPutsTheWholeMessageOnTheClipboardAndStaysOpen)
{
    frmErrorMessage box;
    QString text = QStringLiteral("Error 5 from Somewhere\r\n");
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    box.setMessage(text);
    box.show();
    box.cmdCopyText->click();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.txtMessage->isReadOnly());
    EXPECT_GT(box.txtMessage->verticalScrollBar()->maximum(), 0); // scrolls, whole text kept
}

TEST(ErrorBoxTest, LayoutKeepsButtonsAboveStatusBarAndCopyAlignedRight)
{
    frmErrorMessage box;
    box.setMessage(QStringLiteral("Error 1\r\nSomething went wrong."));
    box.setMinimumSize(0, 0);
    box.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    box.resize(600, 400);
    box.show();
    const int m = 5;
    EXPECT_EQ(box.txtMessage->geometry().right() + 1, box.width() - m);
    EXPECT_EQ(box.cmdCopyText->geometry().right() + 1, box.width() - m);
    EXPECT_EQ(box.cmdOK->y(), box.height() - m - box.StatusBar1->height() - box.cmdOK->height());
    EXPECT_EQ(box.cmdCopyText->y(), box.cmdOK->y());
    EXPECT_EQ(box.txtMessage->geometry().bottom() + 1, box.cmdOK->y() - m);

    // Below 1500 twips (100 pixels at 96 dpi) neither direction is laid out.
    const QRect before = box.txtMessage->geometry();
    box.resize(90, 90);
    EXPECT_EQ(box.txtMessage->geometry(), before);

    // Offscreen screenshot for a look at the designed box (not a test result).
    frmErrorMessage designed;
    designed.setWindowTitle(QStringLiteral("Arbo Utility Error"));
    designed.setMessage(
        QStringLiteral("Error 53 from [CArboDB.OpenTable]\r\nFile not found: D:\\Data\\SAMPLE$.dbf"));
    designed.show();
    designed.grab().save(QStringLiteral("/tmp/arbou-error-box.png"));
}

// A damaged settings file is told at start-up, once, naming the file and the
// line; a sound one tells nothing.
TEST(SettingsFileWarningTest, NamesTheFileAndTheLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray previous = qgetenv("ARBOU_REGISTRY_DIR");
    qputenv("ARBOU_REGISTRY_DIR", dir.path().toUtf8());
    const QString path = dir.filePath(QStringLiteral("registry-hkcu.txt"));
    auto writeHive = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    FakeQuestions questions;
    writeHive("ArbouRegistry 1\n[Software] \n\"v\" = dword:0000000c \n");
    EXPECT_FALSE(Module1::ShowSettingsFileWarning(questions));
    EXPECT_TRUE(questions.asked.isEmpty());

    writeHive("ArbouRegistry 1\n[Software]\n\"v\"=dword:12\n");
    EXPECT_TRUE(Module1::ShowSettingsFileWarning(questions));
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.titles.at(0), QStringLiteral("Arbo Utility"));
    EXPECT_TRUE(questions.asked.at(0).contains(QDir::toNativeSeparators(path) + QStringLiteral(", line 3: ")))
        << qPrintable(questions.asked.at(0));
    qputenv("ARBOU_REGISTRY_DIR", previous);
}

TEST(InputBoxTest, EnterReturnsTypedTextEscCancels)
{
    bool cancelled = false;
    WhenModal([](QWidget* modal) {
        auto* box = qobject_cast<frmInputBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Rename"));
        EXPECT_EQ(box->Prompt(), QStringLiteral("New name:"));
        EXPECT_EQ(box->Text1->selectedText(), QStringLiteral("old")); // default shown fully selected
        SendText(box->Text1, QStringLiteral("new"));
        SendKey(box->Text1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
    EXPECT_EQ(Module1::ShowInputBox(QStringLiteral("New name:"), QStringLiteral("Rename"), cancelled, nullptr,
                                    QStringLiteral("old")),
              QStringLiteral("new"));
    EXPECT_FALSE(cancelled);

    cancelled = false;
    WhenModal([](QWidget* modal) {
        auto* box = qobject_cast<frmInputBox*>(modal);
        ASSERT_NE(box, nullptr);
        SendText(box->Text1, QStringLiteral("typed"));
        SendKey(box->Text1, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    });
    EXPECT_EQ(Module1::ShowInputBox(QStringLiteral("p"), QStringLiteral("c"), cancelled, nullptr), QString());
    EXPECT_TRUE(cancelled);

    // After OK, cancelled keeps what the caller had.
    cancelled = true;
    WhenModal([](QWidget* modal) { qobject_cast<frmInputBox*>(modal)->cmdOK->click(); });
    Module1::ShowInputBox(QStringLiteral("p"), QStringLiteral("c"), cancelled, nullptr, QStringLiteral("x"));
    EXPECT_TRUE(cancelled);
}

TEST(InputBoxTest, CaretAndSelectAll)
{
    frmInputBox box;
    box.setInputText(QString());
    EXPECT_EQ(box.Text1->cursorPosition(), 0);
    EXPECT_FALSE(box.Text1->hasSelectedText());

    box.show();
    box.setInputText(QStringLiteral("abc"));
    box.Text1->setCursorPosition(1);
    SendKey(box.Text1, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(box.Text1->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(box.InputText(), QStringLiteral("abc"));
}

TEST(InputBoxTest, MovesToGivenTwips)
{
    QPoint where;
    bool cancelled = false;
    WhenModal([&](QWidget* modal) {
        where = modal->pos();
        qobject_cast<frmInputBox*>(modal)->cmdOK->click();
    });
    Module1::ShowInputBox(QStringLiteral("p"), QStringLiteral("c"), cancelled, nullptr, QString(), 1500,
                          3000);
    EXPECT_EQ(where, QPoint(100, 200)); // 15 twips per pixel at 96 dpi
}

} // namespace
