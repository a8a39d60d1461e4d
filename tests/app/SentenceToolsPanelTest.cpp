/*
 * Drives the language rename, the copying of custom sentences and the sentence export and import
 * through their panels, and judges them by the run's log and by the bytes of the project folder.
 * Rename and copy run first with Log Only, which must change no file, and then for real. Each log
 * is taken away as it is read, so the next reading cannot return an old one. The import reads the
 * file the export has just written, through a dialog that answers itself.
 */
#include "tests/app/SamplePanelFixture.h"

#include "tools/events/SentenceDialogs.h"
#include "tools/events/SentenceTools.h"
#include "tools/events/frmImport.h"

#include <QLineEdit>

namespace
{

// The sentence tools from their panels on the sample project, with a fake
// Arbo installation beside it, a tag type and two custom sentences in German.
class SentenceToolsPanelTest : public SamplePanelFixture
{
  protected:
    // With AllFiles even a temporary index left behind counts as a change, so a Log Only run must
    // leave the folder exactly as it was.
    SentenceToolsPanelTest() : SamplePanelFixture(Snapshot::AllFiles) {}

    ProjectDescription description() const override
    {
        // German appears in three places: an event participant, a name and a tag type. A rename
        // reaches all three, while a copy of custom sentences concerns only the first two.
        ProjectDescription description = sampleWith(QStringLiteral(
            "\n[e]\nEPer=1 | GNum=1 | Role=00002 | WSentence=[L=GERMAN][R=Witness]Er sah es.\n"
            "[n]\nNPer=1 | AlType=Name-Std | Given=Johann | Surname=Hartley | "
            "Sentence=[L=GERMAN]Johann.\n"
            "[t]\nAdmin=10 | ETypeName=Census | "
            "TSentence=[L=ENGLISH][R=Principal][P] was counted.[L=GERMAN][R=Principal][P] gezaehlt.\n"));
        description.install = QStringLiteral("v8");
        description.languages = QStringList{QStringLiteral("FRENCH")};
        return description;
    }

    void TearDown() override
    {
        // The dialog factory is shared by the whole process, so a replacement made by one test
        // must not reach the next.
        SentenceDialogs::Reset();
        SamplePanelFixture::TearDown();
    }

