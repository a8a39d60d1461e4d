#include "settings/windows/QtUserQuestions.h"

#include "tests/settings/windows/ModalDriver.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPaintEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Counts the paints it gets.
class PaintCounter : public QWidget
{
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

struct EnterCase {
    bool okIsDefault;
    qint16 answer;
};

TEST(QtUserQuestionsTest, EnterOnAConfirmationPressesItsDefaultButton)
{
    // Cancel for the usual confirmation, so Enter never starts a run; OK
    // for the variant.
    for (const EnterCase c :
         {EnterCase{false, IUserQuestions::Cancel}, EnterCase{true, IUserQuestions::OK}}) {
        SCOPED_TRACE(c.okIsDefault ? "OK default" : "Cancel default");
        PaintCounter owner;
        owner.resize(200, 100);
        owner.show();
        QString title;
        QString defaultText;
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->defaultButton())
                defaultText = box->defaultButton()->text();
            SendKey(modal, Qt::Key_Return);
        });
        QtUserQuestions questions;
        const QString message = QStringLiteral("Click [OK] to go on.");
        const qint16 answer = c.okIsDefault
                                  ? questions.ConfirmDefaultOK(&owner, message, QStringLiteral("Confirm"))
                                  : questions.Confirm(&owner, message, QStringLiteral("Confirm"));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(title, QStringLiteral("Confirm"));
        EXPECT_EQ(defaultText.remove(QLatin1Char('&')),
                  c.okIsDefault ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    }
}

TEST(QtUserQuestionsTest, ErrorWithOKAndCancel)
{
    for (const qint16 answer : {IUserQuestions::OK, IUserQuestions::Cancel}) {
        QWidget owner;
        owner.resize(200, 100);
        owner.show();
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        QString title;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            title = box->windowTitle();
            icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove(QLatin1Char('&'));
            box->button(answer == IUserQuestions::OK ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
        QtUserQuestions questions;
        EXPECT_EQ(questions.ShowErrorOKCancel(&owner, QStringLiteral("Invalid source number: 9"),
                                              QStringLiteral("Arbo Utility")),
                  answer);
        EXPECT_EQ(title, QStringLiteral("Arbo Utility"));
        EXPECT_EQ(icon, QMessageBox::Critical);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Cancel", "OK"}));
    }
}

TEST(QtUserQuestionsTest, TheOwnerIsRepaintedBeforeTheAnswerReturns)
{
    PaintCounter owner;
    owner.resize(200, 100);
    owner.show();
    QApplication::processEvents();
    int paintsBeforeAnswer = -1;
    WhenModal([&](QWidget* modal) {
        // A repaint the closed box leaves pending.
        owner.update();
        paintsBeforeAnswer = owner.paints;
        SendKey(modal, Qt::Key_Escape);
    });
    QtUserQuestions questions;
    EXPECT_EQ(questions.Confirm(&owner, QStringLiteral("Go on?"), QStringLiteral("Confirm")),
              IUserQuestions::Cancel);
    ASSERT_GE(paintsBeforeAnswer, 0);
    EXPECT_GT(owner.paints, paintsBeforeAnswer);
}

// The open question that offers a file name: the name is in the dialog's
// name box, in the folder of the path given; choosing it returns the path.
TEST(QtUserQuestionsTest, AnOpenQuestionOffersItsFileName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sentence.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString offered, title;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        static_cast<QDialog*>(dialog)->accept();
    });
    QtUserQuestions questions;
    const QString chosen = questions.AskOpenFileNamed(nullptr, QStringLiteral("Sentence file?"),
                                                      QStringLiteral("Text Files|*.txt;*.txt"), QStringLiteral("txt"),
                                                      path);
    EXPECT_EQ(title, "Sentence file?");
    EXPECT_EQ(offered, "sentence.txt");
    EXPECT_EQ(chosen, path);
}

} // namespace
