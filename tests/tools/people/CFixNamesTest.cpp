/*
 * Runs the name-fixing tool over small projects built from text in a fake window, then checks both
 * its log and what the tables hold. The fixture's tests share one project and one set of options:
 * each adjusts them, takes a snapshot or a reading of the names, runs the tool and compares. A
 * separate test reads the dictionary through an external reader to see which words the names point
 * to. Log-only runs and refused runs are checked for leaving the files or the log untouched.
 */
#include "tools/people/CFixNames.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// Person 1 has characters to delete in several name parts, and 2 has a surname wholly in
// parentheses. "(Gray" is never closed and "Gr(a)y" has letters outside, so both must stay. Person
// 6 fails the flag filter, 7 is deleted and 8 belongs to data set 2, yet each has an underscore
// that would show up in the log if the name were wrongly read.
const char* const kProject = R"(
version: 8.0
dataset: 2 = Other
flag: Proved
[$]
Per_No=1 | Sex=M | Proved=Y
Per_No=2 | Sex=F | Proved=Y
Per_No=3 | Sex=M | Proved=Y
Per_No=4 | Sex=M | Proved=Y
Per_No=5 | Sex=F | Proved=Y
Per_No=6 | Sex=M | Proved=N
Per_No=7 | Sex=M | Proved=Y | deleted
Per_No=8 | Sex=M | DSID=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Title=D_r. | Given=John_ | Surname=Sm?ith | SortSurname=SM?ITH
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary? | Surname=(Unknown) | SortSurname=(UNKNOWN)
NPer=2 | AlType=Name-Var | Given=Mary | Surname=(Gray
NPer=3 | AlType=Name-Std | Primary=T | Given=Carl | Surname=Gr(a)y
NPer=4 | AlType=Name-Std | Primary=T | Given=Maxx Xu | Surname=Dix
NPer=5 | AlType=Name-Std | Primary=T | Given=Eve | Surname=Clean
NPer=6 | AlType=Name-Std | Primary=T | Given=Fred_ | Surname=Filtered
NPer=7 | AlType=Name-Std | Primary=T | Given=Gus_ | Surname=Gone | deleted
NPer=8 | AlType=Name-Std | Primary=T | Given=Hal_ | Surname=Other | DSID=2
)";

class CFixNamesTest : public NameToolFixture
{
  protected:
    CFixNames::Options options;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
        options.DeleteSurnamesInParentheses = true;
        options.DeleteUserCharacters = true;
        // The outer blanks are not part of the set: "Maxx Xu" loses both "x" but keeps its space.
        // The log still quotes the text as entered.
        options.UserCharacters = QStringLiteral(" x ");
        w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    }
};

TEST_F(CFixNamesTest, RealRunRewritesEachChangedNameOnceWithoutAsking)
{
    const QStringList before = namesRead(QStringLiteral("Test"), 0);
    const Files files = snapshot();
    CFixNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_TRUE(w.questions.asked.isEmpty());
    EXPECT_EQ(optionLines(), (QStringList{" Delete underscores: True", " Delete question marks: True",
                                          " Delete surnames in parentheses: True",
                                          " Delete the following characters: \" x \""}));
    // One line per name, with the text from before both edits; the "x" of
    // the set leaves "X" alone.
    EXPECT_EQ(walkLines(QStringLiteral("ID, Old Name, New Name")),
              (QStringList{"#1, 'D_r. John_ Sm?ith', 'Dr. John Smith'", "#2, 'Mary? (Unknown)', 'Mary'",
                           "#4, 'Maxx Xu Dix', 'Ma Xu Di'"}));
    // Persons 1 to 6 count as people and 6 is then filtered out; the deleted person and the one of
    // data set 2 are in neither count. Person 2 has two names, so the five people left give six.
    EXPECT_EQ(countLines(),
              (QStringList{"People=6", "People filtered=1", "Names read=6", "Names changed=3"}));
    EXPECT_TRUE(w.changesReported);
    EXPECT_EQ(w.nameIndexDeletions, 1);

    // Rows follow the order of the [n] section, so person 4 is at index 4 because person 2 takes
    // two rows. The last two values of a row are the sort names, which are edited as well: "Dix"
    // becomes "Di" in both places.
    QStringList expected = before;
    // The sort surname "SMITH" keeps its capitals beside the dictionary's
    // "Smith".
    expected[0] = "1|1|T|2|||F|F|Dr.,,John,,Smith,,,SMITH,John";
    expected[1] = "2|1|T|2|||F|F|,,Mary,,,,,,Mary";
    expected[4] = "4|1|T|2|||F|F|,,Ma Xu,,Di,,,Di,Ma Xu";
    EXPECT_EQ(namesRead(QStringLiteral("Test"), 0), expected);
    for (const QString& file : changedFiles(files, snapshot()))
        EXPECT_TRUE(file.startsWith("Testn", Qt::CaseInsensitive)) << file.toStdString();

    // Nothing is left to fix.
    ASSERT_TRUE(tool.Run(options));
    // The same object runs twice, so a count of 6 rather than 12 also shows that the counters
    // start again with each run.
    EXPECT_EQ(tool.NamesChanged, 0);
    EXPECT_EQ(tool.NamesRead, 6);
}

