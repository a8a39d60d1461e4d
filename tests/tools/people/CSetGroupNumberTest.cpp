/*
 * Runs the group-numbering tool over small family projects written as text, then checks the
 * one-character codes it leaves in the person table and the lines it logs. People joined by
 * marriage or by a parent-child row should share a code, and groups below the minimum size become
 * 'O'. The fixture's `options` feed both the tool and `lines()`, so the size has to be set before
 * the run whose log is read. The later tests push the limits: log-only mode, the supply of group
 * codes and the depth of the search.
 */
#include "tools/people/CSetGroupNumber.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// 1 + 2 married with child 3; 4 + 5 married with child 8, deleted; 6 alone,
// divorced from 7 of the other data set; 9 of the other data set is the
// child of 7.
const char* const kFamilies = R"(
dataset: 2 = Other
flag: Grp
[$]
Sex=M
Sex=F
Sex=M
Sex=M
Sex=F
Sex=M
Sex=F | DSID=2
Sex=M | deleted
Sex=M | DSID=2
[f]
Parent=1 | Child=3
Parent=2 | Child=3
Parent=4 | Child=8
Parent=7 | Child=9 | DSID=2
[g]
EType=Marriage | Per1=1 | Per2=2
EType=Marriage | Per1=4 | Per2=5
EType=Divorce | Per1=6 | Per2=7
[e]
EPer=1 | GNum=1 | Primary=T
EPer=2 | GNum=1 | Primary=T
EPer=4 | GNum=2 | Primary=T
EPer=5 | GNum=2 | Primary=T
EPer=6 | GNum=3 | Primary=T
EPer=7 | GNum=3 | Primary=T
)";

class CSetGroupNumberTest : public NameToolFixture
{
  protected:
    // The last value is the minimum group size; tests that don't change it run with 2, so a couple
    // is just large enough to keep a number.
    CSetGroupNumber::Options options{QStringLiteral("Grp"), QStringLiteral("Group"), 2};

    // The group field of every person record, deleted ones included, in
    // table order, as python3-dbf reads it.
    QString groups() const
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import dbf,sys\n"
                                     "t=dbf.Table(sys.argv[1]+'/Test$.dbf'); t.open()\n"
                                     "print(''.join((r.grp or ' ')[0] for r in t))\n"),
                      w.folder()});
        // The method returns a value, so it can't use a fatal assertion; it records the failure
        // with the script's error text and returns an empty string, which then also fails the
        // caller's comparison.
        if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        // Trimming removes the newline that print adds. Inside the string, position n is record n,
        // because a blank flag is printed as a space.
        return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    }
    // The log lines after the options.
    QStringList lines() const
    {
        QStringList all = w.logLines();
        // The search is for a whole line including the current size, so a different size matches a
        // different line. If it is missing, indexOf gives -1 and the slice starts at 0, keeping
        // the entire log.
        all = all.mid(all.indexOf(QStringLiteral("  Minimum group size: ") +
                                  QString::number(options.MinimumGroupSize)) + 1);
        all = all.mid(0, all.indexOf(QStringLiteral("Finished")));
        all.removeAll(QString());
        return all;
    }
};

TEST_F(CSetGroupNumberTest, GroupsEveryDataSetAndDeletedRecordAndOrphansSmallGroups)
{
    ASSERT_TRUE(w.open(QStringLiteral("version: 8.0\n") + QString::fromLatin1(kFamilies)));
    struct Case {
        qint32 size;
        QStringList lines;
        const char* codes;
    };
    // Codes stand in record order. With size 2, records 1 to 3 get '1', records 4, 5 and the
    // deleted 8 get '2', and 7 with 9 get '3'; 6 stays an orphan because a divorce doesn't join.
    // With size 3 the pair 7 and 9 falls short too, giving three orphans.
    const Case cases[] = {
        {2,
         {"Reset Grp Flag (9 records)", "Group '1' contains 3 people", "Group '2' contains 3 people",
          "Group '3' contains 2 people", "Orphans (Group 'O') contains 1 people"},
         "11122O323"},
        {3,
         {"Reset Grp Flag (9 records)", "Group '1' contains 3 people", "Group '2' contains 3 people",
          "Orphans (Group 'O') contains 3 people"},
         "11122OO2O"},
    };
    // Both cases run on the same open project, so the second starts from the codes of the first
    // and depends on the reset that is logged first.
    for (const Case& c : cases) {
        options.MinimumGroupSize = c.size;
        ASSERT_TRUE(CSetGroupNumber(w).Run(options));
        EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
        EXPECT_EQ(lines(), c.lines) << w.logText.toStdString();
        EXPECT_EQ(groups(), QString::fromLatin1(c.codes));
        EXPECT_FALSE(w.changesReported);
        EXPECT_TRUE(w.questions.asked.isEmpty());
    }
}

