/*
 * Tests replacing one role by another for the participants of a single event type. Each test opens
 * a small project in a FakeWindow and passes the type number and two role names to CChangeRole,
 * which turns the names into IDs and goes through the participant rows. The log and counts are
 * read from the window, and the stored roles are read from disk by a Python script. The last test
 * takes the way through the panel, where choosing an event type fills the role lists and the run
 * reads its options from the controls.
 */
#include "tools/events/CChangeRole.h"

#include "tests/tools/events/ToolTestSupport.h"
#include "tools/common/PanelHandlers.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Feast (120): Cook twice (00003, 00006), Host, a hidden role. Divorce is
// the standard tag type 12, whose key text begins Feast's.
// Event 1: Divorce; 2: Feast; 3: Feast, deleted. Rows of event 2: a Cook
// (#1, Proved), the name "Cook" rather than its ID (#2), a deleted Cook
// row (#3), a Cook who is not Proved (#4), the principal as Host (#5).
const char* const kProject = R"(
flag: Proved
[t]
Admin=99 | ETypeNum=120 | ETypeName=Feast | TSentence=[LABELS:][RL=00001][L=ENGLISH]Principal[RL=00002][L=ENGLISH]Witness[RL=00003][L=ENGLISH]Cook[RL=00004][L=ENGLISH]Host[RL=\00005][L=ENGLISH]Secret[RL=00006][L=ENGLISH]Cook[:LABELS]\n[L=ENGLISH][R=Principal][P] feasted
[$]
Sex=M | Proved=Y
Sex=F | Proved=Y
Sex=M | Proved=Y
Sex=F | Proved=N
Sex=M | Proved=Y
[g]
EType=Divorce | Per1=1 | Per2=2
EType=Feast | Per1=5
EType=Feast | Per1=3 | deleted
[e]
EPer=1 | GNum=1 | Role=00003
EPer=1 | GNum=2 | Role=00003
EPer=2 | GNum=2 | Role=Cook
EPer=3 | GNum=2 | Role=00003 | deleted
EPer=4 | GNum=2 | Role=00003
EPer=5 | GNum=2 | Role=00004
EPer=3 | GNum=3 | Role=00003
)";

// A second data set's Feast event and its Cook.
const char* const kSecondDataSet = R"(
[g]
EType=120 | Per1=1 | DSID=2
[e]
EPer=1 | GNum=4 | Role=00003 | DSID=2
)";

// Runs on both versions. Only the 8.0 project gets a second data set, so expected values that
// depend on its extra event and row are chosen by structure8.
class CChangeRoleTest : public ::testing::TestWithParam<const char*>
{
  protected:
    FakeWindow w;
    bool structure8 = false;

    void SetUp() override
    {
        structure8 = QLatin1String(GetParam()) == QLatin1String("8.0");
        // The data set line belongs to the heading lines and has to come before kProject, whose
        // leading line break closes the heading.
        QString description = QStringLiteral("prefix: Chr\nversion: ") + QLatin1String(GetParam()) +
                              (structure8 ? QStringLiteral("\ndataset: 2 = Second") : QString()) +
                              QLatin1String(kProject);
        // Added after kProject, so its event becomes number 4 and its Cook the last participant
        // row. The Cook's GNum=4 relies on that order.
        if (structure8)
            description += QLatin1String(kSecondDataSet);
        ASSERT_TRUE(w.open(description));
    }

    // Every participant row's role, deleted ones too, in record order.
    QString roles()
    {
        return readWithPythonDbf(w.folder(), "import dbf,sys\n"
                                             "e=dbf.Table(sys.argv[1]+'/Chre.dbf'); e.open()\n"
                                             "print(' '.join(r.role.strip() for r in e))\n")
            .trimmed();
    }

    // The type goes in by number and the roles by name; finding the role IDs is left to the run.
    CChangeRole::Options feast(const char* oldRole, const char* newRole)
    {
        return {120, QStringLiteral("Feast"), QString::fromLatin1(oldRole), QString::fromLatin1(newRole)};
    }
};

