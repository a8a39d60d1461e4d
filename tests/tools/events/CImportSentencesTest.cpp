/*
 * Imports sentence files into small projects built from text and checks the log, the tag type
 * memos and the language file autostart.lng. The fixture puts a scripted dialog in place of the
 * Add Role window, so each unknown role takes the next answer from a queue, while the update
 * questions are answered through the window's own list. The tests cover a full import, the same
 * import under Log Only, the answers that hold for all, a malformed line, and a round trip through
 * CExportSentences. Answers have to be queued before ReadFile is called, which uses them as it
 * goes through the lines.
 */
#include "tools/events/CImportSentences.h"

#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/tools/events/SentenceTestSupport.h"
#include "tools/events/CExportSentences.h"
#include "tools/events/SentenceDialogs.h"
#include "tools/events/frmImport.h"
#include "tools/events/frmRenameRole.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <deque>

#include <gtest/gtest.h>

using namespace SentenceTest;

namespace
{

// The Add Role dialog answering from a script: a role name to add it
// under, "" to press "Do Not Add Role", "close" to close the window.
struct RoleScript {
    // Taken from the front, one for each dialog shown; messages and lists grow by one entry at the
    // same time, so equal indexes belong to the same dialog.
    std::deque<QString> answers;
    QStringList messages;
    QStringList lists;
};

// Stands in for the modal dialog without waiting for a user: ShowModal shows the real window,
// notes what it offers, presses the real button and returns. The script is held by reference and
// has to outlive the dialog.
class ScriptedRenameRole : public frmRenameRole
{
  public:
    ScriptedRenameRole(QWidget* owner, RoleScript& script) : frmRenameRole(owner), m_script(script) {}
    void ShowModal() override
    {
        // Set before the script acts, so that they cannot overwrite what a button's handler
        // stores.
        Result = 2;
        RoleName.clear();
        show();
        // Read after show() and before the answer, so the script keeps what a user would have seen
        // when deciding.
        m_script.messages << lblMessage->text();
        QStringList items;
        for (int i = 0; i < cmbRoleNames->count(); ++i)
            items << cmbRoleNames->itemText(i);
        m_script.lists << items.join(QLatin1Char(','));
        // An empty queue counts as "close", so a dialog the test did not expect still returns, and
        // shows up as an extra entry in the lists.
        const QString answer = m_script.answers.empty() ? QStringLiteral("close") : m_script.answers.front();
        if (!m_script.answers.empty())
            m_script.answers.pop_front();
        if (answer == QLatin1String("close")) {
            close();
        } else if (answer.isEmpty()) {
            Command1->click();
        } else {
            // The answer has to match an entry of the list; otherwise findText gives -1 and the
            // box is left with no selection when the button is pressed.
            cmbRoleNames->setCurrentIndex(cmbRoleNames->findText(answer));
            cmdAddRole->click();
        }
        hide();
    }

  private:
    RoleScript& m_script;
};

// The target project: Birth and Death in English (Death also in German),
// Birthday whose name starts like Birth, Census.
const char* const kProject = R"(prefix: Imp
version: 8.0
dataset: 1 = Main
standard: no
install: v8
languages: GERMAN
[t]
ETypeNum=1 | Admin=1 | ETypeName=Birth | TSentence=[L=ENGLISH][R=Principal][P] was born.[R=Witness][W] saw it.
ETypeNum=2 | Admin=4 | ETypeName=Death | TSentence=[L=ENGLISH][R=Principal][P] died.[L=GERMAN][R=Principal][P] starb.[R=Nurse]Pflege.
ETypeNum=3 | Admin=10 | ETypeName=Birthday | TSentence=[L=ENGLISH]party
ETypeNum=4 | Admin=10 | ETypeName=Census | TSentence=[L=ENGLISH][R=Principal]counted
)";

// Comments, a header, a line below 1, each outcome of a tag type line.
const char* const kFile =
    "* made for the test\r\n"
    "0\tC:\\Old\\Src_.arbo\r\n"
    "\r\n"
    "-1\tanything\r\n"
    "1\t1\tBirth               \t[L=FRENCH][R=Principal][P] est ne.[R=Witness][W] l'a vu.\r\n"
    "5\t1\tBirt\t[L=FRENCH]x\r\n"
    "6\t1\tBirthday\t[L=FRENCH]x\r\n"
    "2\t4\tdeath\t[L=FRENCH][R=Principal][P] est mort.[R=Doctor]Medecin.[R=Nurse]Soin."
    "[R=Priest]Pretre.[R=Maid]Bonne.\r\n"
    "4\t10\tCensus\t[L=GERMAN][R=Principal]gezaehlt\r\n";

