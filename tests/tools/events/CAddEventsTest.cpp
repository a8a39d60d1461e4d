/*
 * Feeds tab-separated event files to CAddEvents and checks the log, the counts and the records
 * that result. One table of input lines with their expected messages drives both the real run and
 * the Log Only run, so both must log the same walk. After a real run the tables are read back by a
 * Python script, independently of the program's own loaders. The order of the lines matters,
 * because record numbers, primary flags and the reuse of a new place depend on the lines before
 * them. The answers for the file and the confirmation are queued before each run.
 */
#include "tools/events/CAddEvents.h"

#include "core/Windows1252.h"
#include "loaders/CArboPlaceLoader.h"
#include "tests/tools/events/ToolTestSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace EventToolTest;

namespace
{

// Removes blanks only. QString::trimmed() would also take the tabs, and the expected log keeps the
// empty fields at the end of a line: " 2.5 || 3.5 " followed by seven tabs loses just its first
// blank.
QString trimBlanks(QString text)
{
    while (text.startsWith(' '))
        text.remove(0, 1);
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

// Ten "$!&" marks make a complete place. Counted from 0, Newtown is piece 2, Ohio piece 4 and USA
// piece 5, the numbers DisplayPart is asked for when the place is read back.
const char* const kNewPlace = "$!&$!&Newtown$!&$!&Ohio$!&USA$!&$!&$!&$!&$!&";

// One line for every message, and the lines that pass, with what the log
// says after each.
struct LineCase {
    // The line as it stands in the input file; after holds the log lines expected directly below
    // its echo. An empty after does not by itself mean an event is written, since the blank line
    // has none either.
    QString line;
    QStringList after;
};

QList<LineCase> lineCases()
{
    const QString t = QStringLiteral("\t");
    // Seven tabs make eight fields: people, date, sort date, place, memo, source, surety and
    // citation detail. The number of tabs before a value picks its field, so "1", five tabs and
    // "7" name source 7. New cases must keep this count, or they fail with "Wrong number of
    // fields" before reaching the check they are meant for.
    const QString seven = t.repeated(7);
    return {
        // Two principals named by role names in any case, nothing else.
        {"1=Groom||2=bRIDE" + seven, {}},
        // Nine fields: the ninth is ignored. A known place, a source, a
        // surety and a detail.
        {"5||6\t12 Mar 1850\t\t$!&$!&Zanesville$!&Muskingum$!&Ohio$!&USA$!&$!&$!&$!&$!&\tBy the Rev. Ames\t3\t2\tpage 4"
         "\textra",
         {}},
        // Entry 2 of 0: principal 1 alone, entry 3 a witness.
        {"12||0||14\t1900" + t.repeated(6), {}},
        {"9||99" + seven, {"*Warning* Person 99 not found"}},
        {"15" + seven, {"*Warning* Person 15 not found", "*ERROR* ID for P1 is missing"}},
        {"\t1850" + t.repeated(6), {"*ERROR* ID for P1 is missing"}},
        {"0||3" + seven, {"*ERROR* ID for P1 is missing"}},
        // An invalid ID in entry 1 leaves it without a person too.
        {"-3||2" + seven, {"*ERROR* Invalid ID  value '-3'", "*ERROR* ID for P1 is missing"}},
        {"1||99999999999" + seven, {"*ERROR* Invalid ID  value '99999999999'"}},
        {"x1||2=Witness||3=Guest" + seven,
         {"*ERROR* Invalid ID  value 'x1'", "*ERROR* ID for P1 is missing", "*ERROR* Invalid role 'Guest'"}},
        {"1= Groom" + seven, {"*ERROR* Invalid role ' Groom'"}},
        {"1\tonly two fields", {"*ERROR* Wrong number of fields (2)"}},
        {"", {}},
        {"1" + t.repeated(5) + "7\t\t", {"*ERROR* Unknown source '7'"}},
        {"1" + t.repeated(5) + "-2\t\t", {"*ERROR* Unknown source '-2'"}},
        {"1" + t.repeated(5) + "abc\t\t", {"*ERROR* Invalid source number 'abc'"}},
        {"1" + t.repeated(5) + "99999999999\t\t", {"*ERROR* Invalid source number '99999999999'"}},
        {"1" + seven + "detail", {"*ERROR* Citation detail with no source.detail '"}},
        {"1" + t.repeated(6) + "12\t", {"*ERROR* Invalid surety '12'"}},
        {"1" + t.repeated(6) + "x\t", {"*ERROR* Invalid surety 'x'"}},
        {"1\t\t\tA$!&B$!&\t\t\t\t", {"*ERROR* Wrong number of place subfields 'A$!&B$!&'"}},
        // A new place on two lines: added once. Source 0 is no source.
        {"3||4\tabt 1860\t1860\t" + QString::fromLatin1(kNewPlace) + "\t\t1\t\t", {}},
        {"7||8\t\t\t" + QString::fromLatin1(kNewPlace) + "\t\t0\t\t", {}},
        // The same couple again, a date the parser does not read.
        {"1=GROOM||2\tin the spring\t\t\tSecond\t\t\t", {}},
        // Numbers with blanks and fractions: halves to the even number.
        {" 2.5 || 3.5 " + seven, {}},
    };
}

class CAddEventsTest : public ::testing::Test
{
  protected:
    FakeWindow w;
    CAddEvents::Options options;
    QString input;

    void SetUp() override
    {
        QFile sample(QStringLiteral(ARBOU_SOURCE_DIR "/examples/sample.txt"));
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        ASSERT_TRUE(w.open(QString::fromUtf8(sample.readAll())));
        options.TagText = QStringLiteral("Marriage");
        // The tag's number is looked up by its label in the opened project, so the project must be
        // open first. The check on TagType below stops the test if the label is not found.
        options.TagType = tagNumber(w.project.tagTypes, options.TagText);
        options.PlaceStyle = 4;
        options.PlaceStyleText = QStringLiteral("City and country");
        ASSERT_GT(options.TagType, 0);
        input = w.dir.filePath(QStringLiteral("events.txt"));
    }

    void writeInput(const QStringList& lines)
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text is written as Windows-1252 with CR LF after every line, the last one included.
        // That final line end adds no record: 25 lines are counted as 25.
        file.write(Windows1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    bool run(CAddEvents& tool)
    {
        // Both answers are set anew for each run: the file name for the open question, and OK for
        // the confirmation that follows it.
        w.questions.openNames = {input};
        w.questions.answers = {IUserQuestions::OK};
        const bool ran = tool.Run(options);
        // As the dispatcher does after every run: the shared place loader
        // goes, and its unique-place table with it.
        w.renewFactory();
        return ran;
    }

    QStringList expectedWalk() const
    {
        QStringList lines;
        // The log repeats each input line without its outer blanks and then gives its messages.
        // The blank input line therefore appears as an empty line.
        for (const LineCase& c : lineCases())
            lines << trimBlanks(c.line) << c.after;
        return lines;
    }
};

TEST_F(CAddEventsTest, EveryLineIsCheckedAndOnlyLinesThatPassAreWritten)
{
    QStringList lines;
    for (const LineCase& c : lineCases())
        lines << c.line;
    writeInput(lines);
    // Taken before the tool exists, so that the comparison after the run shows exactly which files
    // it touched.
    const Files before = snapshot(w.folder());

    CAddEvents tool(w);
    ASSERT_TRUE(run(tool));
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(w.questions.titles.value(0), "Data file?|2|");
    EXPECT_EQ(w.questions.asked.value(1), "Click [OK] to add Marriage events from " + input + ".");
    EXPECT_TRUE(w.logText.contains("Options:\r\n  Event: Marriage\r\n  Place Style: City and country (4)\r\n"
                                   "  Input File: " +
                                   input + "\r\n\r\nInput Record\r\n"))
        << w.logText.toStdString();
    QStringList walk = walkLines(w, "Input Record");
    EXPECT_EQ(walk.join('\n'), expectedWalk().join('\n'));
    // Seven of the 25 lines become events. Person 99 draws only a warning, yet that line is not
    // written either. Each of the seven has two participants, which gives 14. Two citations come
    // from sources 3 and 1, as source 0 means none, and the new place named on two lines is added
    // once.
    EXPECT_EQ(countLines(w), (QStringList{"Records in data file=25", "Marriage events added=7",
                                          "Marriage principals and witnesses added=14", "Citations added=2",
                                          "Place records added=1"}));
    EXPECT_TRUE(w.changesReported);
    // Cuts the table part out of the file name behind the six letters of "Sample": in
    // "Sampleppv.dbf" the dot is at 9, so four characters from position 6 give "ppv.". Keeping the
    // dot prevents "p." from matching "ppv.".
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(QStringList({"g.", "e.", "s.", "p.", "ppv.", "pd."})
                        .contains(file.mid(6, file.indexOf('.') - 5), Qt::CaseInsensitive))
            << file.toStdString();

    // The rows as an independent reader sees them: events after record 15,
    // their participants and citations, the new place.
    const QString m = QString::number(options.TagType);
    // The sample has 15 events, so new ones start at record 16. Participants and citations point
    // to the record number, not to ref_id, which is one lower here. An empty sort date takes the
    // event's date, a given one stays, as in event 19. The one surety digit fills all five surety
    // fields, and "in the spring" is stored as text behind a 0. In the last event 2.5 and 3.5
    // become persons 2 and 4.
    EXPECT_EQ(readWithPythonDbf(
                  w.folder(),
                  "import dbf,sys\n"
                  "d=sys.argv[1]+'/Sample'\n"
                  "g=dbf.Table(d+'g.dbf'); g.open()\n"
                  "for r in g:\n"
                  "  if r.recno>15: print(r.recno,r.ref_id,r.etype,r.per1,r.per2,r.edate.strip(),"
                  "r.srtdate.strip(),r.placenum,repr(r.efoot.strip()),repr(r.ensure+r.essure+r.edsure+r.epsure+"
                  "r.efsure))\n"
                  "e=dbf.Table(d+'e.dbf'); e.open()\n"
                  "print(' '.join('%d/%d/%s/%s'%(r.eper,r.gnum,r.primary,r.role.strip()) for r in e if r.gnum>15))\n"
                  "s=dbf.Table(d+'s.dbf'); s.open()\n"
                  "for r in s:\n"
                  "  if r.refrec>15: print(r.stype,r.refrec,r.majsource,repr(r.subsource.strip()),"
                  "r.snsure+r.sssure+r.sdsure+r.spsure+r.sfsure,r.recno)\n"
                  "p=dbf.Table(d+'p.dbf'); p.open()\n"
                  "print(max(r.recno for r in p))\n"),
              "16 15 " + m + " 1 2 100000000030000000000 100000000030000000000 1 '' '     '\n"
              "17 16 " + m + " 5 6 118500312030000000000 118500312030000000000 2 'By the Rev. Ames' '22222'\n"
              "18 17 " + m + " 12 0 119000000030000000000 119000000030000000000 1 '' '     '\n"
              "19 18 " + m + " 3 4 118600000020000000000 118600000030000000000 7 '' '     '\n"
              "20 19 " + m + " 7 8 100000000030000000000 100000000030000000000 7 '' '     '\n"
              "21 20 " + m + " 1 2 0in the spring 0in the spring 1 'Second' '     '\n"
              "22 21 " + m + " 2 4 100000000030000000000 100000000030000000000 1 '' '     '\n"
              // The second event of a couple (3 and 4 married before the
              // run, 1 and 2 on the first line) is not primary.
              "1/16/True/00001 2/16/True/00002 5/17/True/00001 6/17/True/00001 12/18/True/00001 "
              "14/18/False/00002 3/19/False/00001 4/19/False/00001 7/20/True/00001 8/20/True/00001 "
              "1/21/False/00001 2/21/False/00001 2/22/True/00001 4/22/True/00001\n"
              "E 17 3 'page 4' 22222 6\n"
              "E 19 1 '' " "      7\n"
              "7\n");

    // The new place has the chosen style and its parts.
    auto places = CFactory::Current()->PlaceLoader();
    // The factory was renewed after the run, so this loader starts fresh and must open its table
    // before it can load. Place 7 is the record number found in the tables above.
    places->OpenTable(w.Project());
    ASSERT_TRUE(places->LoadPlace(7));
    EXPECT_EQ(places->StyleID(), 4);
    EXPECT_EQ(places->DisplayPart(2), "Newtown");
    EXPECT_EQ(places->DisplayPart(5), "USA");
    // The test opened these tables itself, outside any run, so no run will close them.
    w.Project().CloseAllTables();
}

TEST_F(CAddEventsTest, LogOnlyLogsTheSameLinesAndWritesNoByte)
{
    QStringList lines;
    for (const LineCase& c : lineCases())
        lines << c.line;
    writeInput(lines);
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    CAddEvents tool(w);
    ASSERT_TRUE(run(tool));
    // The whole snapshots are compared, so a change in any file of the project folder fails the
    // test, not only one in the event tables.
    EXPECT_EQ(snapshot(w.folder()), before);
    QStringList walk = walkLines(w, "Input Record");
    EXPECT_EQ(walk.join('\n'), expectedWalk().join('\n'));
    // The new place counts once here too; nothing says what was written.
    EXPECT_EQ(countLines(w), (QStringList{"Records in data file=25", "Marriage events added=7",
                                          "Place records added=1"}));
    // The tool reports changes to the window even when it wrote nothing, so this flag does not
    // prove that the project was altered.
    EXPECT_TRUE(w.changesReported);
}

TEST_F(CAddEventsTest, NoFileChosenOrCancelledDoesNothing)
{
    writeInput({"1||2\t\t\t\t\t\t\t"});
    const Files before = snapshot(w.folder());
    CAddEvents tool(w);
    // An empty name stands for a cancelled file question. The confirmation must not follow, so
    // "<open>" is the only question recorded.
    w.questions.openNames = {QString()};
    EXPECT_FALSE(tool.Run(options));
    EXPECT_EQ(w.questions.asked, QStringList{"<open>"});
    w.questions.openNames = {input};
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(tool.Run(options));
    // Neither attempt got past its questions, so there must be no log file: the log begins only
    // once the run is confirmed.
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(snapshot(w.folder()), before);

    // No event type or no place style: refused before the file is asked.
    QComboBox tags, styles;
    tags.addItem("<Choose event tag>", 0);
    tags.addItem("Marriage", options.TagType);
    styles.addItem("<Choose place style>", 0);
    styles.addItem("City and country", 4);
    // Only the tag is chosen. A combo box selects its first item by itself, so the style stays on
    // its placeholder with the value 0, and one missing choice is enough for the refusal.
    tags.setCurrentIndex(1);
    w.controls = {{"cmbAEEvent", &tags}, {"cmbAEPlaceStyle", &styles}};
    w.questions.asked.clear();
    CAddEvents::RunFromPanel(w);
    // The missing "<open>" shows that the options are checked before a file is asked for.
    EXPECT_EQ(w.questions.asked, QStringList{"Choose an event type and a place style."});
    EXPECT_EQ(snapshot(w.folder()), before);
}

TEST_F(CAddEventsTest, AFileThatCannotBeReadEndsTheRunWithItsError)
{
    w.questions.openNames = {w.dir.filePath("missing.txt")};
    w.questions.answers = {IUserQuestions::OK};
    CAddEvents tool(w);
    tool.Run(options);
    // The file is read inside the run, after the confirmation, so its failure ends the run in the
    // ordinary way: one error shown, an *ERROR* line in the log, the counts still written and no
    // table left open.
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].number(), 53);
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_TRUE(countLines(w).contains("Records in data file=0"));
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
}

// A project of structure 4: sources are named by their number, and places
// cannot be added, so a line with a new place is refused before anything of
// it is written.
TEST(CAddEventsOldProjectTest, SourcesByNumberAndNewPlacesRefusedPerLine)
{
    FakeWindow w;
    // The place and source numbers are chosen to tell the cases apart: Zanesville is place record
    // 2, and the only source has number 4 although it is the first one listed.
    ASSERT_TRUE(w.open(QStringLiteral("prefix: Old\nversion: 4.0d\n"
                                      "[$]\nSex=M\nSex=F\n"
                                      "[p]\nRecNo=1\nRecNo=2 | City=Zanesville | Country=USA\n"
                                      "[m]\nMAJNUM=4 | ABBREV=Bible | TITLE=Family Bible\n")));
    CAddEvents::Options options;
    options.TagText = QStringLiteral("Birth");
    options.TagType = tagNumber(w.project.tagTypes, options.TagText);
    options.PlaceStyle = 1;
    options.PlaceStyleText = QStringLiteral("Standard");
    const QString input = w.dir.filePath(QStringLiteral("old.txt"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line uses a known place and source 4 and passes. The second names a place the
    // project lacks, which structure 4 cannot add. The third asks for source 3, which does not
    // exist.
    file.write("1=child\t1850\t\t$!&$!&Zanesville$!&$!&$!&USA$!&$!&$!&$!&$!&\t\t4\t3\tp. 2\n"
               "2\t1851\t\t$!&$!&Elsewhere$!&$!&$!&USA$!&$!&$!&$!&$!&\t\t\t\t\n"
               "2\t\t\t\t\t3\t\t\n");
    // Closing writes out what QFile still buffers; the tool opens the file by its name and would
    // otherwise find it incomplete.
    file.close();
    w.questions.openNames = {input};
    w.questions.answers = {IUserQuestions::OK};
    CAddEvents tool(w);
    ASSERT_TRUE(tool.Run(options));
    w.renewFactory();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    QStringList walk = walkLines(w, "Input Record");
    // Entries 0 and 1 are the echoes of the first two lines. The three compared here are the
    // second line's error, the third line's echo and its error.
    EXPECT_EQ(walk.mid(2, 3),
              (QStringList{"*ERROR* Places can only be written in projects of version 5 or later",
                           "2\t\t\t\t\t3\t\t", "*ERROR* Unknown source '3'"}));
    EXPECT_EQ(countLines(w), (QStringList{"Records in data file=3", "Birth events added=1",
                                          "Birth principals and witnesses added=1", "Citations added=1",
                                          "Place records added=0"}));
    // A single event row shows that the refused lines left nothing behind. It links person 1 to
    // place 2 with surety 3 in each field printed, and the citation holds the source's number 4.
    EXPECT_EQ(readWithPythonDbf(w.folder(),
                                "import dbf,sys\n"
                                "g=dbf.Table(sys.argv[1]+'/Oldg.dbf'); g.open()\n"
                                "print(';'.join('%d,%d,%s,%s' % (r.per1, r.placenum, r.edate.strip(), "
                                "r.ensure+r.edsure+r.epsure) for r in g))\n"
                                "s=dbf.Table(sys.argv[1]+'/Olds.dbf'); s.open()\n"
                                "print(';'.join('%d,%s' % (r.majsource, r.subsource.strip()) for r in s))\n"),
              "1,2,118500000030000000000,333\n4,p. 2\n");
}

} // namespace
