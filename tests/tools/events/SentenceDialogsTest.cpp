/*
 * Drives the import dialog and the add-role dialog through their modal loops, then the whole
 * import from the panel. For the dialogs, an answer is queued first and runs once ShowModal has
 * started its loop; the outcome is then read from the dialog's public fields, which remain after
 * it closes. For the panel run, the dialog factory is replaced by one whose dialog answers itself
 * without a loop. That factory and the remembered sentence file name are shared state, so the test
 * sets them up and puts the factory back.
 */
#include "tools/events/SentenceDialogs.h"
#include "tools/events/CImportSentences.h"
#include "tools/events/SentenceTools.h"
#include "tools/events/frmImport.h"
#include "tools/events/frmRenameRole.h"

#include "core/ArbouError.h"
#include "tests/support/FakeWindow.h"
#include "tests/tools/events/SentenceTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace SentenceTest;

namespace
{

QStringList items(const QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

// Runs `answer` on the dialog once its modal loop runs.
void whenShown(QDialog& dialog, std::function<void()> answer)
{
    // Must be queued before ShowModal, which blocks until the dialog closes. The zero timer fires
    // only once an event loop runs. An answer that does not close the dialog would leave the test
    // waiting for good.
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
        EXPECT_TRUE(dialog.isVisible());
        answer();
    });
}

