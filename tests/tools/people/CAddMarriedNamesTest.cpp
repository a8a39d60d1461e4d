/*
 * Runs CAddMarriedNames on small projects written as text and opened in a fake window, then checks
 * the questions asked, the log, the counters and the stored tables. The fixture opens the project
 * and fills in a complete set of options; a test changes some of them, queues the reply to the
 * confirmation and only then calls Run. Snapshots taken before and after a run show which project
 * files it touched. The last two tests build their own windows, because they need other projects
 * and repeat the run under two settings.
 */
#include "tools/people/CAddMarriedNames.h"

#include "tests/tools/people/NameToolFixture.h"

#include <QRegularExpression>

namespace
{

// Married couples, each showing one rule. Marriages are walked in the order
// of principal 2.
const char* const kProject = R"(
version: 8.0
dataset: 2 = Other
flag: Proved
[st]
Group=N | StyleID=3 | StyleName=Surname first | ST_Display=Title,Prefix,Given,PreSurname,Surname,Suffix,OtherName,SortSurname,SortGiven | ST_Output=[Surname], [Given]
[$]
# 1-3: Mary marries John Smith, then Peter Jones (her second marriage has
# the husband as principal 2)
Per_No=1 | Sex=M
Per_No=2 | Sex=F | Proved=Y
Per_No=3 | Sex=M
# 4-5: a husband whose surname is excluded from output
Per_No=4 | Sex=F | Proved=Y
Per_No=5 | Sex=M
# 6-7: a wife who already bears the husband's surname in a married name
Per_No=6 | Sex=F | Proved=Y
Per_No=7 | Sex=M
# 8-9: a wife without a primary name; a husband with a presurname
Per_No=8 | Sex=F | Proved=Y
Per_No=9 | Sex=M
# 10-11: a wife the flag filter stops
Per_No=10 | Sex=F | Proved=N
Per_No=11 | Sex=M
# 12-13: a wife without a given name
Per_No=12 | Sex=F | Proved=Y
Per_No=13 | Sex=M
# 14-15: two men
Per_No=14 | Sex=M
Per_No=15 | Sex=M
# 16-17: a husband whose presurname is excluded; a wife without a surname
Per_No=16 | Sex=F | Proved=Y
Per_No=17 | Sex=M
# 18-19: lower-case sex
Per_No=18 | Sex=f | Proved=Y
Per_No=19 | Sex=M
# 20-21: the other data set
Per_No=20 | Sex=F | DSID=2
Per_No=21 | Sex=M | DSID=2
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith | SortSurname=SMITH | StyleID=3
NPer=2 | AlType=Name-Std | Primary=T | Title=Miss | Given=Mary | Surname=Brown | StyleID=2
NPer=3 | AlType=Name-Std | Primary=T | Given=Peter | Surname=Jones | StyleID=2
NPer=4 | AlType=Name-Std | Primary=T | Given=Anne | Surname=Baker
NPer=5 | AlType=Name-Std | Primary=T | Given=William | Surname=-Unknown
NPer=6 | AlType=Name-Std | Primary=T | Given=Carol | Surname=Green
NPer=6 | AlType=Name-Marr | Given=Carol | Surname=White
NPer=7 | AlType=Name-Std | Primary=T | Given=Tom | Surname=White
NPer=8 | AlType=Name-Var | Given=Diana | Surname=Ford | Suffix=Sr.
NPer=9 | AlType=Name-Std | Primary=T | Given=Karl | PreSurname=von | Surname=Berg
NPer=10 | AlType=Name-Std | Primary=T | Given=Fay | Surname=Dunn
NPer=11 | AlType=Name-Std | Primary=T | Given=Lee | Surname=Hall
NPer=12 | AlType=Name-Std | Primary=T | Surname=Nash
NPer=13 | AlType=Name-Std | Primary=T | Given=Otto | Surname=Pike
NPer=14 | AlType=Name-Std | Primary=T | Given=Ray | Surname=Quinn
NPer=15 | AlType=Name-Std | Primary=T | Given=Sam | Surname=Reed
NPer=16 | AlType=Name-Std | Primary=T | Given=Eve
NPer=17 | AlType=Name-Std | Primary=T | Given=Adam | PreSurname=-de | Surname=Vries
NPer=18 | AlType=Name-Std | Primary=T | Given=Ida | Surname=Lane
NPer=19 | AlType=Name-Std | Primary=T | Given=Ned | Surname=Moss
NPer=20 | AlType=Name-Std | Primary=T | Given=Una | Surname=Vale | DSID=2
NPer=21 | AlType=Name-Std | Primary=T | Given=Vic | Surname=Webb | DSID=2
[g]
EType=Marriage | Per1=1 | Per2=2 | EDate=1850-06-01 | SrtDate=1850-06-01
EType=Marriage | Per1=2 | Per2=3 | EDate=1860 | SrtDate=1860
EType=Marriage | Per1=5 | Per2=4 | EDate=1861 | SrtDate=1861
EType=Marriage | Per1=7 | Per2=6 | EDate=1862 | SrtDate=1862
EType=Marriage | Per1=9 | Per2=8 | EDate=1863-04 | SrtDate=1863-04
EType=Marriage | Per1=11 | Per2=10 | EDate=1864 | SrtDate=1864
EType=Marriage | Per1=13 | Per2=12 | EDate=1865 | SrtDate=1865
EType=Marriage | Per1=14 | Per2=15 | EDate=1866 | SrtDate=1866
EType=Marriage | Per1=17 | Per2=16 | SrtDate=
EType=Marriage | Per1=19 | Per2=18 | EDate=1868 | SrtDate=1868
EType=Marriage | Per1=1 | Per2=2 | EDate=1870 | SrtDate=1870 | deleted
EType=Birth | Per1=1 | Per2=2 | EDate=1871 | SrtDate=1871
EType=Marriage | Per1=21 | Per2=20 | EDate=1872 | SrtDate=1872 | DSID=2
)";