// The dictionary holds the fixed words in another case only: the names
// store the text the log shows, in new dictionary rows.
TEST(CFixNamesCase, StoresTheTextItsLogShows)
{
    FakeWindow w;
    ASSERT_TRUE(w.open(QStringLiteral("prefix: Fnc\nversion: 8.0\n[$]\nSex=M\nSex=M\nSex=F\nSex=F\n[n]\n"
                                      "NPer=1 | AlType=Name-Std | Primary=T | Given=Jo_hn | Surname=Sm_ith\n"
                                      "NPer=2 | AlType=Name-Std | Primary=T | Given=JOHN | Surname=SMITH\n"
                                      "NPer=3 | AlType=Name-Std | Primary=T | Given=Mary_Ann\n"
                                      "NPer=4 | AlType=Name-Std | Primary=T | Given=maryann\n")));
    // An empty flag field switches the filter off, so this project needs no flag.
    w.flagFilter.setFlagField(QString());
    CFixNames::Options options;
    options.DeleteUnderscores = true;
    ASSERT_TRUE(CFixNames(w).Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains("#1, 'Jo_hn Sm_ith', 'John Smith'\r\n#3, 'Mary_Ann', 'MaryAnn'\r\n"))
        << w.logText.toStdString();
    QProcess reader;
    // Maps each dictionary uid to its word, then prints the record number and word of every live
    // name part of type 3 or 5. This looks at the stored words without going through the project's
    // own code.
    reader.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import dbf,sys\n"
                        "def t(s):\n"
                        "  x=dbf.Table(sys.argv[1]+'/Fnc'+s+'.dbf'); x.open(); return x\n"
                        "words={r.uid:(r.value or '').strip() for r in t('nd')}\n"
                        "for r in t('npv'):\n"
                        "  if not dbf.is_deleted(r) and r.type in (3,5): print(r.recno, words[r.uid])\n"),
         w.folder()});
    ASSERT_TRUE(reader.waitForFinished(20000));
    QStringList parts = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorted because the order of the part rows is not what is being tested.
    parts.sort();
    EXPECT_EQ(parts, (QStringList{"1 John", "1 Smith", "2 JOHN", "2 SMITH", "3 MaryAnn", "4 maryann"}))
        << reader.readAllStandardError().toStdString();
}

TEST_F(CFixNamesTest, LogOnlyWithoutFilterLogsTheSameAndWritesNoByte)
{
    w.logOnly = true;
    w.flagFilter.setFlagField(QString());
    // Leaves only underscores and parentheses to fix: "Sm?ith" keeps its question mark, and person
    // 4 has no change to log.
    options.DeleteQuestionMarks = false;
    options.DeleteUserCharacters = false;
    const Files files = snapshot();
    CFixNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(snapshot(), files);
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_TRUE(optionLines().contains(" Delete the following characters: <na>"));
    EXPECT_EQ(walkLines(QStringLiteral("ID, Old Name, New Name")),
              (QStringList{"#1, 'D_r. John_ Sm?ith', 'Dr. John Sm?ith'", "#2, 'Mary? (Unknown)', 'Mary?'",
                           "#6, 'Fred_ Filtered', 'Fred Filtered'"}));
    // With the filter off, person 6 is read too, giving seven names and no "People filtered" line.
    EXPECT_EQ(countLines(), (QStringList{"People=6", "Names read=7", "Names changed=3"}));
    EXPECT_TRUE(w.changesReported);
}

TEST_F(CFixNamesTest, NothingToDoIsRefusedBeforeAnyLog)
{
    // The values are positional: underscores, question marks, surnames in parentheses, user
    // characters, then the characters themselves. The first case has a character but its switch is
    // off; the second has the switch on but only blanks, which leave an empty set.
    const CFixNames::Options cases[] = {
        {false, false, false, false, QStringLiteral("_")},
        {false, false, false, true, QStringLiteral("   ")},
    };
    for (const CFixNames::Options& c : cases)
        EXPECT_FALSE(CFixNames(w).Run(c));
    EXPECT_EQ(w.questions.asked, (QStringList{"No editing specified.", "No editing specified."}));
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    // Only the outer blanks are trimmed; the one between "a" and "b" stays and would be deleted
    // from names.
    EXPECT_EQ(CFixNames::CharacterSet({true, true, false, true, QStringLiteral(" a b ")}), "_?a b");
}

} // namespace
