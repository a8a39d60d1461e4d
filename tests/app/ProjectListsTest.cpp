/*
 * Checks the languages, tag types, person IDs and status text that the main window derives from a
 * small project described in text. The fixture builds that project, loads it into a fresh window
 * and switches to data set 1, and each test then calls one of the filling methods itself and reads
 * the combo boxes. The described tag types include deleted, blank and foreign rows on purpose, so
 * the expected lists show what is filtered out as well as what is kept. Several tests end by
 * checking that no table was left open.
 */
#include "tests/app/AppFixture.h"

#include "app/MainHelpers.h"
#include "app/ToolFrames.h"
#include "projectdb/CArboDB.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QComboBox>
#include <QLabel>

namespace
{

// Tag types of data set 1 (the described rows) beside the builder's standard
// ones of data set 0, which the lists of data set 1 leave out.
const char* const kProject = R"(prefix: Lists
version: 8.0
dataset: 2 = Other
tagtypes: 0
[t]
ETypeName=Wedding | Admin=6 | TSentence=[L=ENGLISH][R=Principal][P] married <[D]>[L=english][R=Principal][P] wed
ETypeName=Handfast | Admin=6 | TSentence=[L=FRENCH][R=Principal][P] x[L=][R=Principal][P] y
ETypeName=Census | Admin=99 | TSentence=[L=GERMAN][R=Principal][P] z
ETypeName=Aka | Admin=1
ETypeName=name-marr | Admin=1
ETypeName=Name-Std | Admin=1
ETypeName=Elopement | Admin=6 | deleted
ETypeName=   | Admin=6
ETypeName=Other set | Admin=6 | DSID=2 | TSentence=[L=DUTCH][R=Principal][P] q
)";

// Holds a window with the described project open. The tests call the fill methods again after
// SetUp, because the lists made during loading came before the data set was switched.
class ProjectListsTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        const ProjectDescription description = ProjectDescription::parse(QString::fromUtf8(kProject));
        ProjectBuilder::build(description, path(QStringLiteral("p")));
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        window->Form_Load();
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, path(QStringLiteral("p")))));
        // Both the window and the database keep a data set number, and both are set so that they
        // agree on 1. This comes after loading, which is when there is a database to set it on.
        window->CurrentDSID = 1;
        window->ProjectDB->DSID = 1;
    }

    QStringList texts(const QComboBox& combo) const
    {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i)
            list << combo.itemText(i);
        return list;
    }

    std::unique_ptr<frmMain> window;
};

} // namespace

TEST_F(ProjectListsTest, LanguagesInUseInTheOrderFirstFoundWithCase)
{
    // Wedding gives ENGLISH and english, which count as two because case matters. Handfast gives
    // FRENCH, and its empty language is passed over. Census gives GERMAN, while DUTCH belongs to
    // data set 2 and is left out.
    window->LanguagesInUse = window->GetLanguagesInUse();
    EXPECT_EQ(window->LanguagesInUse, (QStringList{QStringLiteral("ENGLISH"), QStringLiteral("english"),
                                                   QStringLiteral("FRENCH"), QStringLiteral("GERMAN")}));
    EXPECT_EQ(window->ProjectDB->OpenTableCount(), 0);

    window->FillLanguageCombos();
    QComboBox* rename = window->Frames->Combo(QStringLiteral("cmbRLLanguage"));
    // The prompt takes row 0, so the language at position n of the list stands at row n + 1.
    EXPECT_EQ(texts(*rename),
              (QStringList{QStringLiteral("<Choose a language>"), QStringLiteral("ENGLISH"),
                           QStringLiteral("english"), QStringLiteral("FRENCH"), QStringLiteral("GERMAN")}));
    EXPECT_EQ(rename->currentIndex(), 0);
    EXPECT_EQ(window->Frames->Combo(QStringLiteral("cmbSRLanguage"))->itemText(0),
              QStringLiteral("<All Languages>"));
}

TEST_F(ProjectListsTest, TagCombosListTheDataSetsNamedTagsByName)
{
    QComboBox combo;
    // Five described rows are in group 6, but Elopement is deleted, one has a blank name and one
    // is of data set 2, so two remain.
    window->FillTagCombo(&combo, MainHelpers::GroupFilter({6}));
    EXPECT_EQ(texts(combo), (QStringList{QStringLiteral("Handfast"), QStringLiteral("Wedding")}));
    EXPECT_EQ(combo.currentIndex(), 0);
    // Each row carries the number of its tag type as item data, and a real type has a number above
    // 0.
    EXPECT_GT(combo.itemData(0).toInt(), 0);

    // An empty filter lets every group through, and the combo's former rows are replaced. Sorting
    // ignores case: by character code, name-marr would come last, after Wedding.
    window->FillTagCombo(&combo, QString());
    EXPECT_EQ(texts(combo), (QStringList{QStringLiteral("Aka"), QStringLiteral("Census"),
                                         QStringLiteral("Handfast"), QStringLiteral("name-marr"),
                                         QStringLiteral("Name-Std"), QStringLiteral("Wedding")}));
    // No described row is in group 4 or 5, so only Census, in group 99, matches; groups without
    // tags do no harm.
    window->FillTagCombo(&combo, MainHelpers::GroupFilter({4, 5, 99}));
    EXPECT_EQ(texts(combo), QStringList{QStringLiteral("Census")});
    EXPECT_EQ(window->ProjectDB->OpenTableCount(), 0);
}