// GoogleTest builds a new fixture object for each test, so options changed in one test do not
// reach the next.
class CAddMarriedNamesTest : public NameToolFixture
{
  protected:
    CAddMarriedNames::Options options;
    // Becomes part of the expected rows, since the stored names carry the tag's number and not its
    // text.
    qint32 married = 0;

    // A fatal failure in here keeps the test body from running, so the tests can count on an open
    // project and a usable tag number.
    void SetUp() override
    {
        // Must come before the tag lookup, because the number is looked up in the open project.
        ASSERT_TRUE(w.open(QString::fromLatin1(kProject)));
        married = tagType(QStringLiteral("Name-Marr"));
        ASSERT_GT(married, 0);
        options.TagType = married;
        options.TagText = QStringLiteral("Name-Marr");
        // The tests use three values: 0 takes the style from StyleID, 1 the wife's style and 2 the
        // husband's.
        options.StyleOption = 1;
        options.StyleOptionText = QStringLiteral("Use style from wife's name");
        options.GivenNameText = QStringLiteral("Set \"Infer Given Name\" flag True");
        options.SubFieldText = QStringLiteral("Suffix");
        // The filter is applied to the wife alone: John (1) has no Proved value in the project,
        // yet Mary (2), who has Y, gets his surname. Fay (10) has N and is the one marriage
        // counted as filtered.
        w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    }
};

