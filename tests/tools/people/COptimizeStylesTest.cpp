/*
 * Checks the tool that deletes unused styles and merges equal ones, using a project whose styles
 * each differ in one respect that decides their fate. A run is confirmed through a queued answer,
 * after which the tests compare the log, the counts, the live style rows and the style number held
 * by each name. The same expected log serves the real and the log-only run, so the two cannot
 * drift apart unnoticed.
 */
#include "tools/people/COptimizeStyles.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// Styles 3, 4 and 5 are equal once outer blanks are ignored, while 8 differs from them in case
// alone and 9 in its group. Style 6 is used by a deleted name only and 12 by a name of data set 2
// only, and neither counts as a use. Style 13 has the text of 3 but belongs to data set 2.
const char* const kProject = R"(
version: 8.0
dataset: 2 = Other
[st]
Group=N | StyleID=3 | StyleName=A | ST_Display=Given,Surname | ST_Output=[Surname], [Given]
Group=N | StyleID=4 | StyleName=B | ST_Display=Given,Surname | ST_Output=[Surname], [Given]
Group=N | StyleID=5 | StyleName=C | ST_Display=Given,Surname  | ST_Output=  [Surname], [Given]
Group=N | StyleID=6 | StyleName=Unused twin | ST_Display=Given,Surname | ST_Output=[Given]
Group=N | StyleID=7 | StyleName=Used twin | ST_Display=Given,Surname | ST_Output=[Given]
Group=N | StyleID=8 | StyleName=Lower | ST_Display=Given,Surname | ST_Output=[surname], [Given]
Group=P | StyleID=9 | StyleName=Place A | ST_Display=Given,Surname | ST_Output=[Surname], [Given]
Group=P | StyleID=10 | StyleName=Place unused | ST_Display=City
StyleID=11
Group=N | StyleID=12 | StyleName=Other set only | ST_Display=Given,Surname | ST_Output=[Given]
Group=N | StyleID=13 | StyleName=Other set | ST_Display=Given,Surname | ST_Output=[Surname], [Given] | DSID=2
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F | DSID=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=Al | Surname=One | StyleID=3
NPer=1 | AlType=Name-Var | Given=Bo | Surname=Two | StyleID=4
NPer=1 | AlType=Name-Var | Given=Cy | Surname=Three | StyleID=4
NPer=1 | AlType=Name-Var | Given=Di | Surname=Four | StyleID=5
NPer=1 | AlType=Name-Var | Given=Ed | Surname=Five | StyleID=7
NPer=1 | AlType=Name-Var | Given=Fy | Surname=Six | StyleID=8
NPer=1 | AlType=Name-Var | Given=Gu | Surname=Seven | StyleID=6 | deleted
NPer=2 | AlType=Name-Std | Given=Hu | Surname=Eight | StyleID=12 | DSID=2
NPer=2 | AlType=Name-Var | Given=Io | Surname=Nine | StyleID=13 | DSID=2
[p]
City=Albany | StyleID=9
)";

// One line per style of data set 1, in order of number. Style 7 is kept, not merged into its
// earlier twin 6, because an unused style is deleted and cannot be a merge target.
const QStringList kLog = {
    "Kept Name Style 3 'A'.",
    "Changed Name Style 4 'B' to 3. (2 records)",
    "Changed Name Style 5 'C' to 3. (1 record)",
    "Deleted unused Name Style 6 'Unused twin'.",
    "Kept Name Style 7 'Used twin'.",
    "Kept Name Style 8 'Lower'.",
    "Kept Place Style 9 'Place A'.",
    "Deleted unused Place Style 10 'Place unused'.",
    "Deleted unused style 11 with no name",
    "Deleted unused Name Style 12 'Other set only'.",
};

class COptimizeStylesTest : public NameToolFixture
{
  protected:
    void SetUp() override { ASSERT_TRUE(w.open(QString::fromLatin1(kProject))); }

