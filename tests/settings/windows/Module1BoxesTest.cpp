#include "settings/windows/Module1Boxes.h"
#include "core/ArbouError.h"
#include "core/Module1.h"
#include "settings/windows/frmErrorMessage.h"
#include "settings/windows/frmInputBox.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QApplication>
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

#include <functional>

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

// Runs the check once at the desktop's normal font and once at 14 pt, with a
// screenshot of what it built in a temporary folder.
void atNormalAndLargeFont(const std::function<QWidget*(int pointSize)>& check)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QFont normal = QApplication::font();
    for (const int pointSize : {0, 14}) {
        if (pointSize) {
            QFont large = normal;
            large.setPointSize(pointSize);
            QApplication::setFont(large);
        }
        QWidget* shown = check(pointSize);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->grab().save(
            dir.filePath(QStringLiteral("%1-%2pt.png").arg(shown->objectName()).arg(pointSize))));
        QApplication::setFont(normal);
    }
}

// A button shows its whole caption: it is at least as large as its size hint,
// which is wider than the caption in the button's font.
void expectWholeCaption(const QPushButton* button)
{
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    EXPECT_GE(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(caption))
        << caption.toStdString();
    EXPECT_GE(button->width(), button->sizeHint().width()) << caption.toStdString();
    EXPECT_GE(button->height(), button->sizeHint().height()) << caption.toStdString();
}

TEST(ErrorBoxTest, LayoutFollowsTheFontInUse)
{
    QSize normalSize;
    frmErrorMessage* boxes[2] = {};
    atNormalAndLargeFont([&](int pointSize) -> QWidget* {
        auto* box = new frmErrorMessage;
        boxes[pointSize ? 1 : 0] = box;
        box->setObjectName(QStringLiteral("error-box"));
        box->setWindowTitle(QStringLiteral("Arbo Utility Error"));
        box->setMessage(
            QStringLiteral("Error 53 from [CArboDB.OpenTable]\r\nFile not found: D:\\Data\\SAMPLE$.dbf"));
        box->show();

        // The message in the user's font.
        EXPECT_EQ(box->txtMessage->font(), QApplication::font());
        expectWholeCaption(box->cmdOK);
        expectWholeCaption(box->cmdCopyText);

        // The designed arrangement: OK under the text's left edge, Copy under
        // its right edge, both above the status bar with the 5 pixel margin.
        const int m = 5;
        const QRect text = box->txtMessage->geometry();
        EXPECT_EQ(box->cmdOK->x(), text.x());
        EXPECT_EQ(text.right() + 1, box->width() - m);
        EXPECT_EQ(box->cmdCopyText->geometry().right() + 1, box->width() - m);
        EXPECT_EQ(box->cmdOK->y(), box->height() - m - box->StatusBar1->height() - box->cmdOK->height());
        EXPECT_EQ(box->cmdCopyText->y(), box->cmdOK->y());
        EXPECT_EQ(text.bottom() + 1, box->cmdOK->y() - m);
        EXPECT_GT(box->cmdCopyText->x(), box->cmdOK->geometry().right());
        EXPECT_EQ(box->StatusBar1->geometry().bottom() + 1, box->height());
        EXPECT_LE(box->imgIcon->geometry().right(), text.left());
        if (pointSize == 0) {
            normalSize = box->size();
            // At the design's font the box keeps about its designed size
            // (5970 x 3060 twips inside).
            EXPECT_NEAR(box->width(), 398, 40);
            EXPECT_NEAR(box->height(), 204, 40);
        } else {
            EXPECT_GT(box->width(), normalSize.width());
            EXPECT_GT(box->height(), normalSize.height());
        }
        return box;
    });
    delete boxes[0];
    delete boxes[1];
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

TEST(InputBoxTest, LayoutFollowsTheFontInUse)
{
    frmInputBox* boxes[2] = {};
    atNormalAndLargeFont([&](int pointSize) -> QWidget* {
        auto* box = new frmInputBox;
        boxes[pointSize ? 1 : 0] = box;
        box->setObjectName(QStringLiteral("input-box"));
        box->setWindowTitle(QStringLiteral("Rename"));
        box->setPrompt(QStringLiteral("New name for the data set 'Sample' (up to 40 characters):"));
        box->setInputText(QStringLiteral("Sample"));
        box->show();

        EXPECT_EQ(box->lblPrompt->font(), QApplication::font());
        expectWholeCaption(box->cmdOK);
        expectWholeCaption(box->cmdCancel);
        // The prompt with the buttons stacked at its right, the answer below
        // both across the width.
        const QRect prompt = box->lblPrompt->geometry();
        const QRect answer = box->Text1->geometry();
        EXPECT_GT(box->cmdOK->x(), prompt.right());
        EXPECT_EQ(box->cmdCancel->x(), box->cmdOK->x());
        EXPECT_GT(box->cmdCancel->y(), box->cmdOK->geometry().bottom());
        EXPECT_GT(answer.y(), std::max(prompt.bottom(), box->cmdCancel->geometry().bottom()));
        EXPECT_LE(answer.x(), prompt.x());
        EXPECT_GE(answer.right(), box->cmdOK->geometry().right());
        EXPECT_LE(answer.bottom(), box->height());
        EXPECT_GE(answer.height(), box->Text1->sizeHint().height());
        if (pointSize == 0) {
            EXPECT_NEAR(box->width(), 417, 40); // 6255 x 1740 twips inside
            EXPECT_NEAR(box->height(), 116, 40);
        }
        return box;
    });
    EXPECT_GT(boxes[1]->width(), boxes[0]->width());
    delete boxes[0];
    delete boxes[1];
}

} // namespace