// Covers a full run with every text option set. The sort date is the marriage date plus one day,
// so 1850-06-01 gives 1850-06-02, and the bare year 1860 gives the first of January 1860.
TEST_F(CAddMarriedNamesTest, RealRunAddsOneNamePerHusbandSurnameAndLogsIt)
{
    // The blanks at both ends are there to be trimmed: the log must show "Mrs." and the stored
    // title has none either.
    options.Prefix = QStringLiteral("  Mrs. ");
    options.CopySurname = true;
    // 5 puts the wife's former surname into the suffix, so Diana's own "Sr." gives way to "-(
    // Ford)".
    options.SubField = 5;
    options.Leader = QStringLiteral("-( ");
    options.Trailer = QStringLiteral(")");
    // The leading blank survives in the log but not in the table. Eve has no surname, so her log
    // line has two blanks before "-(?)", one separating the parts and one from this value, while
    // the stored suffix is "-(?)".
    options.ValueIfBlank = QStringLiteral(" -(?)");
    // Each run that reaches the confirmation takes a reply, which is why the list is filled again
    // before the second run.
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddMarriedNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    // value(0) gives an empty string when nothing was asked, so a missing question shows as a
    // failed comparison instead of an index out of range.
    EXPECT_EQ(w.questions.asked.value(0),
              "Click [OK] to add Name-Marr events for married women who don't already have them.");
    EXPECT_EQ(w.questions.titles.value(0), "Confirm");
    // The whole list is compared, so the order of the option lines counts too. The quotes make
    // leading and trailing blanks visible.
    EXPECT_EQ(optionLines(),
              (QStringList{"  Name tag to add: Name-Marr", "  Name style option: Use style from wife's name",
                           "  Prefix: \"Mrs.\"", "  Given Name: Set \"Infer Given Name\" flag True",
                           "  Copy marriage date: True", "  Copy primary surname to Suffix: True",
                           "  Leader: \"-( \"", "  Trailer: \")\"", "  Value if surname blank: \" -(?)\"",
                           "  Flag Filter: Proved = 'Y'"}));
    // In the order of principal 2: Mary (2) with John, Mary with Peter (3),
    // Diana (8) with Karl von Berg, Eve (16) with Adam Vries.
    EXPECT_EQ(walkLines(QStringLiteral("ID, New Name")),
              (QStringList{"#2, Mrs. Mary Smith -( Brown)", "#2, Mrs. Mary Jones -( Brown)",
                           "#8, Mrs. Diana von Berg -( Ford)", "#16, Mrs. Eve Vries  -(?)"}))
        << w.logText.toStdString();
    // Thirteen event records: the ten live marriages of the data set are
    // walked; the deleted one, the birth and the other data set's are left
    // out by the walk's query, whose pieces are joined without blanks
    // ("= 6.AND. g->Per1"), so the engine reads the 6 and the operator apart.
    EXPECT_EQ(countLines(),
              (QStringList{"Events=13", "Marriages=10", "Marriages filtered=1", "Names Added=4"}));
    EXPECT_TRUE(w.changesReported);
    // Exactly one deletion for four added names: it happens once in a run, not once for each name.
    EXPECT_EQ(w.nameIndexDeletions, 1);
    // The bar's maximum is the event count; its value never passes it.
    ASSERT_FALSE(w.progress.empty());
    // The maximum comes first in the same list as the values, with its sign turned: 13 events give
    // -13.
    EXPECT_EQ(w.progress.front(), -13);
    for (const qint32 value : w.progress)
        EXPECT_LE(value, 13);

    // Not primary; the marriage date and the day after it (the first of the
    // month for a month alone, unchanged for none); her style; the husband's
    // surname parts; her given names, her suffix replaced; the title from
    // the prefix.
    const QString type = QString::number(married);
    // Every part is stored trimmed.
    EXPECT_EQ(namesRead(QStringLiteral("Test"), 22),
              (QStringList{"2|" + type +
                               "|F|2|118500601030000000000|118500602030000000000|T|F|"
                               "Mrs.,,Mary,,Smith,-( Brown),,SMITH,Mary",
                           "2|" + type +
                               "|F|2|118600000030000000000|118600101030000000000|T|F|"
                               "Mrs.,,Mary,,Jones,-( Brown),,Jones,Mary",
                           "8|" + type +
                               "|F|2|118630400030000000000|118630401030000000000|T|F|"
                               "Mrs.,,Diana,von,Berg,-( Ford),,Berg,Diana",
                           "16|" + type + "|F|2|||T|F|Mrs.,,Eve,,Vries,-(?),,Vries,Eve"}));
    // Taken before the second run, so it judges the first one alone. A difference is accepted just
    // in files whose names begin with "Testn", in capitals or not.
    for (const QString& file : changedFiles(before, snapshot()))
        EXPECT_TRUE(file.startsWith("Testn", Qt::CaseInsensitive)) << file.toStdString();

    // A second run finds every name there.
    w.questions.answers = {IUserQuestions::OK};
    // The same tool object runs again, so Run has to start its counters afresh; NamesAdded would
    // otherwise still be 4.
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(tool.NamesAdded, 0);
    // It was true after the first run, so a run that adds nothing must set it back.
    EXPECT_FALSE(w.changesReported);
}

