/*
 * Checks how role lists are filled, how a role is renamed in sentences, and how the panel handlers
 * tie both to their controls. Roles reach a list by two routes: from the labels of an event type,
 * found by its number, or from the role codes used in its sentence memo, found by its name. The
 * panel tests put plain Qt widgets into the window under the control names the handlers look up,
 * then change them as a user would. Each test runs once for each project version listed at the
 * end.
 */
#include "tools/events/RoleTools.h"

#include "tests/tools/events/ToolTestSupport.h"
#include "tools/common/PanelHandlers.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Feast: Cook twice (00003 and 00006), a hidden role (\00005). Plain: only
// the standard roles. Bare: no role labels at all; its sentences name roles
// by code, the standard ones upper- and lower-cased.
const char* const kProject = R"(
[t]
Admin=99 | ETypeNum=120 | ETypeName=Feast | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[RL=00003][L=ENGLISH]Cook[RL=00004][L=ENGLISH]Host[RL=\00005][L=ENGLISH]Secret[RL=00006][L=ENGLISH]Cook[:LABELS]\n[L=ENGLISH][R=Principal][P] feasted[R=Cook][W] cooked[L=FRENCH][R=Cook][W] a cuisiné
Admin=99 | ETypeNum=121 | ETypeName=Plain | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[:LABELS]\n[L=ENGLISH][R=Principal][P] was there
Admin=99 | ETypeNum=122 | ETypeName=Bare | TSentence=[L=ENGLISH][R=00001][P] was there[R=00002][W] saw it[R=00007][W] helped
)";

QStringList items(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// The parameter is the project version, which SetUp writes into the project description.
class RoleToolsTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(QStringLiteral("prefix: Rol\nversion: ") + QLatin1String(GetParam()) +
                           QLatin1String(kProject)));
        // Puts the tools' handlers into the shared PanelHandlers table, where the rename panel
        // test finds them by control name.
        RoleTools::Register();
    }
};

TEST_P(RoleToolsTest, ListsVisibleRolesInRoleOrder)
{
    struct Case {
        qint32 type;
        bool all;
        QStringList expected;
    };
    const QStringList none{QStringLiteral("<No roles>")};
    // With `all` false the standard roles Principal and Witness drop out, which leaves Plain (121)
    // with nothing but the placeholder. Feast (120) lists Cook twice because 00003 and 00006 are
    // separate roles, with Host (00004) between them. Its hidden role Secret does not appear even
    // with `all` true.
    const Case cases[] = {
        {0, true, none},
        {-3, true, none},
        {120, false, {"<Choose role>", "Cook", "Host", "Cook"}},
        {120, true, {"<Choose role>", "Principal", "Witness", "Cook", "Host", "Cook"}},
        {121, false, none},
        {121, true, {"<Choose role>", "Principal", "Witness"}},
    };
    CArboTagTypes& types = w.DefaultLanguageTagTypes();
    QComboBox box;
    // Old entries that the first fill has to clear away.
    box.addItems({"stale", "entries"});
    int announced = 0;
    QObject::connect(&box, &QComboBox::currentIndexChanged, [&] { ++announced; });
    for (const Case& c : cases) {
        // Moves off the first entry where there is more than one, so that the fill has a selection
        // to reset. This move itself raises the signal, hence the counter is cleared after it.
        box.setCurrentIndex(box.count() - 1);
        announced = 0;
        RoleTools::FillRoleCombo(&box, types, c.type, c.all);
        EXPECT_EQ(items(box), c.expected) << c.type << c.all;
        EXPECT_EQ(box.currentIndex(), 0);
        // The fill announces nothing; the list's own handler runs only when
        // the user or a reselection changes it.
        EXPECT_EQ(announced, 0);
        // The entries carry no item data, so their text and position are all a reader of the list
        // gets.
        for (const QString& text : c.expected)
            EXPECT_EQ(box.itemData(items(box).indexOf(text)), QVariant());
        // The text form has neither prompt nor placeholder: type 120 without the standard roles
        // gives "Cook, Host, Cook", and a type without roles gives an empty text.
        const QStringList names = c.expected == none ? QStringList() : c.expected.mid(1);
        EXPECT_EQ(RoleTools::RoleListText(types, c.type, c.all, QStringLiteral(", ")),
                  names.join(QStringLiteral(", ")));
    }
}