    QStringList logLines() const
    {
        QStringList lines = w.logLines();
        // Cuts off the closing part of the log, so that only lines from the walk can match the
        // filter. Without a "Finished" line indexOf gives -1, and mid then returns the whole list.
        lines = lines.mid(0, lines.indexOf(QStringLiteral("Finished")));
        return lines.filter(QRegularExpression(QStringLiteral("^(Kept|Changed|Deleted) ")));
    }
    // "StyleID:DSID" of the live styles, by python3-dbf.
    QStringList stylesRead() const
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import dbf,sys\n"
                                     "t=dbf.Table(sys.argv[1]+'/Testst.dbf'); t.open()\n"
                                     "for r in t:\n"
                                     "  if not dbf.is_deleted(r): print('%d:%d' % (r.styleid,r.dsid))\n"),
                      w.folder()});
        // ASSERT macros return void and cannot be used in a function with a result, so a failed
        // read is recorded here and an empty list returned.
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromLatin1(reader.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The style of each name, deleted ones included, in table order.
    QStringList nameStyles() const
    {
        QStringList styles;
        for (const QString& row : namesRead(QStringLiteral("Test"), 0))
            styles << row.section(QLatin1Char('|'), 3, 3);
        return styles;
    }
};

TEST_F(COptimizeStylesTest, DeletesUnusedAndMergesEqualStylesIntoTheEarliest)
{
    // The tool asks before it starts, so the answer must be queued before Run.
    w.questions.answers = {IUserQuestions::OK};
    const QStringList namesBefore = namesRead(QStringLiteral("Test"), 0);
    COptimizeStyles tool(w);
    ASSERT_TRUE(tool.Run());
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to delete unused Name and Place styles and merge duplicate styles.");
    EXPECT_FALSE(w.logText.contains("Options:"));
    EXPECT_EQ(logLines(), kLog);
    // Styles 3 to 12 make ten; 4 and 5 are merged, and 6, 10, 11 and 12 deleted, which leaves 3,
    // 7, 8 and 9.
    EXPECT_EQ(countLines(),
              (QStringList{"Styles (Before)=10", "Styles merged=2", "Styles deleted=4", "Styles (After)=4"}));
    EXPECT_TRUE(w.changesReported);
    // Unlike a change to the text of names, moving them to another style leaves the name indexes
    // in place.
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_TRUE(w.shown.contains("styles:fill"));
    EXPECT_FALSE(w.project.db->IndexNameStyle);

    // Styles 1 and 2 are not in the project text above; they belong to data set 0 and the tool
    // neither logs nor counts them.
    EXPECT_EQ(stylesRead(), (QStringList{"1:0", "2:0", "3:1", "7:1", "8:1", "9:1", "13:2"}));
    // Live names of data set 1, then the other data set's: re-pointed names
    // keep every other field.
    QStringList expected = namesBefore;
    // These rows are the names with styles 4, 4 and 5. Row 0 already has style 3, and field 3 of a
    // row is the style number.
    for (const int row : {1, 2, 3}) {
        QStringList fields = expected[row].split(QLatin1Char('|'));
        fields[3] = QStringLiteral("3");
        expected[row] = fields.join(QLatin1Char('|'));
    }
    EXPECT_EQ(namesRead(QStringLiteral("Test"), 0), expected);
}

TEST_F(COptimizeStylesTest, LogOnlyLogsTheSameRunAndWritesNothing)
{
    w.questions.answers = {IUserQuestions::OK, IUserQuestions::OK};
    w.logOnly = true;
    const Files files = snapshot();
    ASSERT_TRUE(COptimizeStyles(w).Run());
    EXPECT_EQ(logLines(), kLog);
    // The counts tell what a real run would do: four styles "after", although all ten are still in
    // the table.
    EXPECT_EQ(countLines(),
              (QStringList{"Styles (Before)=10", "Styles merged=2", "Styles deleted=4", "Styles (After)=4"}));
    EXPECT_EQ(changedFiles(files, snapshot()), QStringList());
    // The style list is refilled even when nothing was written.
    EXPECT_TRUE(w.shown.contains("styles:fill"));
}

TEST_F(COptimizeStylesTest, DataSetWithoutStylesCountsNothing)
{
    w.questions.answers = {IUserQuestions::OK};
    // Switches the project to data set 2 after opening, which puts styles 3 to 12 out of the
    // tool's reach.
    w.project.dataSet = 2;
    // Style 13 is data set 2's, used by its name: kept.
    ASSERT_TRUE(COptimizeStyles(w).Run());
    EXPECT_EQ(logLines(), (QStringList{"Kept Name Style 13 'Other set'."}));
    // A run that only keeps styles reports no change.
    EXPECT_FALSE(w.changesReported);
}

} // namespace