// Feast has four live participants in event 2, and two of them hold the ID 00003. The row that
// stores the name "Cook" is counted as a participant but is not a match, since stored roles are
// compared by ID.
TEST_P(CChangeRoleTest, ChangesTheOldRoleOfTheTagTypesParticipants)
{
    const QString untouched = structure8 ? QStringLiteral("00003 00003 Cook 00003 00003 00004 00003 00003")
                                         : QStringLiteral("00003 00003 Cook 00003 00003 00004 00003");
    ASSERT_EQ(roles(), untouched);
    const Files before = snapshot(w.folder());
    // Log-only has to come first. After the real run no row of event 2 would hold 00003 except the
    // deleted one, and the second pass would find nothing to change.
    for (const bool logOnly : {true, false}) {
        w.logOnly = logOnly;
        w.progress.clear();
        CChangeRole tool(w);
        EXPECT_TRUE(tool.Run(feast("cook", "Host")));
        EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
        EXPECT_TRUE(w.questions.asked.isEmpty());
        // The old role is logged as it was given, "cook", with the ID it led to. Feast has two
        // Cook roles, 00003 and 00006, and the first is taken.
        EXPECT_TRUE(w.logText.contains("Function=Change Role\r\nOptions:\r\n  Tag Name: Feast\r\n"
                                       "  Old Role: cook (00003)\r\n  New Role: Host (00004)\r\n\r\nID\r\n"))
            << w.logText.toStdString();
        EXPECT_EQ(walkLines(w, "ID"), (QStringList{"#1", "#4"}));
        EXPECT_EQ(countLines(w),
                  (QStringList{"Feast participants=4", "Feast participants with role cook (00003)=2",
                               "Feast roles changed=2"}));
        // A log-only run reports changes as well; the first pass shows this, as nothing has been
        // written by then.
        EXPECT_TRUE(w.changesReported);
        if (logOnly) {
            EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
        }
        // Shown with the event table's count, hidden at the end.
        ASSERT_FALSE(w.progress.empty());
        // The progress list begins with the maximum as a negative number and ends with -1 for
        // hiding. The numbers between are the steps.
        const qint32 maximum = -w.progress.front();
        // The maximum counts event records, including the deleted event and the one of the second
        // data set: 4 records in 8.0, 3 otherwise.
        EXPECT_EQ(maximum, structure8 ? 4 : 3);
        EXPECT_EQ(w.progress.back(), -1);
        // Starts after the maximum and stops before the closing -1. Writing i + 1 < size also
        // avoids subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < w.progress.size(); ++i)
            EXPECT_LE(w.progress[i], maximum);
    }
    // Only the rows of persons 1 and 4 in event 2 move to 00004. The Divorce row, the deleted row,
    // the row of the deleted event and, in 8.0, the second data set's Cook keep 00003.
    EXPECT_EQ(roles(), structure8 ? QStringLiteral("00003 00004 Cook 00003 00004 00004 00003 00003")
                                  : QStringLiteral("00003 00004 Cook 00003 00004 00004 00003"));

    // Divorce (12): Feast's events (120) are no events of it.
    CChangeRole divorce(w);
    // The same ID means another role in another type: 00003 is Cook in Feast but Witness in
    // Divorce, and Divorcee is 00001 there.
    EXPECT_TRUE(
        divorce.Run({12, QStringLiteral("Divorce"), QStringLiteral("Witness"), QStringLiteral("Divorcee")}));
    EXPECT_EQ(countLines(w),
              (QStringList{"Divorce participants=1", "Divorce participants with role Witness (00003)=1",
                           "Divorce roles changed=1"}));
    EXPECT_TRUE(roles().startsWith(QStringLiteral("00001 00004 Cook")));
}

// The filter looks at the participant, not at the event's principal. Persons 1 and 4 are both
// Cooks of event 2, but only person 1 is Proved, so one row changes and the other is counted as
// skipped.
TEST_P(CChangeRoleTest, FlagFilterDecidesPerParticipant)
{
    w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    CChangeRole tool(w);
    EXPECT_TRUE(tool.Run(feast("Cook", "Host")));
    EXPECT_TRUE(w.logText.contains("  New Role: Host (00004)\r\n  Flag Filter: ")) << w.logText.toStdString();
    EXPECT_EQ(walkLines(w, "ID"), QStringList{"#1"});
    EXPECT_EQ(countLines(w),
              (QStringList{"Feast participants=4", "Feast participants with role Cook (00003)=2",
                           "Feast participants skipped due to flag filter=1", "Feast roles changed=1"}));
    EXPECT_TRUE(roles().startsWith(QStringLiteral("00003 00004 Cook 00003 00003 00004")));
}

