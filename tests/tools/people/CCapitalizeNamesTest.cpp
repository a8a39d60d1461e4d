/*
 * Runs the tool that corrects the capitals of names, first through its rule for a single part and
 * then as whole runs on a small project. The whole runs script the answer to the tool's question,
 * call Run, and compare the log, the counts and the names read back from the table with what stood
 * there before. They cover a real run, a Log Only run, a run limited by flag and by part, and a
 * cancelled one. The exception lists are static and shared by all tests here, so they are filled
 * once before the first test and emptied after the last.
 */
#include "tools/people/CCapitalizeNames.h"

#include "core/Capitalize.h"
#include "tests/tools/people/NameToolFixture.h"

namespace
{

// The first name has a sort surname equal to its surname but a sort given name that differs from
// the given name, which shows when a sort part follows its main part. Person 2 fails the flag and
// person 4 lies outside the current data set.
const char* const kProject = R"(
version: 8.0
dataset: 2 = Other
flag: Proved
[$]
Per_No=1 | Sex=M | Proved=Y
Per_No=2 | Sex=F | Proved=N
Per_No=3 | Sex=M | Proved=Y
Per_No=4 | Sex=M | DSID=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Title=DR | Given=JOHN | Surname=MCABC | SortSurname=MCABC | SortGiven=JON
NPer=1 | AlType=Name-Var | Given=john | Surname=smith
NPer=2 | AlType=Name-Std | Primary=T | Given=MARY | Surname=MACDONALD | Suffix=JR
NPer=3 | AlType=Name-Std | Primary=T | Given=Carl | Surname=ABC DE XYZ DE UVW | OtherName=THE ELDER
NPer=4 | AlType=Name-Std | Primary=T | Given=DAN | Surname=DALE | DSID=2
)";

class CCapitalizeNamesTest : public NameToolFixture
{
  protected:
    // The tests start from the defaults: every part is checked and only text wholly in upper case
    // is changed.
    CCapitalizeNames::Options options;

    static void SetUpTestSuite()
    {
        // The lists outlive a single test and may hold entries from elsewhere in the process, so
        // they are emptied before the known entries go in.
        Capitalize::SurnameExceptions.Clear();
        // The row is worked out from the word itself, so an entry has to be added under the row of
        // its own spelling.
        Capitalize::SurnameExceptions.Add(Capitalize::ExceptionRow(QStringLiteral("MacDonald")),
                                          QStringLiteral("MacDonald"));
        Capitalize::TitleExceptions.Clear();
        Capitalize::TitleExceptions.Add(Capitalize::ExceptionRow(QStringLiteral("Dr.")),
                                        QStringLiteral("Dr"));
    }
    static void TearDownTestSuite()
    {
        // Entries left behind would change the results of other suites that use the same static
        // lists.
        Capitalize::SurnameExceptions.Clear();
        Capitalize::TitleExceptions.Clear();
    }
    void SetUp() override { ASSERT_TRUE(w.open(QString::fromLatin1(kProject))); }
    QStringList names() { return namesRead(QStringLiteral("Test"), 0); }
    // Drops the first eight fields of a row and keeps the name parts, which are joined by commas
    // in the order title, prefix, given, pre-surname, surname, suffix, other name, sort surname,
    // sort given.
    static QString parts(const QString& row) { return row.section(QLatin1Char('|'), 8); }
};