class CImportSentencesTest : public ::testing::Test
{
  protected:
    // Declared before the window, so it exists when the window is made and is destroyed after it.
    // The tests that make a second window keep the same order.
    OwnRegistry registry;
    FakeWindow w;
    RoleScript roles;
    QString file;
    CImportSentences::Options options;

    // Leaves each test with the project open, kFile written beside its tables, and options that
    // import FRENCH as FRENCH without prompting. A test that needs other lines calls write again,
    // which replaces the whole file.
    void SetUp() override
    {
        ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
        file = w.folder() + QStringLiteral("/sentence.txt");
        write(kFile);
        options = {file, QStringLiteral("FRENCH"), QStringLiteral("FRENCH"), false};
        // The factory is shared by the whole program, so it also serves a second window opened in
        // a test. It captures this fixture and hands out dialogs that refer to its roles.
        SentenceDialogs::MakeRenameRole() = [this](QWidget* owner) {
            return std::make_unique<ScriptedRenameRole>(owner, roles);
        };
    }
    // Without the reset the factory would go on pointing at a destroyed fixture.
    void TearDown() override { SentenceDialogs::Reset(); }

    // Returns nothing because ASSERT_TRUE can only be used in a void function. The file is closed
    // when f goes out of scope, so the bytes are on disk before an import reads them.
    void write(const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // One memo for each tag type in record order, so index 0 is Birth and index 3 is Census.
    QStringList tagMemos() const { return memos(w.folder() + QStringLiteral("/Impt.dbf"), "TSentence"); }
    // Takes the part of the log between the column heading and "Finished". The lines above the
    // heading are left out, which lets runs on different folders and files be compared.
    QStringList walk() const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(QStringLiteral("#\tAdmin\tName")) + 1);
        return lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
    }
    QString lng() const
    {
        return ProjectBuilder::installFolder(w.folder()) + QStringLiteral("/autostart.lng");
    }
};

TEST_F(CImportSentencesTest, UpdatesAddsAndAsksForRolesTagTypeByTagType)
{
    // Doctor under the existing Principal, Nurse under its own name, Priest
    // skipped, Maid's window closed.
    roles.answers = {QStringLiteral("Principal"), QStringLiteral("Nurse"), QString(),
                     QStringLiteral("close")};
    CImportSentences tool(w);
    tool.ReadFile(options);
    EXPECT_TRUE(w.errors.empty()) << w.shown.join(QLatin1Char('\n')).toStdString();

    // Tag types are found by name and group, not by the number in the first column. "Birth"
    // matches despite its trailing blanks and "death" despite its case, but "Birt" does not match
    // Birth or Birthday. Birthday is found and then refused, as the file gives group 1 and the
    // project 10. Census offers only GERMAN, so there is nothing to take for FRENCH.
    EXPECT_EQ(text(walk()), text({"* made for the test",
                                  "",
                                  "0\tC:\\Old\\Src_.arbo",
                                  "",
                                  "",
                                  "",
                                  "-1\tanything",
                                  "",
                                  "1\t1\tBirth               \t ...",
                                  "* Adding FRENCH to Birth",
                                  "* Role=Principal added to FRENCH section",
                                  "* Role=Witness added to FRENCH section",
                                  "",
                                  "5\t1\tBirt\t ...",
                                  "* \"Birt\" does not exist in this database.",
                                  "* The sentence(s) were not imported.",
                                  "",
                                  "6\t1\tBirthday\t ...",
                                  "* Birthday is not in the same group in this database.",
                                  "* The sentence(s) were not imported.",
                                  "",
                                  "2\t4\tdeath\t ...",
                                  "* Adding FRENCH to death",
                                  "* Role=Principal added to FRENCH section",
                                  "* Role=Principal (was Doctor)  updated in FRENCH section",
                                  "* Role=Nurse added to all languages in tag",
                                  "* Role=Priest was skipped by user",
                                  "* Role=Maid was skipped by user",
                                  "",
                                  "4\t10\tCensus\t ...",
                                  "* No FRENCH sentence(s) in import file for this tag.",
                                  ""}));
    EXPECT_TRUE(w.changesReported);
    // Birth and Death. The lines for Birt, Birthday and Census are logged but change nothing.
    EXPECT_EQ(tool.TagTypesChanged, 2);
    // Nurse, once added to every block, is offered for the later roles.
    EXPECT_EQ(text(roles.lists), text({"Doctor,Principal", "Nurse,Principal", "Priest,Principal,Nurse",
                                       "Maid,Principal,Nurse"}));
    // The first dialog is for Doctor: Principal and Witness of the Birth line are already roles of
    // that tag type and raise no question. The message uses the file's spelling "death", not the
    // project's "Death".
    EXPECT_EQ(
        roles.messages.value(0),
        "The import file includes  the role \"Doctor\" which does not exist in the death definition in "
        "the database.\r\n\r\nYou may add the role using that name, or the name of an existing role, or "
        "skip the new role.");

    // Read back: the Nurse of the German block keeps its sentence.
    EXPECT_EQ(
        text(tagMemos()),
        text({"[L=ENGLISH][R=Principal][P] was born.[R=Witness][W] saw it."
              "[L=FRENCH][R=Principal][P] est ne.[R=Witness][W] l'a vu.",
              "[L=ENGLISH][R=Principal][P] died.[R=Nurse][L=GERMAN][R=Principal][P] starb.[R=Nurse]Pflege."
              "[L=FRENCH][R=Principal]Medecin.[R=Nurse]Soin.",
              "[L=ENGLISH]party", "[L=ENGLISH][R=Principal]counted"}));
    // FRENCH is not among the installation's languages: announced.
    EXPECT_EQ(fieldsOf(lng()).value(1), "CFRENCH C 240 0");
}