// Takes the other branch of most options: style from the menu, no date copied, no given name
// inferred, no prefix and no filter.
TEST_F(CAddMarriedNamesTest, LogOnlyLogsTheSameNamesAndWritesNoByte)
{
    w.logOnly = true;
    options.StyleOption = 0;
    options.StyleOptionText = QStringLiteral("Use style from menu below");
    // Needed with StyleOption 0; without a style number the run is refused, as
    // IncompleteOptionsAndCancelWriteNothing shows.
    options.StyleID = 2;
    options.StyleText = QStringLiteral("Standard");
    options.CopyDate = false;
    options.InferGiven = false;
    options.GivenNameText = QStringLiteral("Set \"Infer Given Name\" flag False");
    // Undoes the filter from SetUp. Fay (10), whose flag is N, now gets a name, and the log says
    // "<No Filter>".
    w.flagFilter.Reset();
    w.flagFilter.setFlagField(QString());
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddMarriedNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    // Compares contents as well as file names, so a rewritten, added or removed project file would
    // fail here.
    EXPECT_EQ(snapshot(), before);
    // The name index has to stay too, since no name is going to be written.
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_TRUE(optionLines().contains("  Style for new name: Standard"));
    EXPECT_TRUE(optionLines().contains("  Copy primary surname to Suffix: False"));
    EXPECT_TRUE(optionLines().contains("  Flag Filter: <No Filter>"));
    // Without the filter Fay (10) gets her name; the blank prefix clears
    // Mary's title "Miss"; her own suffix stays.
    EXPECT_EQ(walkLines(QStringLiteral("ID, New Name")),
              (QStringList{"#2, Mary Smith", "#2, Mary Jones", "#8, Diana von Berg Sr.", "#10, Fay Hall",
                           "#16, Eve Vries"}));
    // Five of the ten marriages give no name: the husband's surname is excluded (4), the name is
    // already there (6), the given name is missing (12), both are men (15) or the sex is in lower
    // case (18). No marriage was filtered, so that line is absent.
    EXPECT_EQ(countLines(), (QStringList{"Events=13", "Marriages=10", "Names Added=5"}));
    // True although no byte was written: Log Only reports the names it would have added.
    EXPECT_TRUE(w.changesReported);
}

// Stores the former surname in another part and takes the husband's style. With the suffix left
// alone, Diana's "Sr." and "(Ford)" must stand side by side.
TEST_F(CAddMarriedNamesTest, OtherNamePartAndTheHusbandsStyle)
{
    options.CopySurname = true;
    options.SubField = 6;
    options.SubFieldText = QStringLiteral("OtherName");
    options.Leader = QStringLiteral("(");
    options.Trailer = QStringLiteral(")");
    // StyleOptionText still has the value from SetUp; this test looks at the style number in the
    // stored rows, not at that log line.
    options.StyleOption = 2;
    w.questions.answers = {IUserQuestions::OK};
    CAddMarriedNames tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(optionLines().contains("  Copy primary surname to OtherName: True"));
    // The project text has 22 name records, so passing 22 leaves the names this run added.
    const QStringList names = namesRead(QStringLiteral("Test"), 22);
    // Fatal, because the rows are indexed below.
    ASSERT_EQ(names.size(), 4);
    // John's style 3, Peter's 2; Diana keeps "Sr.".
    EXPECT_TRUE(names[0].startsWith("2|" + QString::number(married) + "|F|3|")) << names[0].toStdString();
    // The parts run from title to given-name sort form. The title is empty because no prefix was
    // set, which clears "Miss". The sort surname "SMITH" is John's own sort form, not one made
    // from "Smith".
    EXPECT_TRUE(names[0].endsWith("|,,Mary,,Smith,,(Brown),SMITH,Mary")) << names[0].toStdString();
    EXPECT_TRUE(names[1].startsWith("2|" + QString::number(married) + "|F|2|"));
    EXPECT_TRUE(names[2].endsWith("|,,Diana,von,Berg,Sr.,(Ford),Berg,Diana")) << names[2].toStdString();
}