TEST_F(CSetGroupNumberTest, RefusesUnderLogOnlyWithoutLogOrWrite)
{
    // Removing the data set marks puts 7 and 9 beside the others, yet 6 must still come out as
    // 'O', so it is the divorce and not the data set that keeps 6 and 7 apart.
    ASSERT_TRUE(w.open(QStringLiteral("version: 4.0d\n") + QString::fromLatin1(kFamilies).remove("DSID=2")));
    w.logOnly = true;
    const Files files = snapshot();
    EXPECT_FALSE(CSetGroupNumber(w).Run(options));
    EXPECT_EQ(w.questions.asked,
              QStringList{"Sorry, Set Group Number does not respect the \"Log Only\" setting.\r\n\r\n"
                          "If you want to use this function, you must turn it off."});
    // No log file may exist, so the refusal has to come before the log is opened.
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(snapshot(), files);

    // The older structure groups the same way.
    w.logOnly = false;
    ASSERT_TRUE(CSetGroupNumber(w).Run(options));
    EXPECT_EQ(groups(), "11122O323");
}

// Couples, each a group of two, and one person alone when asked.
QString couples(int count, bool alone)
{
    // Person 2i+1 marries person 2i+2 in event i+1, so persons 3 and 4 share event 2. The person
    // alone comes last and appears in no event.
    QString text = QStringLiteral("version: 8.0\nflag: Grp\n[$]\n");
    for (int i = 0; i < 2 * count + (alone ? 1 : 0); ++i)
        text += QStringLiteral("Sex=%1\n").arg(i % 2 ? "F" : "M");
    text += QStringLiteral("[g]\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("EType=Marriage | Per1=%1 | Per2=%2\n").arg(2 * i + 1).arg(2 * i + 2);
    text += QStringLiteral("[e]\n");
    for (int i = 0; i < 2 * count; ++i)
        text += QStringLiteral("EPer=%1 | GNum=%2 | Primary=T\n").arg(i + 1).arg(i / 2 + 1);
    return text;
}

TEST_F(CSetGroupNumberTest, TooManyGroupsOnlyWhenSomebodyIsLeft)
{
    const QString codes = QStringLiteral("123456789ABCDEFGHIJKLMNPQRSTUVWXYZ");
    // Codes run out after 34 groups, '1' to '9' and the letters without 'O'. So 36 couples and one
    // person make 73 people, of whom 68 get a code.
    for (const int count : {36, 34}) {
        FakeWindow window;
        ASSERT_TRUE(window.open(couples(count, count == 36)));
        ASSERT_TRUE(CSetGroupNumber(window).Run(options));
        const QStringList log = window.logLines();
        EXPECT_TRUE(log.contains("Group 'Z' contains 2 people"));
        // 36 couples and one alone leave five people ungrouped; 34 couples
        // leave nobody, and nothing is too many.
        EXPECT_EQ(log.contains("Too many groups (35)"), count == 36) << count;
        // Zero is expected for both counts: the five people left without a code aren't counted as
        // orphans.
        EXPECT_TRUE(log.contains("Orphans (Group 'O') contains 0 people")) << window.logText.toStdString();
    }
}

TEST_F(CSetGroupNumberTest, ALongLineOfDescentFillsTheStackWithoutOverflowingTheThread)
{
    // 10,100 generations: the search goes as deep as its stack of 10,000
    // allows and reports the overflow.
    QString text = QStringLiteral("version: 8.0\nflag: Grp\n[$]\n");
    const int people = 10100;
    for (int i = 0; i < people; ++i)
        text += QStringLiteral("Sex=M\n");
    text += QStringLiteral("[f]\n");
    // Each person is the child of the one before, so the only way from one end to the other is
    // through every generation.
    for (int i = 2; i <= people; ++i)
        text += QStringLiteral("Parent=%1 | Child=%2\n").arg(i - 1).arg(i);
    ASSERT_TRUE(w.open(text));
    ASSERT_TRUE(CSetGroupNumber(w).Run(options));
    // Overflow is reported as a log line, not as an error, and Run still returns true.
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    const QStringList log = lines();
    EXPECT_TRUE(log.contains("Internal stack exceeded; results are incomplete.")) << w.logText.toStdString();
    EXPECT_TRUE(log.contains("StackMax=10000"));
    EXPECT_TRUE(log.contains("StackLim=10000"));
    // The stack cut the line in pieces; the rest start groups of their own.
    EXPECT_NE(log.value(1), "Group '1' contains 10100 people");
    // 99 is what remains of 10,100 once 10,001 people are in the first group.
    EXPECT_TRUE(log.contains("Group '2' contains 99 people")) << w.logText.toStdString();
}

} // namespace