// Runs the import for real on the fixture's project, then under Log Only on a fresh copy of the
// same project. A fresh one is needed because the first run has already added FRENCH to its own.
TEST_F(CImportSentencesTest, LogOnlyLogsTheSameAndWritesNoByte)
{
    roles.answers = {QStringLiteral("Principal"), QStringLiteral("Nurse"), QString(),
                     QStringLiteral("close")};
    CImportSentences(w).ReadFile(options);
    // Kept now, as the comparison with the second run's log comes at the end.
    const QStringList realWalk = walk();

    OwnRegistry other;
    FakeWindow again;
    ASSERT_TRUE(again.open(QString::fromLatin1(kProject)));
    // Copied before the snapshot is taken, so the file is part of both sides of the comparison.
    QFile::copy(file, again.folder() + QStringLiteral("/s.txt"));
    // The first run used up the four answers; without new ones each dialog would be closed and the
    // logs would differ.
    roles.answers = {QStringLiteral("Principal"), QStringLiteral("Nurse"), QString(),
                     QStringLiteral("close")};
    again.logOnly = true;
    const Files before = snapshot(again.folder());
    CImportSentences tool(again);
    tool.ReadFile(
        {again.folder() + QStringLiteral("/s.txt"), options.SrcLanguage, options.DstLanguage, false});
    EXPECT_EQ(snapshot(again.folder()), before);
    QStringList lines = again.logLines();
    lines = lines.mid(lines.indexOf(QStringLiteral("#\tAdmin\tName")) + 1);
    EXPECT_EQ(text(lines.mid(0, lines.indexOf(QStringLiteral("Finished")))), text(realWalk));
    // The count and the report of changes tell what a real run would do, so they are the same
    // although nothing is written.
    EXPECT_EQ(tool.TagTypesChanged, 2);
    EXPECT_TRUE(again.changesReported);
}

// "Yes to All" and "No to All" hold for the rest of the file.
TEST_F(CImportSentencesTest, PromptAnswersToAllHoldForTheRestOfTheFile)
{
    // No line names a role, so the update questions are the only ones an import can raise here.
    write("1\t1\tBirth\t[L=FRENCH]a\r\n2\t4\tDeath\t[L=FRENCH]b\r\n4\t10\tCensus\t[L=FRENCH]c\r\n");
    options.Prompt = true;
    // No holds for Birth alone. No to All answers Death and, without a further question, Census,
    // so two answers serve three lines.
    w.questions.answers = {IUserQuestions::ButtonNo, IUserQuestions::ButtonNoToAll};
    CImportSentences tool(w);
    tool.ReadFile(options);
    EXPECT_EQ(w.questions.asked,
              (QStringList{"Update definition for \"Birth\"?", "Update definition for \"Death\"?"}));
    EXPECT_EQ(walk().filter("User chose"),
              (QStringList{"* User chose to skip \"Birth\".", "* User chose to skip \"Death\".",
                           "* User chose to skip \"Census\"."}));
    EXPECT_EQ(tool.TagTypesChanged, 0);
    EXPECT_FALSE(w.changesReported);

    // The same tool runs again: the earlier No to All must not carry over, and one Yes to All has
    // to be enough for all three lines.
    w.questions.asked.clear();
    w.questions.answers = {IUserQuestions::ButtonYesToAll};
    tool.ReadFile(options);
    // One question; the other is the pending announcement of the first run.
    EXPECT_EQ(w.questions.asked.filter("Update definition").size(), 1);
    // Birth, Death and Census, each now given its FRENCH part.
    EXPECT_EQ(tool.TagTypesChanged, 3);
}

