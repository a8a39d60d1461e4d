/*
 * Covers how the style lists are filled and emptied, using a small project whose style records
 * each try one selection rule. SetUp() builds that project and loads it into a window. The test
 * then shows a panel, compares the lists with one another and finally unloads the project,
 * checking StylesNeedLoading() at each stage.
 */
#include "tests/app/AppFixture.h"

#include "app/ToolFrames.h"
#include "settings/windows/Log.h"
#include "tests/settings/windows/FakeQuestions.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/support/ProjectDescription.h"

#include <QComboBox>

namespace
{

// Joins visible text and stored number, so "Shared" with style 40 becomes "Shared=40" and one
// comparison covers both.
QStringList entries(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    return out;
}

class StyleCombosTest : public AppFixture
{
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The records vary one property at a time: padding around a name, another dataset, a blank
        // name, number 0, a repeated number, a lower-case group and a deletion mark. The Group=P
        // record feeds the place lists.
        const ProjectDescription description = ProjectDescription::parse(
            QStringLiteral("prefix: St\nversion: 8.0\ndataset: 2 = Other\n[st]\n"
                           "Group=N | StyleID=40 | StyleName=  Shared  | DSID=0\n"
                           "Group=N | StyleID=41 | StyleName=Other set | DSID=2\n"
                           "Group=N | StyleID=42 | StyleName=   \n"
                           "Group=N | StyleID=0 | StyleName=Zero\n"
                           "Group=N | StyleID=40 | StyleName=Shared again | DSID=0\n"
                           "Group=n | StyleID=43 | StyleName=Lower\n"
                           "Group=N | StyleID=45 | StyleName=Deleted | deleted\n"
                           "Group=P | StyleID=44 | StyleName=Place one\n"
                           "[$]\nSex=M\n"));
        ProjectBuilder::build(description, path(QStringLiteral("p")));
        window = std::make_unique<frmMain>(QStringList{QStringLiteral("arbou")});
        window->setQuestions(std::make_unique<FakeQuestions>());
        window->Form_Load();
        // The project file must be derived from the same description and folder that were built. A
        // fatal failure here makes GoogleTest skip the test body.
        ASSERT_TRUE(window->LoadProject(ProjectBuilder::projectFile(description, path(QStringLiteral("p")))));
    }
    void TearDown() override
    {
        window.reset();
        AppFixture::TearDown();
    }
    QComboBox* combo(const char* name)
    {
        return qobject_cast<QComboBox*>(window->Frames->Control(QString::fromLatin1(name)));
    }
    std::unique_ptr<frmMain> window;
};

TEST_F(StyleCombosTest, FilledOnFirstDisplayOfAPanelAndEmptiedOnClose)
{
    // Loading a project leaves the lists empty; the first panel shown fills them, those of other
    // panels included.
    EXPECT_TRUE(window->StylesNeedLoading());
    EXPECT_EQ(combo("cmbAMNStyle")->count(), 0);
    window->ShowToolFrame(0);
    EXPECT_FALSE(window->StylesNeedLoading());

    const QStringList names = entries(combo("cmbCSStyle(2)"));
    EXPECT_EQ(names.first(), "<Choose Name Style>=0");
    // The spaces around "  Shared  " are gone, and of the two records numbered 40 the first one is
    // kept.
    EXPECT_EQ(names.filter("Shared"), QStringList{"Shared=40"});
    // In this order they are left out for belonging to dataset 2, having number 0, having group
    // "n" instead of "N", and being deleted.
    for (const char* hidden : {"Other set", "Zero", "Lower", "Deleted"})
        EXPECT_TRUE(names.filter(hidden).isEmpty()) << hidden;
    const QStringList places = entries(combo("cmbCSStyle(0)"));
    EXPECT_EQ(places.first(), "<Choose Place Style>=0");
    EXPECT_EQ(places.last(), "Place one=44");
    for (const char* copy : {"cmbCSStyle(3)", "cmbAMNStyle", "cmbASNStyle"}) {
        EXPECT_EQ(entries(combo(copy)), names) << copy;
        // Index 0 is the "<Choose ...>" entry, so nothing is preselected.
        EXPECT_EQ(combo(copy)->currentIndex(), 0) << copy;
    }
    for (const char* copy : {"cmbCSStyle(1)", "cmbAEPlaceStyle"})
        EXPECT_EQ(entries(combo(copy)), places) << copy;

    window->UnloadProject();
    EXPECT_TRUE(window->StylesNeedLoading());
    for (const char* list : {"cmbCSStyle(0)", "cmbCSStyle(1)", "cmbAEPlaceStyle", "cmbCSStyle(2)",
                             "cmbCSStyle(3)", "cmbAMNStyle", "cmbASNStyle"})
        EXPECT_EQ(combo(list)->count(), 0) << list;
    // Without a project a fill empties too.
    window->LoadStyleCombos(true);
    // A fill without a project must not count as loaded, or the next project's styles would not be
    // fetched.
    EXPECT_TRUE(window->StylesNeedLoading());
}

} // namespace