// Three ways to stop before any work: no tag, no style, and Cancel at the confirmation.
TEST_F(CAddMarriedNamesTest, IncompleteOptionsAndCancelWriteNothing)
{
    const Files before = snapshot();
    // Each case starts from a copy of the complete options and lacks one thing, so the message can
    // be traced to that thing.
    CAddMarriedNames::Options noTag = options;
    noTag.TagType = 0;
    EXPECT_FALSE(CAddMarriedNames(w).Run(noTag));
    CAddMarriedNames::Options noStyle = options;
    noStyle.StyleOption = 0;
    noStyle.StyleID = 0;
    EXPECT_FALSE(CAddMarriedNames(w).Run(noStyle));
    // Exactly these two texts: an incomplete set of options brings its own message and never gets
    // as far as the confirmation.
    EXPECT_EQ(w.questions.asked,
              (QStringList{"Choose a name tag to add.", "Choose a style for the new name."}));
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(CAddMarriedNames(w).Run(options));
    // The log file must not be created until the user has confirmed.
    EXPECT_FALSE(QFile::exists(w.dir.filePath("run.log")));
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_EQ(snapshot(), before);
}

// Live marriages and names whose wife (4) or husband (5) has a deleted
// person record. Person 2, walked first, has person fields of her own.
const char* const kDeletedPersons = R"(
version: 8.0
flag: Proved
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F | Proved=Y | PBirth=1830 | Reference=REF2 | Last_Edit=20240102
Per_No=3 | Sex=M
Per_No=4 | Sex=F | Proved=N | PBirth=1840 | Reference=REF4 | deleted
Per_No=5 | Sex=M | deleted
Per_No=6 | Sex=F | Proved=Y
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Brown
NPer=3 | AlType=Name-Std | Primary=T | Given=Peter | Surname=Jones
NPer=4 | AlType=Name-Std | Primary=T | Given=Anne | Surname=Baker
NPer=5 | AlType=Name-Std | Primary=T | Given=Tom | Surname=White
NPer=6 | AlType=Name-Std | Primary=T | Given=Carol | Surname=Green
[g]
EType=Marriage | Per1=1 | Per2=2 | EDate=1850 | SrtDate=1850
EType=Marriage | Per1=3 | Per2=4 | EDate=1860 | SrtDate=1860
EType=Marriage | Per1=5 | Per2=6 | EDate=1870 | SrtDate=1870
)";

// A marriage whose wife or husband no longer loads is passed over, with the
// flag filter or without: the wife gets no name, let alone one carrying the
// person fields of the wife walked before.
TEST(CAddMarriedNamesDeletedPerson, MarriageOfADeletedPersonIsPassedOver)
{
    // Both passes expect the same result. Wife 4 has Proved=N but is deleted, so even with the
    // filter on she must not be counted as filtered.
    for (const bool filtered : {false, true}) {
        // A new window and project for each pass, since the first pass adds a name that the second
        // would find there.
        FakeWindow w;
        ASSERT_TRUE(w.open(QString::fromLatin1(kDeletedPersons)));
        CAddMarriedNames::Options options;
        // There is no fixture to do the lookup here. Entries without a positive number are
        // skipped, and the tag name is trimmed before it is compared.
        for (qint32 i = 0; i < w.project.tagTypes.ItemCount(); ++i) {
            const qint32 n = w.project.tagTypes.TagNumberAt(i);
            if (n > 0 && w.project.tagTypes.TagName(n).trimmed() == QLatin1String("Name-Marr"))
                options.TagType = n;
        }
        options.TagText = QStringLiteral("Name-Marr");
        options.StyleOption = 1;
        if (filtered)
            w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
        w.questions.answers = {IUserQuestions::OK};
        ASSERT_TRUE(CAddMarriedNames(w).Run(options));
        EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
        const QStringList lines = w.logLines();
        // Picks the lines that start with "#" and a digit, which are the added names. Husband 5's
        // marriage to Carol and wife 4's to Peter must leave no such line.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^#\\d"))), QStringList{"#2, Mary Smith"})
            << w.logText.toStdString();
        // Marriages that are passed over still count as walked, so all three are in the total.
        EXPECT_TRUE(lines.contains("Marriages=3")) << w.logText.toStdString();
        EXPECT_TRUE(lines.contains("Names Added=1"));
        // The line is left out when the count is zero, even with a filter set.
        EXPECT_TRUE(lines.filter("Marriages filtered").isEmpty());
        // The project has six names, so mid(6) leaves the added one. It must carry Mary's own
        // birth year 1830, REF2 and edit date, and a second added name would make the list too
        // long.
        EXPECT_EQ(namePersonFieldsRead(w.folder(), QStringLiteral("Test")).mid(6),
                  QStringList{"7|2|2|118300000030000000000|REF2|2|20240102"})
            << (filtered ? "filtered" : "not filtered");
    }
}