void pressEscape(QWidget& widget)
{
    // Sent straight to the widget, so it needs neither keyboard focus nor an active window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

class SentenceDialogsTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // The dialog reports errors through the callback given to it in import() instead of throwing
    // them; they collect here.
    std::vector<ArbouError> errors;

    // Each call overwrites the same file. The QFile closes on return, so the bytes are on disk
    // before the path is used.
    QString file(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("s.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    std::unique_ptr<frmImport> import()
    {
        // The empty name among the known languages is deliberate input: the destination list has
        // to leave it out.
        return std::make_unique<frmImport>(nullptr, QStringList{"ENGLISH", "FRENCH", "", "DUTCH"},
                                           [this](const ArbouError& e) { errors.push_back(e); });
    }
};

TEST_F(SentenceDialogsTest, ImportOffersTheFilesLanguagesAndImportsOnlyWithBothChosen)
{
    const QString path = file("* c\r\n0\tfirst\r\n1\t1\tBirth\t[L=FRENCH]a[L=german]b\r\n"
                              "0\tC:\\Src\\Src_.arbo\r\n2\t4\tDeath\t[L=GERMAN]c[L=ENGLISH]d\r\n");
    auto dialog = import();
    dialog->SetFile(path);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dialog->windowTitle(), "Import Language");
    EXPECT_EQ(dialog->txtInfo[0]->text(), path);
    EXPECT_TRUE(dialog->txtInfo[0]->isReadOnly());
    EXPECT_EQ(dialog->txtInfo[1]->text(), "C:\\Src\\Src_.arbo");
    // Languages come in the order the file first names them. "german" and "GERMAN" count as one
    // and keep the spelling met first.
    EXPECT_EQ(items(dialog->cmbSrcLang),
              (QStringList{"<Choose language to import>", "FRENCH", "german", "ENGLISH"}));
    EXPECT_EQ(items(dialog->cmbDstLang),
              (QStringList{"<Choose language to modify or create>", "ENGLISH", "FRENCH", "DUTCH"}));
    EXPECT_TRUE(dialog->chkProcessTagPrompt->isChecked());
    EXPECT_FALSE(dialog->cmdImport->isEnabled());

    whenShown(*dialog, [&] {
        // Position 0 is the prompt, so 2 is "german" in the source list and 3 is "DUTCH" in the
        // destination list. Import becomes available only with the second choice.
        dialog->cmbSrcLang->setCurrentIndex(2);
        EXPECT_FALSE(dialog->cmdImport->isEnabled());
        dialog->cmbDstLang->setCurrentIndex(3);
        EXPECT_TRUE(dialog->cmdImport->isEnabled());
        dialog->chkProcessTagPrompt->click();
        dialog->cmdImport->click();
    });
    dialog->ShowModal();
    EXPECT_EQ(dialog->Result, 1);
    EXPECT_EQ(dialog->SrcLanguage, "german");
    EXPECT_EQ(dialog->DstLanguage, "DUTCH");
    EXPECT_FALSE(dialog->chkProcessTagPrompt->isChecked());
}

TEST_F(SentenceDialogsTest, CancelAndEscapeAnswerTwo)
{
    auto dialog = import();
    dialog->SetFile(file("1\t1\tBirth\t[L=FRENCH]a\r\n"));
    whenShown(*dialog, [&] { dialog->cmdCancel->click(); });
    dialog->ShowModal();
    EXPECT_EQ(dialog->Result, 2);
    // The same dialog is shown a second time, so it has to be usable again after a cancelled run.
    whenShown(*dialog, [&] { pressEscape(*dialog); });
    dialog->ShowModal();
    EXPECT_EQ(dialog->Result, 2);
}

// The scan's errors are shown; the FROM list then stays empty and Import
// cannot be pressed. Line counts include comments and empty lines.
TEST_F(SentenceDialogsTest, ABadFileIsReportedWithItsLineAndOffersNothing)
{
    struct Case {
        QByteArray text;
        int number;
        const char* description;
    };
    // The first file fails at its third line because the comment and the empty line are counted.
    // In the second, the valid first line names FRENCH, yet nothing from it is offered. 40000 is
    // above 32767, the top of a signed 16-bit integer.
    const Case cases[] = {
        {"* c\r\n\r\n0\r\n", 1, "Bad File Format: 3"},
        {"1\t1\tBirth\t[L=FRENCH]a\r\nx\t1\r\n", 13, "Type mismatch in line 2"},
        {"40000\t1\tBirth\t[L=FRENCH]a\r\n", 6, "Overflow in line 1"},
    };
    for (const Case& c : cases) {
        errors.clear();
        auto dialog = import();
        dialog->SetFile(file(c.text));
        // Stops the test here when nothing was reported, since front() on an empty vector is
        // undefined.
        ASSERT_EQ(errors.size(), 1u) << c.description;
        EXPECT_EQ(errors.front().number(), c.number);
        EXPECT_EQ(errors.front().source(), "Sentence Import");
        EXPECT_EQ(errors.front().description(), c.description);
        // The list lacks even its prompt, so choosing a destination cannot enable Import.
        EXPECT_EQ(dialog->cmbSrcLang->count(), 0);
        dialog->cmbDstLang->setCurrentIndex(1);
        EXPECT_FALSE(dialog->cmdImport->isEnabled());
    }
}

TEST_F(SentenceDialogsTest, AddRoleAnswersAddUnderAChosenNameSkipOrClose)
{
    frmRenameRole dialog(nullptr);
    // The missing role comes first and is preselected, so pressing Enter adds it under its own
    // name.
    dialog.SetRoles(QStringLiteral("Birth"), {QStringLiteral("Doctor"), QStringLiteral("Principal")});
    EXPECT_EQ(dialog.windowTitle(), "Add Role");
    EXPECT_EQ(
        dialog.lblMessage->text(),
        "The import file includes  the role \"Doctor\" which does not exist in the Birth definition in "
        "the database.\r\n\r\nYou may add the role using that name, or the name of an existing role, or "
        "skip the new role.");
    EXPECT_EQ(items(dialog.cmbRoleNames), (QStringList{"Doctor", "Principal"}));
    EXPECT_EQ(dialog.cmbRoleNames->currentIndex(), 0);
    EXPECT_TRUE(dialog.cmdAddRole->isDefault());

    struct Case {
        std::function<void()> answer;
        int result;
        const char* name;
    };
    // The cases share one dialog and run in this order. The first relies on the preselected entry;
    // the later ones follow a run that returned "Principal" and must still give an empty name, so
    // an earlier answer may not linger.
    const Case cases[] = {
        {[&] { dialog.cmdAddRole->click(); }, 1, "Doctor"},
        {[&] { dialog.cmbRoleNames->setCurrentIndex(1), dialog.cmdAddRole->click(); }, 1, "Principal"},
        {[&] { dialog.Command1->click(); }, 2, ""},
        {[&] { pressEscape(dialog); }, 2, ""},
        {[&] { dialog.close(); }, 2, ""},
    };
    for (const Case& c : cases) {
        whenShown(dialog, c.answer);
        dialog.ShowModal();
        EXPECT_EQ(dialog.Result, c.result);
        EXPECT_EQ(dialog.RoleName, QString::fromLatin1(c.name));
    }
}

// The top procedure: the file question offers the last sentence file; a
// cancelled file question does nothing, a cancelled dialog writes no log,
// and the language lists are refilled after the dialog either way.
TEST(ImportSentencesPanelTest, FileQuestionDialogAndRun)
{
    OwnRegistry registry;
    FakeWindow w;
    ASSERT_TRUE(w.open(QStringLiteral("prefix: P\nversion: 8.0\ndataset: 1 = Main\nstandard: no\n[t]\n"
                                      "Admin=1 | ETypeName=Birth | TSentence=[L=ENGLISH][R=Principal]b\n")));
    w.knownLanguages = {QStringLiteral("ENGLISH"), QStringLiteral("FRENCH")};
    const QString path = w.folder() + QStringLiteral("/in.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The project has only an English sentence for Birth, so importing this line has to create
        // the French section and its Principal role.
        f.write("1\t1\tBirth\t[L=FRENCH][R=Principal]Ne.\r\n");
    }
    int shownDialogs = 0;
    // The factory below holds this by reference and reads it when the dialog is answered, so
    // setting it later turns the same answer from Cancel into Import.
    bool import = false;
    // Answers at once inside ShowModal, so no event loop runs and the dialog need not be visible.
    struct Answering : frmImport {
        using frmImport::frmImport;
        std::function<void(frmImport&)> answer;
        void ShowModal() override { answer(*this); }
    };
    SentenceDialogs::MakeImport() = [&](QWidget* owner, const QStringList& known,
                                        std::function<void(const ArbouError&)> showError) {
        auto dialog = std::make_unique<Answering>(owner, known, std::move(showError));
        dialog->answer = [&](frmImport& d) {
            ++shownDialogs;
            // Both positions mean FRENCH: 1 follows the prompt in the file's list, 2 follows the
            // prompt and ENGLISH in the known list.
            d.cmbSrcLang->setCurrentIndex(1);
            d.cmbDstLang->setCurrentIndex(2);
            d.chkProcessTagPrompt->setChecked(false);
            (import ? d.cmdImport : d.cmdCancel)->click();
        };
        return dialog;
    };
    // The name is kept between runs of the tool. Cleared, it makes the first question offer the
    // default "sentence.txt".
    SentenceTools::SentenceFileName().clear();

    // An empty name is the answer of a cancelled file question.
    w.questions.openNames = {QString()};
    CImportSentences::RunFromPanel(w);
    EXPECT_EQ(w.questions.titles.value(0), "Sentence file?|Text Files|*.txt;*.txt|sentence.txt");
    EXPECT_EQ(shownDialogs, 0);
    EXPECT_FALSE(w.shown.contains("languages"));

    w.questions.openNames = {path};
    CImportSentences::RunFromPanel(w);
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_TRUE(w.logText.isEmpty());
    // One refill in total: the cancelled question added none, and the cancelled dialog added this
    // one.
    EXPECT_EQ(w.shown, QStringList{"languages"});

    import = true;
    w.questions.openNames = {path};
    CImportSentences::RunFromPanel(w);
    // The third question offers the path chosen in the second run, so the name is remembered even
    // though that run's dialog was cancelled.
    EXPECT_EQ(w.questions.titles.value(2), "Sentence file?|Text Files|*.txt;*.txt|" + path);
    EXPECT_TRUE(w.logText.contains("  From Language: FRENCH\r\n  To Language: FRENCH\r\n"));
    EXPECT_TRUE(w.logText.contains("* Role=Principal added to FRENCH section")) << w.logText.toStdString();
    EXPECT_EQ(w.shown.last(), "languages");
    // The factory set above refers to locals of this test and must not stay in place after it
    // returns.
    SentenceDialogs::Reset();
}

} // namespace
