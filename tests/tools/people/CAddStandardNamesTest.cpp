/*
 * Runs CAddStandardNames on a small project and checks that people who bear a target surname, but
 * not yet the standard one, get a copy of their target name with the standard surname. The fixture
 * opens the project and sets both surnames and the tags; a test then changes options, queues the
 * reply to the confirmation and calls Run. Results are read from the log, the tool's counters and
 * the stored name table, with snapshots to show which files changed. Besides the full run, the
 * tests cover Log Only, refused options, an unlisted married-name tag and a surname the code page
 * cannot hold.
 */
#include "tools/people/CAddStandardNames.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// Persons 1 to 6 are the ones searched, hence "People=6"; 7 is deleted and 8 is in the other data
// set, though both are called Smithe. Style 3 puts the surname first and leaves out the
// presurname, so a log line shows which style was used.
const char* const kProject = R"(
version: 8.0
dataset: 2 = Other
[st]
Group=N | StyleID=3 | StyleName=Surname first | ST_Display=Title,Prefix,Given,PreSurname,Surname,Suffix,OtherName,SortSurname,SortGiven | ST_Output=[Surname], [Given]
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
Per_No=3 | Sex=M
Per_No=4 | Sex=M
Per_No=5 | Sex=F
Per_No=6 | Sex=M
Per_No=7 | Sex=M | deleted
Per_No=8 | Sex=M | DSID=2
[n]
# the target in capitals, in a style of its own
NPer=1 | AlType=Name-Std | Primary=T | Title=Dr. | Given=Adam | Surname=SMITHE | Suffix=Jr. | StyleID=3
# two target names: the primary one is copied
NPer=2 | AlType=Name-Var | Given=Anna | Surname=Smithe
NPer=2 | AlType=Name-Std | Primary=T | Given=Ann | Surname=smithe
# the target and the standard: nothing
NPer=3 | AlType=Name-Std | Primary=T | Given=Carl | Surname=Smithe
NPer=3 | AlType=Name-Var | Given=Carl | Surname=SMITH
# the target after a presurname
NPer=4 | AlType=Name-Std | Primary=T | Given=Dirk | PreSurname=van | Surname=Smithe
# the target only in a married name
NPer=5 | AlType=Name-Std | Primary=T | Given=Eva | Surname=Lang
NPer=5 | AlType=Name-Marr | Given=Eva | Surname=Smithe
NPer=6 | AlType=Name-Std | Primary=T | Given=Finn | Surname=Smithers
NPer=7 | AlType=Name-Std | Primary=T | Given=Gus | Surname=Smithe | deleted
NPer=8 | AlType=Name-Std | Primary=T | Given=Hal | Surname=Smithe | DSID=2
)";

// The options are a member, so each test starts from the values set here and can change them
// freely.
class CAddStandardNamesTest : public NameToolFixture
{
  protected:
    CAddStandardNames::Options options;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
        // Blanks and lower case on purpose: the text must be trimmed and must find "SMITHE",
        // "Smithe" and "smithe" alike.
        options.TargetSurname = QStringLiteral(" smithe ");
        options.StandardSurname = QStringLiteral("Smith");
        options.TagType = tagType(QStringLiteral("Name-Var"));
        options.TagText = QStringLiteral("Name-Var");
        options.NameMarrText = QStringLiteral("Name-Marr");
        options.NameMarrType = tagType(QStringLiteral("Name-Marr"));
        // Fatal, so no test body runs with a tag the project does not have.
        ASSERT_GT(options.TagType, 0);
    }
};

// Person 2 has two target names. "Ann" is copied although "Anna" is recorded first, because the
// primary name goes before the others.
TEST_F(CAddStandardNamesTest, RealRunCopiesTheFirstTargetNameWithTheStandardSurname)
{
    // Leaves out Eva (5), whose only target name is a married one.
    options.IgnoreNameMarr = true;
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddStandardNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to add Name-Var events for people with surname 'smithe'.");
    EXPECT_EQ(optionLines(),
              (QStringList{"  Name tag to add: Name-Var", "  Find surname: smithe",
                           "  Ignore Name-Marr names: True", "  Add standard surname: Smith",
                           "  Assign Name Style from target name: True", "  Style for new name: <na>"}));
    EXPECT_EQ(walkLines(QStringLiteral("ID, Target, Standard")),
              (QStringList{"#1,'SMITHE, Adam','Smith, Adam'", "#2,'Ann smithe','Ann Smith'",
                           "#4,'Dirk van Smithe','Dirk van Smith'"}));
    // Target names are one each for 1, 3 and 4 and two for 2, which makes 5 names for 4 people.
    // Carl (3) already has the standard surname, so 4 - 1 = 3 names are added.
    EXPECT_EQ(countLines(),
              (QStringList{"People=6", "People w/Target Surname=4", "Names w/Target Surname=5",
                           "People w/Standard Surname=1", "Names w/Standard Surname=1",
                           "People w/Target Surname but w/o Standard Surname=3", "Standard Names Added=3"}));
    EXPECT_TRUE(w.changesReported);
    // One deletion for three added names.
    EXPECT_EQ(w.nameIndexDeletions, 1);

    // Not primary, the empty dates, "Infer Given Name" set, the target's style and
    // every part but the surname and its sort form. The dictionary already
    // holds "SMITH" (person 3), which a surname differing only in case reuses.
    const QString type = QString::number(options.TagType);
    const QString empty = QStringLiteral("100000000030000000000");
    EXPECT_EQ(
        namesRead(QStringLiteral("Test"), 11),
        (QStringList{"1|" + type + "|F|3|" + empty + "|" + empty + "|T|F|Dr.,,Adam,,SMITH,Jr.,,SMITH,Adam",
                     "2|" + type + "|F|2|" + empty + "|" + empty + "|T|F|,,Ann,,SMITH,,,SMITH,Ann",
                     "4|" + type + "|F|2|" + empty + "|" + empty + "|T|F|,,Dirk,van,SMITH,,,SMITH,Dirk"}));
    // A difference is accepted just in files whose names begin with "Testn", in capitals or not.
    for (const QString& file : changedFiles(before, snapshot()))
        EXPECT_TRUE(file.startsWith("Testn", Qt::CaseInsensitive)) << file.toStdString();

    // Everybody with the target has the standard now.
    w.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(tool.StandardNamesAdded, 0);
    // Carl and the three people who got a name in the first run.
    EXPECT_EQ(tool.PeopleWithStandard, 4);
}