TEST_F(ProjectListsTest, PersonIDsComeFromTheCrossIndex)
{
    // The project describes no people, so number 1 is as unknown as 99999, and both come out as #0
    // instead of failing.
    EXPECT_EQ(window->FormatPersonID(1), QStringLiteral("#0"));
    EXPECT_EQ(window->FormatPersonID(99999), QStringLiteral("#0"));
}

TEST_F(ProjectListsTest, StatusTextNamesTheOpenProject)
{
    // An empty text asks for the default, which is the project's path while one is open and
    // nothing once it is unloaded. Any other text is shown as it stands.
    window->SetStatusText(QString());
    EXPECT_EQ(window->sbPanel[0]->text(), QStringLiteral("Project: ") + window->ProjectDB->ProjectFolder() +
                                              QStringLiteral("Lists_.pjc"));
    window->SetStatusText(QStringLiteral("Reading names"));
    EXPECT_EQ(window->sbPanel[0]->text(), QStringLiteral("Reading names"));
    window->UnloadProject();
    window->SetStatusText(QString());
    EXPECT_EQ(window->sbPanel[0]->text(), QString());
    // isHidden() is asked because the window itself is never shown here, and isVisible() would be
    // false for that reason alone.
    EXPECT_FALSE(window->picNoDatabase->isHidden());
}

TEST_F(ProjectListsTest, TagTypeListsOfTheFramesWithTheirPromptsAndChoices)
{
    window->FillTagTypeLists();
    const auto list = [this](const char* name) { return window->Frames->Combo(QString::fromLatin1(name)); };
    EXPECT_EQ(texts(*list("cmbFRNameTags")),
              (QStringList{QStringLiteral("<All name tag types>"), QStringLiteral("Aka"),
                           QStringLiteral("name-marr"), QStringLiteral("Name-Std")}));
    EXPECT_EQ(texts(*list("cmbCNSNameTag")), texts(*list("cmbFRNameTags")));
    EXPECT_EQ(texts(*list("cmbCNTags2")),
              (QStringList{QStringLiteral("<Choose 'to' Name Tag>"), QStringLiteral("Aka"),
                           QStringLiteral("name-marr"), QStringLiteral("Name-Std")}));
    // Census is in group 99 and still appears, so this list takes in more than the marriage tags
    // of group 6.
    EXPECT_EQ(texts(*list("cmbMPMTags")),
              (QStringList{QStringLiteral("<All two-principal events>"), QStringLiteral("Census"),
                           QStringLiteral("Handfast"), QStringLiteral("Wedding")}));
    EXPECT_EQ(list("cmbCEEventTags1")->itemText(0), QStringLiteral("<Choose 'from' Event>"));
    // The prompt and the three events Census, Handfast and Wedding.
    EXPECT_EQ(list("cmbCEEventTags1")->count(), 4);
    // All six tag types of the data set with one entry above them. That first entry carries 0 as
    // its data, which cannot be mistaken for a real tag type.
    EXPECT_EQ(list("cmbDTTags")->count(), 7);
    EXPECT_EQ(list("cmbDTTags")->itemData(0).toInt(), 0);
    // One row more than the two tags of group 6, Handfast and Wedding.
    EXPECT_EQ(list("cmbAddMarriageTag")->count(), 3);
    EXPECT_EQ(texts(*list("cmbCRTags")), texts(*list("cmbRRTags")));
    // The ini's "Name-Marr" finds "name-marr"; Add Standard Names then
    // looks for "Name-Std".
    EXPECT_EQ(list("cmbAMNNameTags")->currentText(), QStringLiteral("name-marr"));
    EXPECT_EQ(list("cmbASNNameTags")->currentText(), QStringLiteral("Name-Std"));
    for (const char* name : {"cmbMPMTags", "cmbDTTags", "cmbECTags", "cmbCNTags1", "cmbAEEvent"})
        EXPECT_EQ(list(name)->currentIndex(), 0) << name;
    EXPECT_EQ(window->ProjectDB->OpenTableCount(), 0);
}
