/*
 * Runs the tool that replaces one output style by another on names or on places. A record must
 * have the old style, then the chosen tag type if one is set, then pass the text filter; each step
 * has its own count line, so the log shows where records dropped out. Log Only runs try many
 * filters on an unchanged project, and real runs then read the tables back to show that the style
 * is the only thing that changed. Invalid patterns, incomplete options and names whose person is
 * deleted have tests of their own.
 */
#include "tools/people/CChangeStyle.h"

#include "tests/tools/people/NameToolFixture.h"

namespace
{

// The old and new styles of each group order or choose the parts differently, so a log line shows
// which style made each text: Smith, John against John Smith, and Albany against Albany; USA. Of
// the names with style 3, one is deleted and one is in data set 2, and neither may be counted.
const char* const kProject = R"(
version: 8.0
dataset: 2 = Other
[st]
Group=N | StyleID=3 | StyleName=Surname first | ST_Display=Title,Prefix,Given,PreSurname,Surname,Suffix,OtherName,SortSurname,SortGiven | ST_Output=[Surname], [Given]
Group=N | StyleID=4 | StyleName=Given first | ST_Display=Title,Prefix,Given,PreSurname,Surname,Suffix,OtherName,SortSurname,SortGiven | ST_Output=[Given] [Surname]
Group=P | StyleID=5 | StyleName=City only | ST_Display=Addressee,Detail,City,County,State,Country,Postal,Phone,LatLong,Temple | ST_Output=[City]
Group=P | StyleID=6 | StyleName=City and country | ST_Display=Addressee,Detail,City,County,State,Country,Postal,Phone,LatLong,Temple | ST_Output=[City]; [Country]
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
Per_No=3 | Sex=M | DSID=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith | StyleID=3
NPer=1 | AlType=Name-Var | Given=JOHNNY | Surname=Smith | StyleID=3
NPer=2 | AlType=Name-Std | Primary=T | Title=Mrs | Given=Mary | Surname=Brown | StyleID=3
NPer=2 | AlType=Name-Var | Given=Ann | Surname=Brown | StyleID=2
NPer=2 | AlType=Name-Var | Given=Jo | Surname=Brown | StyleID=3 | deleted
NPer=3 | AlType=Name-Std | Given=John | Surname=Dale | StyleID=3 | DSID=2
[p]
City=Albany | Country=USA | StyleID=5
City=Dover | StyleID=5
City=ALBANY | StyleID=1
)";

class CChangeStyleTest : public NameToolFixture
{
  protected:
    CChangeStyle::Options options;