// The older structure keeps names packed and the loader cannot write them:
// Log Only runs in full, a real run stops with the error before it writes.
TEST(CAddMarriedNamesOlderStructure, LogOnlyRunsAndARealRunStopsBeforeItsFirstWrite)
{
    // Log Only shows that the older structure can be read and walked; the real run differs from it
    // just in the write.
    for (const bool logOnly : {true, false}) {
        FakeWindow w;
        // The persons have no Per_No and are numbered in order, so John is 1 and Mary 2, as the
        // names and the marriage refer to them.
        ASSERT_TRUE(
            w.open(QStringLiteral("version: 4.0d\n[$]\nSex=M\nSex=F\n[n]\n"
                                  "NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith\n"
                                  "NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Brown\n"
                                  "[g]\nEType=Marriage | Per1=1 | Per2=2 | EDate=1850 | SrtDate=1850\n")));
        qint32 married = 0;
        for (qint32 i = 0; i < w.project.tagTypes.ItemCount() && !married; ++i) {
            const qint32 n = w.project.tagTypes.TagNumberAt(i);
            if (n > 0 && w.project.tagTypes.TagName(n).trimmed() == QLatin1String("Name-Marr"))
                married = n;
        }
        w.logOnly = logOnly;
        CAddMarriedNames::Options options;
        options.TagType = married;
        options.TagText = QStringLiteral("Name-Marr");
        options.StyleOption = 1;
        w.questions.answers = {IUserQuestions::OK};
        QMap<QString, QByteArray> before;
        // Logs are left out because the run writes one; every other file in the folder is kept
        // byte for byte for the comparison.
        for (const QString& name : QDir(w.folder()).entryList(QDir::Files))
            if (!name.endsWith(QStringLiteral(".log"))) {
                QFile f(w.dir.filePath(name));
                if (f.open(QIODevice::ReadOnly))
                    before[name] = f.readAll();
            }
        CAddMarriedNames tool(w);
        // The return value is not checked; the files, the error list and the log tell the two
        // cases apart.
        tool.Run(options);
        // Goes through the files that were there before the run, so one that has vanished fails at
        // open.
        for (auto it = before.begin(); it != before.end(); ++it) {
            QFile f(w.dir.filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
        }
        if (logOnly) {
            EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
            // The line breaks on both sides make this match a whole log line, not a name inside a
            // warning.
            EXPECT_TRUE(w.logText.contains("\r\n#2, Mary Smith\r\n")) << w.logText.toStdString();
            EXPECT_TRUE(w.logText.contains("Names Added=1"));
        } else {
            // Fatal, because errors[0] is read next. One error only: the run must stop at it.
            ASSERT_EQ(w.errors.size(), 1u);
            EXPECT_EQ(w.errors[0].number(), -1);
            EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
            // The name whose write failed must not be counted.
            EXPECT_TRUE(w.logText.contains("Names Added=0"));
            // The index is deleted before the first name is written, so the count is 1 even though
            // no name got in.
            EXPECT_EQ(w.nameIndexDeletions, 1);
        }
    }
}

} // namespace
