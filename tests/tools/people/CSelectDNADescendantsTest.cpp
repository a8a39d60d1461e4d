/*
 * Checks the listing of people who carry a progenitor's Y or mitochondrial DNA, and the setting of
 * a flag on them. Every test runs once per project version, because the version is filled into the
 * project text when the fixture opens it. Tests fill in the options, run the tool and read the
 * listed IDs from the log; those that set a flag also compare the stored flag values before and
 * after. Log-only, failed and refused runs must leave no trace in the files or, for refused ones,
 * in the log.
 */
#include "tools/people/CSelectDNADescendants.h"

#include "tests/tools/people/NameToolFixture.h"
#include "tests/tools/people/PersonFieldReader.h"

namespace
{

// John (101) has sons Carl (102, whose son is Dan 104) and Ed (105, no sex),
// and a daughter Ann (103). Mary (110) has a son Tom (111, whose child Bob
// 113 is off her line) and a daughter Sue (112, whose child Kim 114 is on
// it).
const char* const kProject = R"(
version: %1
flag: Proved
[$]
Per_No=1 | Ref_ID=101 | Sex=M | Proved=N
Per_No=2 | Ref_ID=102 | Sex=M | Proved=N
Per_No=3 | Ref_ID=103 | Sex=F | Proved=N
Per_No=4 | Ref_ID=104 | Sex=M | Proved=N
Per_No=5 | Ref_ID=105 | Proved=N
Per_No=10 | Ref_ID=110 | Sex=F | Proved=N
Per_No=11 | Ref_ID=111 | Sex=M | Proved=N
Per_No=12 | Ref_ID=112 | Sex=F | Proved=N
Per_No=13 | Ref_ID=113 | Sex=M | Proved=N
Per_No=14 | Ref_ID=114 | Sex=M | Proved=N
[n]
NPer=1 | AlType=Name-Var | Primary=T | Given=John | Surname=Smith
NPer=2 | AlType=Name-Var | Primary=T | Given=Carl | Surname=Smith
NPer=3 | AlType=Name-Var | Primary=T | Given=Ann | Surname=Smith
NPer=4 | AlType=Name-Var | Primary=T | Given=Dan | Surname=Smith
NPer=10 | AlType=Name-Var | Primary=T | Given=Mary | Surname=Jones
NPer=11 | AlType=Name-Var | Primary=T | Given=Tom | Surname=Jones
NPer=12 | AlType=Name-Var | Primary=T | Given=Sue | Surname=Jones
NPer=14 | AlType=Name-Var | Primary=T | Given=Kim | Surname=Lee
[f]
Parent=1 | Child=2 | Primary=T
Parent=1 | Child=3 | Primary=T
Parent=1 | Child=5 | Primary=T
Parent=2 | Child=4 | Primary=T
Parent=10 | Child=11 | Primary=T
Parent=10 | Child=12 | Primary=T
Parent=11 | Child=13 | Primary=T
Parent=12 | Child=14 | Primary=T
)";

// The parameter is the project version, which takes the place of %1 in the project text.
class CSelectDNADescendantsTest : public NameToolFixture, public ::testing::WithParamInterface<const char*>
{
  protected:
    CSelectDNADescendants::Options options;

    void SetUp() override { ASSERT_TRUE(w.open(QString::fromLatin1(kProject).arg(QLatin1String(GetParam())))); }
    QStringList proved() { return personFieldRead(w.folder(), QStringLiteral("Test"), QStringLiteral("Proved")); }
    // Takes the text before the first comma of each line, so the order of the walk can be compared
    // without depending on how names are formatted.
    QStringList ids() const
    {
        QStringList result;
        for (const QString& line : walkLines(QStringLiteral("ID, Name")))
            result << line.section(QLatin1Char(','), 0, 0);
        return result;
    }
    // Chooses the flag "Proved" and the value to set. FlagIndex counts from 1, since 0 means that
    // no flag is set and the run only reports; hence the i + 1 here and the - 1 for the label. The
    // flag's position differs between versions, so it is searched by name.
    void flag(const QString& value)
    {
        // Older projects list their standard flags (Sex, Living, ...) first.
        options.FlagIndex = 0;
        for (qint32 i = 0; i < w.flagNames.size(); ++i)
            if (w.flagNames.at(i).compare(QStringLiteral("Proved"), Qt::CaseInsensitive) == 0)
                options.FlagIndex = i + 1;
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_GT(options.FlagIndex, 0) << w.flagNames.join(",").toStdString();
        options.FlagText = w.flagLabels.value(options.FlagIndex - 1);
        options.FlagValue = value;
    }
};

