/*
 * Runs the tool that moves names from one name tag type to another. Each test sets the two types
 * and their captions, scripts the answer to the question, calls Run and compares the question, the
 * log and the counts; the real run also compares the table rows and the files on disk. Names may
 * be narrowed to primary or non-primary ones and by a flag of their person, and the counts show at
 * which step a name dropped out. Equal types are refused before a log exists.
 */
#include "tools/people/CChangeNameType.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// Five live names belong to the current data set and four of them have the type Name-Var. The
// deleted name and the one in data set 2 have that type as well, so a run that failed to leave
// them out would show in the counts.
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
NPer=1 | AlType=Name-Var | Primary=T | Given=John | Surname=Smith | NDate=1850 | StyleID=2
NPer=1 | AlType=Name-Var | Given=Johnny | Surname=Smith
NPer=1 | AlType=Name-Std | Given=J. | Surname=Smith
NPer=2 | AlType=Name-Var | Given=Mary | Surname=Brown
NPer=3 | AlType=Name-Var | Given=Carl | Surname=Gray | deleted
NPer=3 | AlType=Name-Var | Primary=T | Given=Carl | Surname=Grey
NPer=4 | AlType=Name-Var | Primary=T | Given=Dan | Surname=Dale | DSID=2
)";

class CChangeNameTypeTest : public NameToolFixture
{
  protected:
    // A copy of the options is made anew for each test. The type numbers choose the names; the
    // texts beside them only go into the question and the log.
    CChangeNameType::Options options;
    qint32 variant = 0;
    qint32 married = 0;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
        // The numbers are looked up by name in the open project, so no test depends on a fixed
        // type number.
        variant = tagType(QStringLiteral("Name-Var"));
        married = tagType(QStringLiteral("Name-Marr"));
        options.FromType = variant;
        options.FromText = QStringLiteral("Name-Var");
        options.ToType = married;
        options.ToText = QStringLiteral("Name-Marr");
        options.NamesText = QStringLiteral("All Names");
    }
    // "AlType|Primary|parts" of every name of the data set, in table order.
    QStringList names() { return namesRead(QStringLiteral("Test"), 0); }
};

TEST_F(CChangeNameTypeTest, RealRunChangesOnlyTheTagTypeOfEveryNameOfTheFromType)
{
    w.questions.answers = {IUserQuestions::OK};
    const QStringList before = names();
    // Taken before the run so that the end of the test can tell which files were touched.
    const Files files = snapshot();
    CChangeNameType tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to change Name-Var tags (All Names) to Name-Marr tags.");
    EXPECT_EQ(optionLines(), (QStringList{"  From Name Tag: Name-Var", "  To Name Tag: Name-Marr",
                                          "  Names: All Names", "  Flag Filter: <No Filter>"}));
    // The log names the person and the name but not the types, and the lines follow the order of
    // the table.
    EXPECT_EQ(walkLines(QStringLiteral("ID")),
              (QStringList{"#1, Smith, John", "#1, Smith, Johnny", "#2, Brown, Mary", "#3, Grey, Carl"}));
    // J. Smith is Name-Std and makes up the difference between the 5 names and the 4 of the old
    // type. The line for the Primary restriction is written even when nothing was skipped.
    EXPECT_EQ(countLines(), (QStringList{"Names=5", "Name-Var Tags=4",
                                         "Names skipped due to Primary restriction=0", "Tags changed=4"}));
    EXPECT_TRUE(w.changesReported);
    // The index is dropped once for the run, not once for each of the four names.
    EXPECT_EQ(w.nameIndexDeletions, 1);

    // Only the tag type changed: parts, dates, style and primary mark stay;
    // the deleted name and the other data set's keep theirs.
    QStringList expected = before;
    // Row 2 is the Name-Std name and is passed over; row 4 is the live Carl Grey. Field 1 holds
    // the tag type, and it is checked against the old type first so that a shifted row or field
    // can't go unnoticed.
    for (const int row : {0, 1, 3, 4}) {
        QStringList fields = expected[row].split(QLatin1Char('|'));
        EXPECT_EQ(fields[1], QString::number(variant));
        fields[1] = QString::number(married);
        expected[row] = fields.join(QLatin1Char('|'));
    }
    EXPECT_EQ(names(), expected);
    // Only files of the name table may differ: changing the type of a name must not write to the
    // person table or any other.
    for (const QString& file : changedFiles(files, snapshot()))
        EXPECT_TRUE(file.startsWith("Testn.", Qt::CaseInsensitive)) << file.toStdString();
}