TEST_F(CCapitalizeNamesTest, PartRulesOnTheExamples)
{
    // The part number chooses the rules: 0 is the title, 1 the prefix, 2 the given name, 4 the
    // surname and 6 the other name.
    struct Case {
        int part;
        const char* in;
        bool upperOnly;
        const char* out;
    };
    // In a surname a small word such as DE goes to lower case only inside the name, and only the
    // first time: DE ABC gives De Abc, and the second DE in ABC DE XYZ DE UVW becomes De. After Mc
    // a single remaining letter isn't raised, so MCX gives Mcx. With upperOnly set, smith stays as
    // it is; without it even sMITH becomes Smith.
    const Case cases[] = {
        {4, "SMITH", true, "Smith"},
        {4, "smith", true, "smith"},
        {4, "Smith", true, "Smith"},
        {4, "smith", false, "Smith"},
        {4, "sMITH", false, "Smith"},
        {4, "1234", true, "1234"},
        {4, "MCABC", true, "McAbc"},
        {4, "MACABC", true, "MacAbc"},
        {4, "MCX", true, "Mcx"},
        {4, "MACK", true, "Mack"},
        {4, "ABC DIT XYZ", true, "Abc dit Xyz"},
        {4, "ABC DE XYZ", true, "Abc de Xyz"},
        {4, "DE ABC", true, "De Abc"},
        {4, "ABC DE XYZ DE UVW", true, "Abc de Xyz De Uvw"},
        {4, "ABC VAN XYZ", true, "Abc van Xyz"},
        // The list's spelling, exactly, and no surname rule after it.
        {4, "MACDONALD", true, "MacDonald"},
        {0, "DR", true, "Dr"},
        // Word rule only on parts without a list or rules of their own.
        {6, "MCABC DE X", true, "Mcabc De X"},
        {1, "VON", true, "Von"},
        {2, "MCABC", true, "Mcabc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCapitalizeNames::CapitalizedPart(c.part, QString::fromLatin1(c.in), c.upperOnly),
                  QString::fromLatin1(c.out))
            << c.in;
}

TEST_F(CCapitalizeNamesTest, RealRunRewritesNamesAndSortPartsThatFollowed)
{
    // The tool asks before it starts, and the answer must be waiting here before Run is called.
    w.questions.answers = {IUserQuestions::OK};
    const QStringList before = names();
    CCapitalizeNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(w.questions.asked.value(0), "Click OK to update names as indicated by the options.");
    EXPECT_EQ(optionLines(), (QStringList{" Title: True", " Prefix: True", " Given Name: True",
                                          " PreSurname: True", " Surname: True", " Suffix: True",
                                          " OtherName: True", " Capitalize All Uppercase Only: True"}));
    const QStringList lines = walkLines(QStringLiteral("ID, Old Name, New Name"));
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("#1, '")) << lines[0].toStdString();
    // Person 4 isn't counted. Of the four names read, john smith is the one that doesn't change,
    // as it holds no part wholly in upper case.
    EXPECT_EQ(countLines().mid(0, 3), (QStringList{"People=3", "Names=4", "Names changed=3"}));
    // Only the label is compared, because the number depends on how the exception lists are
    // searched.
    EXPECT_TRUE(countLines().value(3).startsWith("Exception compares="));
    EXPECT_TRUE(w.changesReported);
    // Changed names make the name index out of date, so a real run drops it, and does so once
    // however many names changed.
    EXPECT_EQ(w.nameIndexDeletions, 1);

    const QStringList after = names();
    ASSERT_EQ(after.size(), before.size());
    // Parts 1 to 9 of each name: the sort surname followed, the sort given
    // (a different text) stayed; lower-case names stay under "uppercase only".
    EXPECT_EQ(parts(after[0]), "Dr,,John,,McAbc,,,McAbc,JON");
    EXPECT_EQ(after[1], before[1]);
    EXPECT_TRUE(parts(after[2]).contains("MacDonald")) << after[2].toStdString();
    EXPECT_TRUE(parts(after[2]).contains(",Jr,")) << after[2].toStdString();
    EXPECT_TRUE(parts(after[3]).contains("Abc de Xyz De Uvw")) << after[3].toStdString();
    EXPECT_TRUE(parts(after[3]).contains("The Elder")) << after[3].toStdString();
    // The other data set's name is not touched.
    EXPECT_EQ(after[4], before[4]);
}

TEST_F(CCapitalizeNamesTest, LogOnlyWritesTheSameLogAndNothingElse)
{
    // One answer for each of the two runs.
    w.questions.answers = {IUserQuestions::OK, IUserQuestions::OK};
    w.logOnly = true;
    const Files files = snapshot();
    // The Log Only run has to come first: a real run would correct the names and leave nothing for
    // a later run to log.
    CCapitalizeNames(w).Run(options);
    const QStringList logged = walkLines(QStringLiteral("ID, Old Name, New Name"));
    const QStringList counts = countLines();
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
    EXPECT_EQ(w.nameIndexDeletions, 0);

    w.logOnly = false;
    CCapitalizeNames(w).Run(options);
    // Equal lines and counts show that Log Only takes the same decisions as the real run and
    // differs only in not writing.
    EXPECT_EQ(walkLines(QStringLiteral("ID, Old Name, New Name")), logged);
    EXPECT_EQ(countLines(), counts);
}

TEST_F(CCapitalizeNamesTest, FlagFilterAndUncheckedPartsLimitTheRun)
{
    w.questions.answers = {IUserQuestions::OK};
    w.PersonFlagFilter().SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    // Index 4 is the surname, so titles, given names and the other parts are left as they stand.
    options.Parts = {false, false, false, false, true, false, false};
    const QStringList before = names();
    CCapitalizeNames(w).Run(options);
    // Filtered people still count as people, but their names aren't read: 3 people less 1 leaves
    // the two names of person 1 and the one of person 3. The lower-case smith doesn't change,
    // which leaves 2.
    EXPECT_EQ(countLines().mid(0, 4),
              (QStringList{"People=3", "People filtered=1", "Names=3", "Names changed=2"}));
    EXPECT_EQ(optionLines().last().left(14), " Flag Filter: ");
    const QStringList after = names();
    // The sort surname has no box of its own and changes along with the surname, while DR and JOHN
    // keep their capitals.
    EXPECT_EQ(parts(after[0]), "DR,,JOHN,,McAbc,,,McAbc,JON");
    EXPECT_EQ(after[2], before[2]); // person 2 is filtered out
}

TEST_F(CCapitalizeNamesTest, CancelDoesNothing)
{
    w.questions.answers = {IUserQuestions::Cancel};
    const Files files = snapshot();
    // Cancel makes Run return false before anything is logged or written.
    EXPECT_FALSE(CCapitalizeNames(w).Run(options));
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

} // namespace