// A line of the wrong shape ends the run; what was written stays, Arbo is
// not told of the language.
TEST_F(CImportSentencesTest, AWrongNumberOfFieldsEndsTheRun)
{
    // The second line has three fields where the others have four: number, group, name and
    // sentences. It stands between two good lines to show what happens before and after it.
    write("1\t1\tBirth\t[L=FRENCH][R=Principal]Ne.\r\n2\t4\tDeath\r\n4\t10\tCensus\t[L=FRENCH]c\r\n");
    CImportSentences tool(w);
    tool.ReadFile(options);
    // An ASSERT, because front() on an empty list of errors would be undefined.
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors.front().description(), "Wrong number of fields");
    EXPECT_TRUE(w.logText.contains("*ERROR* "));
    // Birth was written before the bad line was met and keeps its new sentence; Census comes after
    // it and is never reached.
    EXPECT_TRUE(tagMemos().value(0).endsWith("[L=FRENCH][R=Principal]Ne."));
    EXPECT_EQ(tagMemos().value(3), "[L=ENGLISH][R=Principal]counted");
    EXPECT_FALSE(QFile::exists(lng()));
}

// A file exported from one project and imported into another gives the
// second project the same sentences.
TEST(CImportSentencesRoundTripTest, ExportedSentencesImportIntoAnotherProject)
{
    OwnRegistry registry;
    FakeWindow source;
    // Both tag types have ENGLISH and DUTCH sentences, but only the DUTCH ones are imported below.
    // Their ENGLISH texts differ from the target's, so one carried over by mistake would show in
    // the memos.
    ASSERT_TRUE(source.open(QStringLiteral(
        "prefix: Src\nversion: 4.0d\nstandard: no\n[t]\n"
        "ETypeNum=1 | Admin=1 | ETypeName=Birth | TSentence=[L=ENGLISH][R=Principal]b[L=DUTCH][R=Principal]"
        "[P] werd geboren.[R=Witness][W] zag het.\n"
        "ETypeNum=2 | Admin=4 | ETypeName=Death | TSentence=[L=ENGLISH]d[L=DUTCH][P] stierf.\n")));
    const QString file = source.folder() + QStringLiteral("/s.txt");
    ASSERT_TRUE(CExportSentences(source).Run({file, QString()}));

    FakeWindow target;
    // The numbers are 7 and 8 where the source has 1 and 2; name and group are what agree. Birth
    // has a Witness here because this test installs no scripted dialog, and a role the target
    // lacks would be asked about.
    ASSERT_TRUE(
        target.open(QStringLiteral("prefix: Dst\nversion: 8.0\ndataset: 1 = Main\nstandard: no\n"
                                   "install: v8\n[t]\n"
                                   "ETypeNum=7 | Admin=1 | ETypeName=Birth | "
                                   "TSentence=[L=ENGLISH][R=Principal]x[R=Witness]y\n"
                                   "ETypeNum=8 | Admin=4 | ETypeName=Death | TSentence=[L=ENGLISH]z\n")));
    CImportSentences tool(target);
    tool.ReadFile({file, QStringLiteral("DUTCH"), QStringLiteral("DUTCH"), false});
    EXPECT_TRUE(target.errors.empty());
    EXPECT_EQ(
        text(memos(target.folder() + QStringLiteral("/Dstt.dbf"), "TSentence")),
        text({"[L=ENGLISH][R=Principal]x[R=Witness]y[L=DUTCH][R=Principal][P] werd geboren.[R=Witness][W] "
              "zag het.",
              "[L=ENGLISH]z[L=DUTCH][P] stierf."}));
    // The target's installation learns of the new language: the field is named C followed by the
    // language, as for FRENCH above.
    EXPECT_EQ(
        fieldsOf(ProjectBuilder::installFolder(target.folder()) + QStringLiteral("/autostart.lng")).value(1),
        "CDUTCH C 240 0");
}

} // namespace