TEST_F(CChangeNameTypeTest, PrimaryRestrictionAndFlagFilterUnderLogOnly)
{
    struct Case {
        CChangeNameType::Restriction names;
        const char* caption;
        bool filter;
        QStringList lines;
        QStringList counts;
    };
    // Of the four Name-Var names, John and Carl Grey are primary, and Johnny and Mary aren't, so
    // either restriction skips 2. In the last case the flag is looked at after the restriction: 4
    // less 2 leaves 2, and Mary, whose person has Proved=N, drops out to leave 1.
    const Case cases[] = {
        {CChangeNameType::PrimaryOnly,
         "Primary Names Only",
         false,
         {"#1, Smith, John", "#3, Grey, Carl"},
         {"Names=5", "Name-Var Tags=4", "Names skipped due to Primary restriction=2", "Tags changed=2"}},
        {CChangeNameType::NonPrimaryOnly,
         "Non-Primary Names Only",
         false,
         {"#1, Smith, Johnny", "#2, Brown, Mary"},
         {"Names=5", "Name-Var Tags=4", "Names skipped due to Primary restriction=2", "Tags changed=2"}},
        {CChangeNameType::NonPrimaryOnly,
         "Non-Primary Names Only",
         true,
         {"#1, Smith, Johnny"},
         {"Names=5", "Name-Var Tags=4", "Names skipped due to Primary restriction=2",
          "Names skipped due to Flag filter=1", "Tags changed=1"}},
    };
    // All three cases read the same names, which works only because no run writes anything.
    w.logOnly = true;
    const Files files = snapshot();
    for (const Case& c : cases) {
        options.Names = c.names;
        options.NamesText = QString::fromLatin1(c.caption);
        // The filter stays set in the window from here on, so the case that uses it has to be the
        // last.
        if (c.filter)
            w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
        w.questions.answers = {IUserQuestions::OK};
        // Emptied for each case, so that the first question in the list belongs to the run being
        // checked.
        w.questions.asked.clear();
        CChangeNameType tool(w);
        ASSERT_TRUE(tool.Run(options));
        // The question spells out the filter when one is set and ends right after the type when
        // none is.
        const QString filterPart = c.filter ? QStringLiteral(" where principal has Proved = 'Y'") : QString();
        EXPECT_EQ(w.questions.asked.value(0), "Click [OK] to change Name-Var tags (" + options.NamesText +
                                                  ") to Name-Marr tags" + filterPart + ".");
        EXPECT_EQ(walkLines(QStringLiteral("ID")), c.lines) << c.caption;
        EXPECT_EQ(countLines(), c.counts) << c.caption;
    }
    // One comparison after the loop covers all three runs, since a write by any of them would show
    // here.
    EXPECT_EQ(snapshot(), files);
    EXPECT_EQ(w.nameIndexDeletions, 0);
}

TEST_F(CChangeNameTypeTest, EqualTypesRefuseWhateverTheAnswerAndNoFromNamesReportNoChanges)
{
    const Files files = snapshot();
    // Both answers are tried because the message is no choice: even OK must not let the run go on.
    for (const qint16 answer : {IUserQuestions::OK, IUserQuestions::Cancel}) {
        CChangeNameType::Options same = options;
        same.ToType = variant;
        w.questions.answers = {answer};
        EXPECT_FALSE(CChangeNameType(w).Run(same));
    }
    // One message for each attempt, and no question about changing tags after it.
    EXPECT_EQ(w.questions.asked,
              (QStringList{"Choose two different name types.", "Choose two different name types."}));
    EXPECT_EQ(w.questions.titles.value(0), "Error");
    // The refusal comes before the log is started, so there is no log file at all.
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));

    // No name has the type Birth, so nothing matches. The caption is set to another word on
    // purpose: the count line below reads Other Tags, which shows that the text is taken from the
    // caption and not looked up from the type.
    options.FromType = tagType(QStringLiteral("Birth"));
    options.FromText = QStringLiteral("Other");
    w.questions.answers = {IUserQuestions::OK};
    CChangeNameType tool(w);
    // Finding no names to change is still a completed run: Run returns true and writes all of its
    // counts.
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(countLines(), (QStringList{"Names=5", "Other Tags=0",
                                         "Names skipped due to Primary restriction=0", "Tags changed=0"}));
    // With no tag changed there is nothing for the window to refresh.
    EXPECT_FALSE(w.changesReported);
}

} // namespace