// Nothing may be written, yet the log and the counters must be those of a full run.
TEST_F(CAddStandardNamesTest, LogOnlyWithMarriedNamesAndAChosenStyle)
{
    w.logOnly = true;
    options.RetainNameStyle = false;
    // Used because RetainNameStyle is off. The target is still shown in its own style, so "Dirk
    // van Smithe" becomes "Smith, Dirk", without the presurname that style 3 does not print.
    options.StyleID = 3;
    options.StyleText = QStringLiteral("Surname first");
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddStandardNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_TRUE(optionLines().contains("  Style for new name: Surname first"));
    EXPECT_TRUE(optionLines().contains("  Ignore Name-Marr names: False"));
    // Eva's married name counts now; every new name in the chosen style.
    EXPECT_EQ(walkLines(QStringLiteral("ID, Target, Standard")),
              (QStringList{"#1,'SMITHE, Adam','Smith, Adam'", "#2,'Ann smithe','Smith, Ann'",
                           "#4,'Dirk van Smithe','Smith, Dirk'", "#5,'Eva Smithe','Smith, Eva'"}));
    // One more than in the real run: Eva's married name is no longer ignored.
    EXPECT_TRUE(countLines().contains("Names w/Target Surname=6"));
    EXPECT_TRUE(countLines().contains("Standard Names Added=4"));
    // Reported for the four names that would have been added, though no file changed.
    EXPECT_TRUE(w.changesReported);
}

// Each case changes one thing in a copy of the complete options, and no case may leave a log or a
// changed file.
TEST_F(CAddStandardNamesTest, EqualSurnamesIncompleteOptionsAndCancelWriteNothing)
{
    const Files before = snapshot();
    CAddStandardNames::Options same = options;
    // Equal to " smithe " once blanks and case are set aside, so it must be refused.
    same.StandardSurname = QStringLiteral("SMITHE ");
    EXPECT_FALSE(CAddStandardNames(w).Run(same));
    EXPECT_EQ(w.questions.asked.value(0),
              "The 'target' surname and the 'standard' surname must be different.");
    EXPECT_EQ(w.questions.titles.value(0), "Error");
    CAddStandardNames::Options blank = options;
    // Blanks alone count as no surname.
    blank.StandardSurname = QStringLiteral("  ");
    EXPECT_FALSE(CAddStandardNames(w).Run(blank));
    CAddStandardNames::Options noStyle = options;
    // With the target's style not kept, a style number is required, and none is set here.
    noStyle.RetainNameStyle = false;
    EXPECT_FALSE(CAddStandardNames(w).Run(noStyle));
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(CAddStandardNames(w).Run(options));
    // Three refusals with one message each, then the confirmation that is cancelled.
    EXPECT_EQ(w.questions.asked.size(), 4);
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(snapshot(), before);
}

// A married-name tag that the name tags do not list leaves every name in
// the search.
TEST_F(CAddStandardNamesTest, AnUnlistedMarriedNameTagLeavesNothingOut)
{
    w.logOnly = true;
    options.IgnoreNameMarr = true;
    options.NameMarrText = QStringLiteral("Name-Wed");
    // The number decides what is left out, while the text only appears in the log. With 0 nothing
    // matches, so Eva is found too and 4 names are added instead of 3.
    options.NameMarrType = 0;
    w.questions.answers = {IUserQuestions::OK};
    CAddStandardNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(optionLines().contains("  Ignore Name-Wed names: True"));
    EXPECT_EQ(tool.StandardNamesAdded, 4);
}

} // namespace

namespace
{

// A standard surname the project's code page cannot hold: every name that
// would get it is logged as skipped, the run goes on and writes nothing.
TEST_F(CAddStandardNamesTest, ASurnameTheCodePageLacksIsLoggedAsSkipped)
{
    // A real run, not Log Only, so the unchanged files below come from the skipping itself.
    options.StandardSurname = QStringLiteral("Smi\u0163h");
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddStandardNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    // A skipped name is a warning in the log, not an error, and Run still returns true.
    EXPECT_TRUE(w.errors.empty());
    // Five lines: people 1 to 5 have a target name, with Eva's married name counted because
    // IgnoreNameMarr is off.
    const QStringList lines = walkLines(QStringLiteral("ID, Target, Standard"));
    // Carl's "SMITH" is no longer the standard either.
    ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();
    // The log shows "?" for the missing character, so the code point in brackets is what
    // identifies it.
    EXPECT_EQ(lines[0],
              QStringLiteral("*Warning* #1,'SMITHE, Adam','Smi?h, Adam': \"?\" (U+0163) is not in the "
                             "project's code page; the name is not added."));
    EXPECT_EQ(tool.StandardNamesAdded, 0);
    EXPECT_FALSE(w.changesReported);
    // Stricter than in the real run above: here even a changed name table is a failure.
    for (const QString& file : changedFiles(before, snapshot()))
        ADD_FAILURE() << file.toStdString();
}

} // namespace
