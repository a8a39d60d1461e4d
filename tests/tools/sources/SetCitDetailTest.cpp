#include "tools/sources/frmSetCitDetail.h"

#include "loaders/CArboCitationLoader.h"
#include "tests/settings/windows/ModalDriver.h"
#include "tests/tools/sources/CitationToolsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace CitationToolsFixture;

namespace
{

// A current-side text per box (the sureties hold one character).
QString oldText(int box)
{
    return box >= 3 && box <= 7 ? QString::number(box) : QStringLiteral("old %1").arg(box);
}

class SetCitDetailTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    std::unique_ptr<frmSetCitDetail> dialog;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(project(true)));
        auto citations = std::make_shared<CArboCitationLoader>();
        citations->OpenTable(w.Project());
        dialog = std::make_unique<frmSetCitDetail>();
        dialog->setCitationLoader(citations);
    }
    QLineEdit* newSource() const
    {
        return qobject_cast<QLineEdit*>(dialog->txtNew[ISetCitDetail::kSourceBox]);
    }

    // Shows the dialog, lets `user` work it and returns its result.
    qint16 show(std::function<void()> user)
    {
        WhenModal([&](QWidget*) { user(); });
        dialog->ShowModal();
        EXPECT_FALSE(dialog->isVisible());
        return dialog->Result();
    }
};

TEST_F(SetCitDetailTest, SourceNumberIsCheckedAsItChanges)
{
    QPushButton* save = dialog->cmdSave;
    QLabel* label = dialog->lblSource[1];
    // Set by the caller, with and without a change of text.
    dialog->setNewPartValue(8, QStringLiteral("102"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Bible"));
    dialog->setNewPartValue(8, QStringLiteral("999"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Bible")) << "a number without a source keeps the label";
    dialog->setNewPartValue(8, QStringLiteral("101"));
    dialog->setNewPartValue(8, QStringLiteral("101"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Deaths"));
    // A source of another data set is none of this one's.
    dialog->setNewPartValue(8, QStringLiteral("103"));
    EXPECT_FALSE(save->isEnabled());

    // Typed: a letter disables, a valid number enables again.
    newSource()->clear();
    QTest::keyClicks(newSource(), QStringLiteral("10"));
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(newSource(), QStringLiteral("2"));
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClicks(newSource(), QStringLiteral("x"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("Bible"));

    // The other boxes change nothing.
    QTest::keyClicks(dialog->txtNew[0], QStringLiteral("p. 4"));
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(SetCitDetailTest, OnlyTheThreeButtonsEndItAndTheBoxesKeepTheirText)
{
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Citation Values"));
    EXPECT_TRUE(dialog->cmdSave->isDefault());
    for (int i = 0; i < ISetCitDetail::kBoxes; ++i) {
        dialog->setOldPartValue(i, oldText(i));
        dialog->setNewPartValue(i, i == 8 ? QStringLiteral("101") : QStringLiteral("%1").arg(i));
    }
    dialog->setContext(QStringLiteral("Event: Birth"));

    // Escape and a close request leave it open; Enter is "&Save and Next",
    // which takes the edited text.
    EXPECT_EQ(show([&] {
                  QTest::keyClick(dialog->txtNew[2], Qt::Key_Escape);
                  dialog->close();
                  EXPECT_TRUE(dialog->isVisible());
                  qobject_cast<QPlainTextEdit*>(dialog->txtNew[0])->setPlainText(QStringLiteral("edited"));
                  dialog->txtNew[4]->setFocus();
                  QTest::keyClick(dialog->txtNew[4], Qt::Key_Return);
              }),
              ISetCitDetail::SaveAndNext);
    EXPECT_EQ(dialog->NewPartValue(0), QStringLiteral("edited"));

    // Shown again: every box kept its text; a button leaves the focus on new
    // box 0 for the next showing.
    EXPECT_EQ(show([&] {
                  for (int i = 0; i < ISetCitDetail::kBoxes; ++i)
                      EXPECT_EQ(dialog->OldPartValue(i), oldText(i));
                  EXPECT_EQ(dialog->NewPartValue(3), QStringLiteral("3"));
                  EXPECT_EQ(dialog->Context(), QStringLiteral("Event: Birth"));
                  dialog->cmdSkip->click();
              }),
              ISetCitDetail::Skip);
    EXPECT_EQ(dialog->focusWidget(), dialog->txtNew[0]);
    EXPECT_EQ(show([&] { dialog->cmdStop->click(); }), ISetCitDetail::Stop);

    // Sureties take one character; the current side is read-only.
    QTest::keyClicks(dialog->txtNew[5], QStringLiteral("23"));
    EXPECT_EQ(dialog->NewPartValue(5), QStringLiteral("5"));
    dialog->setNewPartValue(5, QString());
    QTest::keyClicks(dialog->txtNew[5], QStringLiteral("23"));
    EXPECT_EQ(dialog->NewPartValue(5), QStringLiteral("2"));
    QTest::keyClicks(dialog->txtOld[5], QStringLiteral("9"));
    EXPECT_EQ(dialog->OldPartValue(5), QStringLiteral("5"));
}

TEST_F(SetCitDetailTest, CtrlASelectsTheWholeTextOfATextBox)
{
    dialog->setOldPartValue(0, QStringLiteral("page 12\nline 4"));
    dialog->setNewPartValue(8, QStringLiteral("101"));
    dialog->setContext(QStringLiteral("Event: Death"));
    show([&] {
        auto* detail = qobject_cast<QPlainTextEdit*>(dialog->txtOld[0]);
        detail->setFocus();
        QTest::keyClick(detail, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(detail->textCursor().selectedText(),
                  QStringLiteral("page 12") + QChar::ParagraphSeparator + QStringLiteral("line 4"));
        newSource()->setFocus();
        newSource()->setCursorPosition(1);
        QTest::keyClick(newSource(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(newSource()->selectedText(), QStringLiteral("101"));
        // Outside a text box nothing happens, and the dialog stays.
        dialog->cmdSkip->setFocus();
        QTest::keyClick(dialog->cmdSkip, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(dialog->isVisible());
        dialog->cmdStop->click();
    });
    EXPECT_EQ(dialog->Result(), ISetCitDetail::Stop);
}

} // namespace
