#include "settings/windows/CYesNo.h"
#include "settings/windows/frmYesNo.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/settings/windows/ModalDriver.h"

#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{

TEST(CYesNoTest, PlainAnswersAskEveryTime)
{
    FakeQuestions questions;
    questions.answers = {IUserQuestions::ButtonYes, IUserQuestions::ButtonNo};
    CYesNo yesNo(questions);
    EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("First?")), 6);
    EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("Second?")), 7);
    EXPECT_EQ(questions.asked, QStringList({QStringLiteral("First?"), QStringLiteral("Second?")}));
}

TEST(CYesNoTest, ToAllAnswerIsRememberedUntilResetOrANewObject)
{
    FakeQuestions questions;
    questions.answers = {IUserQuestions::ButtonNoToAll, IUserQuestions::ButtonYesToAll,
                         IUserQuestions::ButtonYes, IUserQuestions::ButtonNo};
    {
        CYesNo yesNo(questions);
        EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("q")), 7);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("q")), 7);
        EXPECT_EQ(questions.asked.size(), 1);

        yesNo.Reset();
        EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("q")), 6); // Yes to All
        EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("q")), 6);
        EXPECT_EQ(questions.asked.size(), 2);
    }
    CYesNo nextRun(questions);
    EXPECT_EQ(nextRun.AskYesNo(nullptr, QStringLiteral("q")), 6); // asks again: plain Yes
    EXPECT_EQ(questions.asked.size(), 3);
}

TEST(CYesNoTest, ClosedWithoutAnAnswerGivesZero)
{
    FakeQuestions questions;
    questions.answers = {-1};
    CYesNo yesNo(questions);
    EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("q")), 0);
}

TEST(CYesNoTest, DialogButtonsGiveTheirAnswers)
{
    CYesNo yesNo;
    QString caption;
    QString message;
    bool readOnly = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmYesNo*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        message = dialog->txtMessage->toPlainText();
        readOnly = dialog->txtMessage->isReadOnly();
        EXPECT_EQ(dialog->cmds[1]->text(), QStringLiteral("Yes to &All"));
        EXPECT_EQ(dialog->cmds[3]->text(), QStringLiteral("No to All"));
        dialog->cmds[1]->click();
    });
    EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("Add the marriage?")), 6);
    EXPECT_EQ(caption, QStringLiteral("Confirm"));
    EXPECT_EQ(message, QStringLiteral("Add the marriage?"));
    EXPECT_TRUE(readOnly);
    // Remembered: no dialog this time (none is answered, so one would hang).
    EXPECT_EQ(yesNo.AskYesNo(nullptr, QStringLiteral("Again?")), 6);

    CYesNo other;
    WhenModal([](QWidget* modal) { qobject_cast<frmYesNo*>(modal)->cmds[2]->click(); });
    EXPECT_EQ(other.AskYesNo(nullptr, QStringLiteral("No?")), 7);
}

} // namespace