TEST_P(RoleToolsTest, SentenceFillerListsRoleCodesOfTheMemo)
{
    QComboBox box;
    RoleTools::FillRoleComboFromSentences(&box, w.Project(), w.DataSetID(), QStringLiteral("Feast"), false);
    // Cook appears once although two languages use it, and Host is absent because no sentence
    // names it. Principal stays even with the standard roles left out, since the memo gives it by
    // name and not by code.
    EXPECT_EQ(items(box), (QStringList{"<Choose role>", "Principal", "Cook"}));
    RoleTools::FillRoleComboFromSentences(&box, w.Project(), w.DataSetID(), QStringLiteral("bare"), false);
    // The event type is found whatever the case of its name. Here the codes 00001 and 00002 are
    // recognised as standard roles and left out.
    EXPECT_EQ(items(box), (QStringList{"<Choose role>", "00007"}));
    RoleTools::FillRoleComboFromSentences(&box, w.Project(), w.DataSetID(), QStringLiteral("Bare"), true);
    EXPECT_EQ(items(box), (QStringList{"<Choose role>", "00001", "00002", "00007"}));
    RoleTools::FillRoleComboFromSentences(&box, w.Project(), w.DataSetID(), QStringLiteral("Missing"), true);
    EXPECT_EQ(items(box), QStringList{"<No roles>"});
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

TEST_P(RoleToolsTest, RenamesARoleInEveryLanguageOfTheMemo)
{
    const Files before = snapshot(w.folder());
    // Nothing to rename: nothing written.
    RoleTools::RenameRoleInSentences(w.Project(), w.DataSetID(), QStringLiteral("Feast"),
                                     QStringLiteral("Baker"), QStringLiteral("Chef"));
    EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
    // The lower-case "cook" has to match [R=Cook] in both the English and the French section.
    RoleTools::RenameRoleInSentences(w.Project(), w.DataSetID(), QStringLiteral("Feast"),
                                     QStringLiteral("cook"), QStringLiteral("Chef"));
    // The table must be closed again before another process opens the file below.
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
    // Read back with a separate dbf reader, so the check does not depend on the code that wrote
    // the memo.
    const QString memo =
        readWithPythonDbf(w.folder(), "import dbf,sys\n"
                                      "t=dbf.Table(sys.argv[1]+'/Rolt.dbf'); t.open()\n"
                                      "print([r.tsentence for r in t if r.etypename.strip()=='Feast'][0])\n");
    EXPECT_TRUE(memo.contains(QStringLiteral("[L=ENGLISH][R=Principal][P] feasted[R=Chef][W] cooked")))
        << memo.toStdString();
    // The searched text stops before the accented letter, so the result does not hang on how that
    // letter is decoded.
    EXPECT_TRUE(memo.contains(QStringLiteral("[L=FRENCH][R=Chef][W] a cuisin"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("[R=Cook]")));
}

TEST_P(RoleToolsTest, RenameRolePanelFollowsItsControls)
{
    QComboBox tags, roles;
    QLineEdit newName;
    // The number stored with each entry is its event type; 0 stands for no choice.
    tags.addItem(QStringLiteral("<Choose event tag>"), 0);
    tags.addItem(QStringLiteral("Feast"), 120);
    w.controls.insert(QStringLiteral("cmbRRTags"), &tags);
    w.controls.insert(QStringLiteral("cmbRoles"), &roles);
    w.controls.insert(QStringLiteral("txtNewRoleName"), &newName);
    const auto handler = [](const char* name) { return PanelHandlers::Find(QString::fromLatin1(name)); };
    QObject::connect(&tags, &QComboBox::currentIndexChanged, [&] { handler("cmbRRTags")(w); });
    // A handler that rewrites the text can set off textChanged again and so run on its own result.
    // A cleaned name must therefore pass through unchanged, as "Chef" does below.
    QObject::connect(&newName, &QLineEdit::textChanged, [&] { handler("txtNewRoleName")(w); });

    // While a project opens, the role list is left as it is.
    w.projectLoading = true;
    tags.setCurrentIndex(1);
    EXPECT_EQ(roles.count(), 0);
    w.projectLoading = false;
    // Going back to the first entry also makes the next selection of Feast a real change; choosing
    // the current entry again would raise no signal.
    tags.setCurrentIndex(0);
    EXPECT_EQ(items(roles), QStringList{"<No roles>"});
    tags.setCurrentIndex(1);
    EXPECT_EQ(items(roles), (QStringList{"<Choose role>", "Cook", "Host", "Cook"}));

    // Brackets go first and outer blanks after them: "[ Chef ]" would otherwise keep the blanks
    // inside its brackets. The blank between two words stays. Brackets delimit the codes in a
    // sentence memo, so they cannot be part of a role name.
    const struct {
        const char* typed;
        const char* shown;
    } names[] = {
        {"  Head Cook ", "Head Cook"},
        {"[Head] [Cook]", "Head Cook"},
        {"[ Chef ]", "Chef"},
        {"Chef", "Chef"},
        {"", ""},
    };
    for (const auto& name : names) {
        newName.setText(QString::fromLatin1(name.typed));
        EXPECT_EQ(newName.text(), QString::fromLatin1(name.shown)) << name.typed;
    }
}

TEST_P(RoleToolsTest, RefreshFillsEveryRoleListFromItsEventType)
{
    QComboBox arTags, crTags, rrTags;
    QComboBox lists[6];
    // All three event-type lists stand on Plain before the refresh, so the difference in the
    // results comes from the handlers alone.
    for (QComboBox* tags : {&arTags, &crTags, &rrTags}) {
        tags->addItem(QStringLiteral("<Choose event tag>"), 0);
        tags->addItem(QStringLiteral("Plain"), 121);
        tags->setCurrentIndex(1);
    }
    w.controls.insert(QStringLiteral("cmbARTags"), &arTags);
    w.controls.insert(QStringLiteral("cmbCRTags"), &crTags);
    w.controls.insert(QStringLiteral("cmbRRTags"), &rrTags);
    const char* names[] = {"cmbARRole(0)",     "cmbARRole(1)",     "cmbARRole(2)",
                           "cmbCRRoleName(0)", "cmbCRRoleName(1)", "cmbRoles"};
    for (int i = 0; i < 6; ++i)
        w.controls.insert(QString::fromLatin1(names[i]), &lists[i]);
    // The role tools' own handlers of their event-type lists.
    PanelHandlers::Register(QStringLiteral("cmbARTags"), [](IMainWindowServices& window) {
        for (const char* name : {"cmbARRole(0)", "cmbARRole(1)", "cmbARRole(2)"})
            RoleTools::FillRoleCombo(window, QString::fromLatin1(name), 121, true);
    });
    PanelHandlers::Register(QStringLiteral("cmbCRTags"), [](IMainWindowServices& window) {
        for (const char* name : {"cmbCRRoleName(0)", "cmbCRRoleName(1)"})
            RoleTools::FillRoleCombo(window, QString::fromLatin1(name), 121, true);
    });
    // The refresh has to go through the handlers of the event-type lists: the first five role
    // lists are filled only by the two registered above.
    RoleTools::RefreshRoleCombos(w);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items(lists[i]), (QStringList{"<Choose role>", "Principal", "Witness"})) << names[i];
    // cmbRoles is filled by the tools' own handler, which leaves out the standard roles, and Plain
    // has no others.
    EXPECT_EQ(items(lists[5]), QStringList{"<No roles>"});
    // The handler table outlives the test, so these two must be taken out or later tests in the
    // same process would run them.
    PanelHandlers::Unregister(QStringLiteral("cmbARTags"));
    PanelHandlers::Unregister(QStringLiteral("cmbCRTags"));
}

INSTANTIATE_TEST_SUITE_P(Versions, RoleToolsTest, ::testing::Values("4.0d", "8.0"));

} // namespace