    // This hides the base class's control template for calls made in this class; choose() in the
    // base still uses the template.
    QWidget* control(const char* name) const { return window->Frames->Control(QString::fromLatin1(name)); }
    QComboBox* combo(const char* name) const { return qobject_cast<QComboBox*>(control(name)); }
    QString autostart() const { return folder + QStringLiteral("/Arbo Install/autostart.lng"); }
};

TEST_F(SentenceToolsPanelTest, RenameLanguage)
{
    window->ShowToolFrame(25);
    QComboBox* list = combo("cmbRLLanguage");
    auto* name = qobject_cast<QLineEdit*>(control("txtRLNewLanguage"));
    QPushButton* run = window->Frames->RunButton(25);
    EXPECT_EQ(list->itemText(0), "<Choose a language>");
    // Entry 0 is the prompt, so a real language is found at 1 or higher.
    ASSERT_GE(list->findText("GERMAN"), 1);
    EXPECT_FALSE(run->isEnabled());
    list->setCurrentIndex(list->findText("GERMAN"));
    name->setFocus();
    name->insert(QStringLiteral(" dutch"));
    // Trimmed and upper-cased as typed.
    EXPECT_EQ(name->text(), "DUTCH");
    EXPECT_TRUE(run->isEnabled());
    name->setText(QStringLiteral("english"));
    EXPECT_EQ(name->text(), "ENGLISH");
    // ENGLISH is already in use, so it is refused as a new name even when typed in small letters.
    EXPECT_FALSE(run->isEnabled());
    name->setText(QStringLiteral("Dutch"));

    // Taken when the panel is filled in and nothing has run; both runs are compared with this one
    // snapshot.
    const auto before = files();
    window->Frames->chkLogOnly->setChecked(true);
    run->click();
    EXPECT_TRUE(changed(before).isEmpty()) << changed(before).join(',').toStdString();
    const QString logOnly = takeLog();
    EXPECT_TRUE(
        logOnly.contains("Options:\r\n  Old Language: GERMAN\r\n  New Language: DUTCH\r\n\r\n\r\nFinished"))
        << logOnly.toStdString();
    EXPECT_TRUE(logOnly.contains("Event participants=") && logOnly.contains("Names="));

    // The lists were refilled from the languages found at the open.
    EXPECT_EQ(list->currentIndex(), 0);
    // The refill put the list back on its prompt, so the language has to be chosen again. The new
    // name is still in its box and is not typed again.
    EXPECT_FALSE(run->isEnabled());
    list->setCurrentIndex(list->findText("GERMAN"));
    window->Frames->chkLogOnly->setChecked(false);
    run->click();
    const QString real = takeLog();
    // One each for the event participant, the name and the tag type.
    EXPECT_EQ(real.count("... Sentences changed=1"), 3) << real.toStdString();
    // DUTCH is new to the installation, so its language file is written too.
    EXPECT_TRUE(changed(before).contains("Arbo Install/autostart.lng"));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SentenceToolsPanelTest, CopyCustomSentences)
{
    window->ShowToolFrame(22);
    QComboBox* from = combo("cmbCCSSrcLang");
    QComboBox* to = combo("cmbCCSDstLang");
    auto* move = qobject_cast<QCheckBox*>(control("chkCCSMove"));
    QPushButton* run = window->Frames->RunButton(22);
    from->setCurrentIndex(from->findText("ENGLISH"));
    // Moving is not offered while ENGLISH is the source; choosing GERMAN below makes it available.
    EXPECT_FALSE(move->isEnabled());
    EXPECT_FALSE(run->isEnabled());
    from->setCurrentIndex(from->findText("GERMAN"));
    EXPECT_TRUE(move->isEnabled());
    to->setCurrentIndex(to->findText("FRENCH"));
    EXPECT_TRUE(run->isEnabled());
    move->setChecked(true);

    const auto before = files();
    window->Frames->chkLogOnly->setChecked(true);
    run->click();
    EXPECT_TRUE(changed(before).isEmpty()) << changed(before).join(',').toStdString();
    const QString logOnly = takeLog();
    // The log shows the sentences without their leading [L=GERMAN] and [R=Witness] marks, and the
    // Census tag's own German sentence is not listed.
    EXPECT_TRUE(
        logOnly.contains("  Move option: True\r\n\r\nID, Tag Name, Sentence\r\n1, Birth, Er sah es.\r\n"
                         "1, Name-Std, Johann.\r\n"))
        << logOnly.toStdString();

    window->Frames->chkLogOnly->setChecked(false);
    run->click();
    const QString real = takeLog();
    EXPECT_TRUE(real.contains("Event sentences changed=1\r\n")) << real.toStdString();
    EXPECT_TRUE(real.contains("Name sentences changed=1\r\n"));
    // FRENCH is known to the installation: nothing announced.
    EXPECT_FALSE(QFile::exists(autostart()));
}

TEST_F(SentenceToolsPanelTest, ExportThenImportSentences)
{
    window->ShowToolFrame(18);
    QComboBox* language = combo("cmbSRLanguage");
    EXPECT_EQ(language->itemText(0), "<All Languages>");
    language->setCurrentIndex(language->findText("ENGLISH"));
    const QString file = path(QStringLiteral("sentences.txt"));
    // The remembered file name outlives a test, so it is emptied to keep an earlier one out of
    // this run.
    SentenceTools::SentenceFileName().clear();
    const auto before = files();
    questions->saveNames = {file};
    window->Frames->RunButton(18)->click();
    // The exported file lies beside the project folder, not in it, so the snapshot must not
    // change.
    EXPECT_TRUE(changed(before).isEmpty());
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    EXPECT_TRUE(text.startsWith("0\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("\t[L=ENGLISH]"));
    EXPECT_TRUE(takeLog().isEmpty());

    // Import the English sentences back as DUTCH.
    window->ShowToolFrame(21);
    // Stands in for the modal dialog, which would wait for a user: ShowModal makes the choices and
    // presses Import itself.
    struct Answering : frmImport {
        using frmImport::frmImport;
        void ShowModal() override
        {
            cmbSrcLang->setCurrentIndex(cmbSrcLang->findText("ENGLISH"));
            cmbDstLang->setCurrentIndex(cmbDstLang->count() > 1 ? 1 : 0);
            chkProcessTagPrompt->setChecked(false);
            cmdImport->click();
        }
    };
    // Must be in place before the run button is pressed, since the tool gets its dialog from this
    // factory.
    SentenceDialogs::MakeImport() = [](QWidget* owner, const QStringList& known,
                                       std::function<void(const ArbouError&)> showError) {
        return std::make_unique<Answering>(owner, known, std::move(showError));
    };
    questions->openNames = {file};
    window->Frames->chkLogOnly->setChecked(true);
    window->Frames->RunButton(21)->click();
    // The snapshot dates from before the export, so this covers both tools.
    EXPECT_TRUE(changed(before).isEmpty()) << changed(before).join(',').toStdString();
    const QString log = takeLog();
    EXPECT_TRUE(log.contains("  Import File: " + file + "\r\n  From Language: ENGLISH\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("No changes were made because the Log Only option is selected."));
    // The import offers the name remembered from the export. If no such question was asked,
    // value(0) gives an empty string and the comparison fails cleanly.
    EXPECT_EQ(questions->titles.filter("Sentence file?").value(0),
              "Sentence file?|Text Files|*.txt;*.txt|" + file);
}

} // namespace