// Each pair must be refused with one message and without touching a file. The names are resolved
// to IDs first, so a pair is refused when a name has no ID or both lead to the same one.
TEST_P(CChangeRoleTest, RefusesRolesThatAreNotTwoRolesOfTheType)
{
    const struct {
        qint32 type;
        const char* oldRole;
        const char* newRole;
    } refused[] = {
        {120, "Cook", "Cook"},  // two roles of one name lead to one ID
        {120, "Host", "HOST"},  // names compare without regard to case
        {120, "Baker", "Host"}, // a name the type does not hold
        {120, "Host", "<Choose role>"},
        {120, "00003", "Host"}, // an ID is no name
        {0, "Cook", "Host"},    // no tag type chosen
    };
    const Files before = snapshot(w.folder());
    for (const auto& pair : refused) {
        // The window is shared by all cases, so the lists are emptied to make the count of one
        // message hold for each case.
        w.questions.asked.clear();
        w.shown.clear();
        CChangeRole tool(w);
        EXPECT_FALSE(tool.Run({pair.type, QStringLiteral("Feast"), QString::fromLatin1(pair.oldRole),
                               QString::fromLatin1(pair.newRole)}));
        ASSERT_EQ(w.questions.asked.size(), 1) << pair.oldRole << pair.newRole;
        EXPECT_TRUE(w.questions.asked.first().contains(
            "Invalid roles; 'from' and 'to' roles are the same, or role definition error in Arbo database."))
            << w.questions.asked.first().toStdString();
        EXPECT_TRUE(w.shown.isEmpty()) << w.shown.join('\n').toStdString();
    }
    EXPECT_EQ(changedFiles(before, snapshot(w.folder())), QStringList());
}

// Plain combo boxes stand in for the panel and are found under their control names. Both Cook
// roles are listed, while the hidden Secret is not.
TEST_P(CChangeRoleTest, EventTypeListFillsBothRoleListsWithEveryVisibleRole)
{
    CChangeRole::Register();
    QComboBox tags, oldRole, newRole;
    tags.addItem(QStringLiteral("<Choose event tag>"), 0);
    tags.addItem(QStringLiteral("Feast"), 120);
    w.controls.insert(QStringLiteral("cmbCRTags"), &tags);
    w.controls.insert(QStringLiteral("cmbCRRoleName(0)"), &oldRole);
    w.controls.insert(QStringLiteral("cmbCRRoleName(1)"), &newRole);
    // Connected after the items were added, because a combo box selects its first item by itself
    // and would call the handler too early.
    QObject::connect(&tags, &QComboBox::currentIndexChanged,
                     [&] { PanelHandlers::Find(QStringLiteral("cmbCRTags"))(w); });
    tags.setCurrentIndex(1);
    const QStringList all{"<Choose role>", "Principal", "Witness", "Cook", "Host", "Cook"};
    for (QComboBox* box : {&oldRole, &newRole}) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        EXPECT_EQ(texts, all);
    }
    // The placeholder carries type number 0, so both lists drop their old roles and hold a single
    // entry.
    tags.setCurrentIndex(0);
    EXPECT_EQ(oldRole.count(), 1);
    EXPECT_EQ(newRole.itemText(0), QStringLiteral("<No roles>"));

    // The panel's choices reach the run: the second role list's text trimmed.
    tags.setCurrentIndex(1);
    // Choosing Feast again has refilled the lists. Index 3 is the first Cook and index 4 is Host,
    // with the placeholder at 0.
    oldRole.setCurrentIndex(3);
    newRole.setCurrentIndex(4);
    CChangeRole::RunFromPanel(w);
    EXPECT_EQ(countLines(w).last(), QStringLiteral("Feast roles changed=2"));
}

// With no naming function given, the test names end in the index of the version: 0 for 4.0d and 1
// for 8.0.
INSTANTIATE_TEST_SUITE_P(Versions, CChangeRoleTest, ::testing::Values("4.0d", "8.0"));

} // namespace