    // Sets up a complete name run from style 3 to style 4 without a filter; each test changes only
    // what it is about. The numbers pick the records and the texts are what the log shows.
    void SetUp() override
    {
        ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
        options.OldStyle = 3;
        options.OldText = QStringLiteral("Surname first");
        options.NewStyle = 4;
        options.NewText = QStringLiteral("Given first");
        options.TagText = QStringLiteral("<All name tag types>");
        options.FilterText = QStringLiteral("No name filter");
        options.SubFieldText = QStringLiteral("<All>");
        options.LogNames = true;
    }
    QStringList names() { return namesRead(QStringLiteral("Test"), 0); }
    // "RecNo:StyleID" of every live place of data set 1, by python3-dbf.
    QStringList placeStyles() const
    {
        // Reads the table with a program other than the tool, so the check doesn't rest on the
        // tool's own reading. Record numbers start at 1, and deleted records and other data sets
        // are left out.
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral(
                          "import dbf,sys\n"
                          "t=dbf.Table(sys.argv[1]+'/Testp.dbf'); t.open()\n"
                          "for r in t:\n"
                          "  if not dbf.is_deleted(r) and r.dsid==1: print('%d:%d' % (r.recno,r.styleid))\n"),
                      w.folder()});
        // A failed reader is reported as a test failure and gives an empty list, which can't match
        // the expected styles.
        if (!reader.waitForFinished(20000) || reader.exitCode() != 0) {
            ADD_FAILURE() << reader.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromLatin1(reader.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(CChangeStyleTest, NameFiltersChooseTheNamesThatChange)
{
    const qint32 variant = tagType(QStringLiteral("Name-Var"));
    struct Case {
        const char* what;
        CChangeStyle::Filter filter;
        int subField; // 0 all, else part index + 1
        const char* target;
        bool pattern;
        bool variantOnly;
        QStringList changed; // the given names of the names that change
    };
    // The first case carries a subfield and a target that match nothing, and all three names
    // change, so both are ignored without a filter. The blank in front of Smith counts as part of
    // the target: trimmed, it would find both Smith names. The anchored pattern finds Mrs in a
    // title and JOHNNY in a given name, so with subfield 0 each part is tested by itself. AllEmpty
    // and NoneEmpty over all parts find nothing, since each name has some parts filled and some
    // empty.
    const QList<Case> cases = {
        {"no filter", CChangeStyle::NoFilter, 3, "zzz", false, false, {"John", "JOHNNY", "Mary"}},
        {"literal ignores case", CChangeStyle::ContainsTarget, 0, "john", false, false, {"John", "JOHNNY"}},
        {"literal inside a part", CChangeStyle::ContainsTarget, 5, "MIT", false, false, {"John", "JOHNNY"}},
        {"literal in another part", CChangeStyle::ContainsTarget, 3, "mit", false, false, {}},
        {"literal with leading blank", CChangeStyle::ContainsTarget, 0, " Smith", false, false, {}},
        {"pattern respects case", CChangeStyle::ContainsTarget, 3, "^Jo", true, false, {"John"}},
        {"pattern", CChangeStyle::ContainsTarget, 0, "^(Mrs|JOHNNY)$", true, false, {"JOHNNY", "Mary"}},
        {"title empty", CChangeStyle::AllEmpty, 1, "", false, false, {"John", "JOHNNY"}},
        {"every part empty", CChangeStyle::AllEmpty, 0, "", false, false, {}},
        {"title not empty", CChangeStyle::NoneEmpty, 1, "", false, false, {"Mary"}},
        {"every part not empty", CChangeStyle::NoneEmpty, 0, "", false, false, {}},
        {"one tag type", CChangeStyle::NoFilter, 0, "", false, true, {"JOHNNY"}},
    };
    // Twelve runs share one project, so none may write: a real run would leave no name with the
    // old style for the next case.
    w.logOnly = true;
    for (const Case& c : cases) {
        options.Test = c.filter;
        // The subfield is one more than the part index, so 1 is the title, 3 the given name and 5
        // the surname; 0 stands for all parts.
        options.SubField = c.subField;
        options.Target = QString::fromLatin1(c.target);
        options.UsePattern = c.pattern;
        // A tag type of 0 lets every type through. With Name-Var only JOHNNY is left, because Ann
        // has that type but style 2.
        options.TagType = c.variantOnly ? variant : 0;
        options.TagText = c.variantOnly ? QStringLiteral("Name-Var") : QStringLiteral("<All name tag types>");
        CChangeStyle tool(w);
        ASSERT_TRUE(tool.Run(options)) << c.what;
        QStringList given;
        for (const QString& line : walkLines(QStringLiteral("#, Old Name, New Name")))
            given << line.section(QStringLiteral("', '"), 1).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(given, c.changed) << c.what << "\n" << w.logText.toStdString();
        // The four live names of the data set are counted in every case, and three of them have
        // the old style. Both counts are taken before the tag type and the text filter, so they
        // don't change from case to case.
        EXPECT_EQ(tool.Records, 4) << c.what;
        EXPECT_EQ(tool.WithOldStyle, 3) << c.what;
        const QStringList counts = countLines();
        // The count lines for the target and the tag type appear only when that test is in use.
        EXPECT_EQ(counts.filter("... and with target").size(), c.filter == CChangeStyle::NoFilter ? 0 : 1)
            << c.what;
        EXPECT_EQ(counts.filter("... and with tag type").size(), c.variantOnly ? 1 : 0) << c.what;
    }
    EXPECT_EQ(w.nameIndexDeletions, 0);
}

TEST_F(CChangeStyleTest, RealNameRunChangesOnlyTheStyle)
{
    const QStringList before = names();
    const Files files = snapshot();
    // Turns off the list of names, so the log must have neither its heading nor its lines while
    // the counts stay complete.
    options.LogNames = false;
    CChangeStyle tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    // The run starts without asking, so no answer has to be prepared for it.
    EXPECT_TRUE(w.questions.asked.empty());
    EXPECT_EQ(optionLines(), (QStringList{"  Old Style: Surname first (3)", "  New Style: Given first (4)",
                                          "  Name tag to change: <All name tag types>",
                                          "  Filter: No name filter", "  Include names in Log: False"}));
    EXPECT_FALSE(w.logText.contains("#, Old Name, New Name"));
    EXPECT_EQ(countLines(), (QStringList{"Names=4", "Names with old style=3", "Name styles changed=3"}));
    EXPECT_TRUE(w.changesReported);
    // The index is dropped even though only the style changed, and once for the whole run.
    EXPECT_EQ(w.nameIndexDeletions, 1);
    QStringList expected = before;
    // Rows 0 to 2 are John, JOHNNY and Mary; Ann, in row 3, had another style and must come back
    // unchanged. Field 3 of a row holds the style.
    for (const int row : {0, 1, 2}) {
        QStringList fields = expected[row].split(QLatin1Char('|'));
        fields[3] = QStringLiteral("4");
        expected[row] = fields.join(QLatin1Char('|'));
    }
    EXPECT_EQ(names(), expected);
    // A name run may touch only the files of the name table.
    for (const QString& file : changedFiles(files, snapshot()))
        EXPECT_TRUE(file.startsWith("Testn", Qt::CaseInsensitive)) << file.toStdString();
}

// A live name whose person record is deleted is passed over, in Log Only
// as in a real run: its row keeps its style and its own person fields
// rather than taking those of the person whose name came before.
TEST(CChangeStyleDeletedPerson, NameOfADeletedPersonIsPassedOver)
{
    // The name of person 2 is live and has the old style, so nothing but the deleted person record
    // can keep it from changing. It comes right after the name of person 1, whose fields would be
    // the ones carried over by mistake.
    const char* const project = R"(
version: 8.0
[st]
Group=N | StyleID=3 | StyleName=Surname first | ST_Display=Title,Prefix,Given,PreSurname,Surname,Suffix,OtherName,SortSurname,SortGiven | ST_Output=[Surname], [Given]
Group=N | StyleID=4 | StyleName=Given first | ST_Display=Title,Prefix,Given,PreSurname,Surname,Suffix,OtherName,SortSurname,SortGiven | ST_Output=[Given] [Surname]
[$]
Per_No=1 | Sex=M | PBirth=1850 | Reference=REF1 | Last_Edit=20240101
Per_No=2 | Sex=F | PBirth=1860 | Reference=REF2 | deleted
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith | StyleID=3 | PBirth=1850 | Refer=REF1 | PRef_ID=1 | Last_Edit=20240101
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Brown | StyleID=3 | PBirth=1860 | Refer=REF2 | PRef_ID=2
)";
    for (const bool logOnly : {true, false}) {
        // A window and project of its own for each mode, so that the real run doesn't start from
        // what the first one left.
        FakeWindow w;
        ASSERT_TRUE(w.open(QString::fromLatin1(project)));
        w.logOnly = logOnly;
        CChangeStyle::Options options;
        options.OldStyle = 3;
        options.NewStyle = 4;
        options.LogNames = true;
        ASSERT_TRUE(CChangeStyle(w).Run(options));
        EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
        const QStringList lines = w.logLines();
        // The two filters keep lines with both a number sign and a quote, which drops the column
        // heading. Only the name of person 1 may be logged.
        EXPECT_EQ(lines.filter(QStringLiteral("#")).filter(QStringLiteral("'")),
                  QStringList{"#1, 'Smith, John', 'John Smith'"})
            << w.logText.toStdString();
        // The passed-over name still counts as read and as having the old style; it is missing
        // only from the changed ones.
        for (const char* count : {"Names=2", "Names with old style=2", "Name styles changed=1"})
            EXPECT_TRUE(lines.contains(QString::fromLatin1(count))) << count << "\n"
                                                                    << w.logText.toStdString();
        // The third field is the style: it goes from 3 to 4 for person 1 in the real run and is
        // the one value that differs between the modes. Person 2 must keep REF2 and an empty last
        // field; REF1 and 20240101 there would mean the fields of person 1 had been written to it.
        EXPECT_EQ(namePersonFieldsRead(w.folder(), QStringLiteral("Test")),
                  (QStringList{logOnly ? "1|1|3|118500000030000000000|REF1|1|20240101"
                                       : "1|1|4|118500000030000000000|REF1|1|20240101",
                               "2|2|3|118600000030000000000|REF2|2|"}))
            << (logOnly ? "Log Only" : "real run");
    }
}

TEST_F(CChangeStyleTest, PlaceRunLogsOldAndNewTextAndWritesTheStyle)
{
    // The same options object serves for places: the style numbers now mean place styles, and
    // subfield 3 is the city, after the addressee and the detail.
    options.Records = CChangeStyle::Places;
    options.OldStyle = 5;
    options.OldText = QStringLiteral("City only");
    options.NewStyle = 6;
    options.NewText = QStringLiteral("City and country");
    options.Test = CChangeStyle::ContainsTarget;
    options.FilterText = QStringLiteral("Places that contain target");
    options.Target = QStringLiteral("alb");
    options.SubField = 3;
    options.SubFieldText = QStringLiteral("City");
    ASSERT_TRUE(CChangeStyle(w).Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    // The lines for the name tag and for the names in the log belong to name runs and are left
    // out, although LogNames is still set.
    EXPECT_EQ(optionLines(), (QStringList{"  Old Style: City only (5)", "  New Style: City and country (6)",
                                          "  Filter: Places that contain target", "  Target subfield: City",
                                          "  Target text: \"alb\"", "  Use Pattern Matching: False"}));
    // The old text shows the city alone and the new one adds the country, so the line proves that
    // each text was made with its own style.
    EXPECT_EQ(walkLines(QStringLiteral("#, Old Place, New Place")),
              (QStringList{"1, 'Albany', 'Albany; USA'"}));
    // ALBANY would match the target, as case is ignored, but it has style 1 and drops out before
    // the text is tested. That leaves Albany and Dover with the old style, and Albany alone with
    // the target.
    EXPECT_EQ(countLines(), (QStringList{"Places=3", "Places with old style=2", "... and with target=1",
                                         "Place styles changed=1"}));
    EXPECT_EQ(placeStyles(), (QStringList{"1:6", "2:5", "3:1"}));
    // Places aren't part of the name index, so it is kept.
    EXPECT_EQ(w.nameIndexDeletions, 0);
}

TEST_F(CChangeStyleTest, InvalidPatternEndsTheRunAtTheFirstRecordTested)
{
    const Files files = snapshot();
    options.Test = CChangeStyle::ContainsTarget;
    // A lone opening bracket is no valid regular expression, and it is only compiled as one
    // because UsePattern is set.
    options.Target = QStringLiteral("(");
    options.UsePattern = true;
    // Run is called first and the errors are looked at after it. The line accepts either a false
    // result or a recorded error; the next one then requires exactly one error.
    EXPECT_FALSE(CChangeStyle(w).Run(options) && w.errors.empty());
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.errors[0].description().startsWith("Invalid Pattern: ("))
        << w.errors[0].description().toStdString();
    // The counts stop at the first name: it was read and had the old style, and the error came
    // while its text was being tested.
    EXPECT_EQ(countLines(), (QStringList{"Names=1", "Names with old style=1", "... and with target=0",
                                         "Name styles changed=0"}));
    EXPECT_FALSE(w.changesReported);
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

TEST_F(CChangeStyleTest, IncompleteOptionsRunNothing)
{
    const Files files = snapshot();
    // The new style now equals the old one, so there would be nothing to change.
    options.NewStyle = 3;
    EXPECT_FALSE(CChangeStyle(w).Run(options));
    // Put back to a valid style, so that the second refusal can come only from the target.
    options.NewStyle = 4;
    options.Test = CChangeStyle::ContainsTarget;
    // Blanks alone are no target, although a blank beside other text is kept and searched for.
    options.Target = QStringLiteral("   ");
    EXPECT_FALSE(CChangeStyle(w).Run(options));
    // Both refusals come before the first log line, so the log stays empty and no file is touched.
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

} // namespace