TEST_P(CSelectDNADescendantsTest, ListsEachLineInDepthFirstOrder)
{
    struct Case {
        qint32 progenitor;
        const char* type;
        QStringList listed;
    };
    // Y DNA passes through males: from 101 it reaches 102 and then 104, but not the daughter 103
    // or 105, whose sex is not given. mtDNA goes to all children of a female, so son 111 is
    // listed, but his child 113 is not, while 114 follows through daughter 112. Person 104 has no
    // children and is listed alone.
    for (const Case& c : {Case{101, "Y DNA", {"101", "102", "104"}},
                          Case{110, "mtDNA", {"110", "111", "112", "114"}},
                          Case{104, "Y DNA", {"104"}}}) {
        SCOPED_TRACE(c.progenitor);
        const Files before = snapshot();
        options.Progenitor = c.progenitor;
        options.DNAType = QString::fromLatin1(c.type);
        CSelectDNADescendants tool(w);
        ASSERT_TRUE(tool.Run(options));
        EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
        EXPECT_EQ(ids(), c.listed);
        EXPECT_EQ(optionLines(), (QStringList{"  Progenitor ID #: " + QString::number(c.progenitor),
                                              "  DNA Type: " + options.DNAType, "  Flag to set: <Report Only>"}));
        EXPECT_EQ(countLines(), QStringList{"People listed=" + QString::number(c.listed.size())});
        // No flag was chosen, so the run changes nothing and reports no change, even though
        // log-only is off.
        EXPECT_FALSE(w.changesReported);
        EXPECT_TRUE(changedFiles(before, snapshot()).isEmpty());
    }
    // The name is the primary name as formatted by the project's styles.
    EXPECT_TRUE(walkLines(QStringLiteral("ID, Name")).value(0).startsWith("104, ")) << w.logText.toStdString();
    // The walk lines are now those of the last case, which lists 104 alone.
    EXPECT_TRUE(walkLines(QStringLiteral("ID, Name")).value(0).contains("Dan"));
}

TEST_P(CSelectDNADescendantsTest, FlagFieldIsSetOnTheLineOnlyAndNotUnderLogOnly)
{
    flag(QStringLiteral("Y"));
    options.Progenitor = 110;
    options.DNAType = QStringLiteral("mtDNA");
    const QStringList before = proved();

    // The log-only run comes first, so that the real run after it starts from unchanged flags and
    // its lines can be compared with these.
    w.logOnly = true;
    const Files files = snapshot();
    ASSERT_TRUE(CSelectDNADescendants(w).Run(options));
    const QStringList logOnlyLines = walkLines(QStringLiteral("ID, Name"));
    EXPECT_EQ(countLines(), QStringList{"People selected=4"});
    // A log-only run with a flag still reports changes, though the files stay as they were.
    EXPECT_TRUE(w.changesReported);
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
    EXPECT_EQ(proved(), before);

    w.logOnly = false;
    ASSERT_TRUE(CSelectDNADescendants(w).Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(walkLines(QStringLiteral("ID, Name")), logOnlyLines);
    EXPECT_EQ(optionLines().last(), "  Flag value: Y");
    EXPECT_EQ(countLines(), QStringList{"People selected=4"});
    QStringList expected = before;
    // Rows count from 0 over the ten people in table order, so 5, 6, 7 and 9 are persons 10, 11,
    // 12 and 14. Row 8 is person 13, who is off the line and must keep N.
    for (const int row : {5, 6, 7, 9})
        expected[row].replace(QStringLiteral("|N"), QStringLiteral("|Y"));
    EXPECT_EQ(proved(), expected);
}

TEST_P(CSelectDNADescendantsTest, WrongGenderOrUnknownProgenitorEndsTheRunAfterTheHeader)
{
    struct Case {
        qint32 progenitor;
        const char* type;
        const char* message;
    };
    // With a flag chosen, the closing count reads "People selected" and not "People listed".
    flag(QStringLiteral("Y"));
    for (const Case& c :
         {Case{110, "Y DNA",
               "Gender of progenitor (110) is F which is not appropriate for DNA descendants type Y DNA."},
          Case{101, "mtDNA",
               "Gender of progenitor (101) is M which is not appropriate for DNA descendants type mtDNA."},
          Case{999, "Y DNA", "Invalid progenitor ID #999."}}) {
        SCOPED_TRACE(c.message);
        // The window gathers errors across runs, so the list is emptied for each case to make the
        // count of one below meaningful.
        w.errors.clear();
        const Files files = snapshot();
        options.Progenitor = c.progenitor;
        options.DNAType = QString::fromLatin1(c.type);
        CSelectDNADescendants(w).Run(options);
        ASSERT_EQ(w.errors.size(), 1u);
        EXPECT_TRUE(w.logText.contains(QString::fromLatin1(c.message))) << w.logText.toStdString();
        // The progenitor is checked only after the column header is logged, so a failed run still
        // has a header and a count of 0.
        EXPECT_TRUE(w.logLines().contains(QStringLiteral("ID, Name")));
        EXPECT_EQ(countLines(), QStringList{"People selected=0"});
        EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
    }
}

TEST_P(CSelectDNADescendantsTest, IncompleteOptionsAreRefusedWithoutALog)
{
    // Zero stands for no progenitor. The second attempt has a progenitor and a flag, but a blank
    // value to set.
    options.Progenitor = 0;
    EXPECT_FALSE(CSelectDNADescendants(w).Run(options));
    options.Progenitor = 101;
    flag(QStringLiteral(" "));
    EXPECT_FALSE(CSelectDNADescendants(w).Run(options));
    EXPECT_TRUE(w.logText.isEmpty());
}

// Runs each test above against an older and a newer project version, with the same results
// expected from both.
INSTANTIATE_TEST_SUITE_P(Structures, CSelectDNADescendantsTest, ::testing::Values("4.0d", "8.0"));

} // namespace
