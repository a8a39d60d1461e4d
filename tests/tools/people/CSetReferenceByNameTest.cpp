/*
 * Checks the tool that builds each person's reference from a surname code followed by a given name
 * code. The fixture writes two code files and fills in the options; a test may replace a file, the
 * filler or the flag filter, and then calls Run. Results are read from the Reference column, the
 * log's option and count lines, and a comparison of the project files before and after. Several
 * tests run the tool twice, as a second run over its own output must find nothing to change.
 */
#include "tools/people/CSetReferenceByName.h"

#include "tests/tools/people/NameToolFixture.h"
#include "tests/tools/people/PersonFieldReader.h"

#include <QFile>

namespace
{

// Person 5 is deleted; person 4 has no name; in structure 8 person 6 is of
// another data set.
QString project(const QString& version)
{
    // For version 8 this adds person 6, whose Ref_ID=1 repeats that of person 1 in the other data
    // set, together with a name for that person.
    const bool v8 = version.startsWith(QLatin1Char('8'));
    return QStringLiteral("version: ") + version + QStringLiteral("\n") +
           (v8 ? QStringLiteral("dataset: 2 = Other\n") : QString()) +
           QStringLiteral("flag: Proved\n"
                          "[$]\n"
                          "Per_No=1 | Ref_ID=1 | Proved=Y\n"
                          "Per_No=2 | Ref_ID=2 | Proved=N\n"
                          "Per_No=3 | Ref_ID=3 | Proved=Y\n"
                          "Per_No=4 | Ref_ID=4 | Reference=keep | Proved=N\n"
                          "Per_No=5 | Ref_ID=5 | Proved=N | deleted\n") +
           (v8 ? QStringLiteral("Per_No=6 | Ref_ID=1 | Reference=other | DSID=2\n") : QString()) +
           QStringLiteral("[n]\n"
                          "NPer=1 | AlType=Name-Var | Primary=T | Given=John | Surname=Smith\n"
                          "NPer=2 | AlType=Name-Var | Primary=T | Given=Mary Ann | Surname=Jones\n"
                          "NPer=3 | AlType=Name-Var | Primary=T | Surname=Brown\n"
                          "NPer=5 | AlType=Name-Var | Primary=T | Given=Carl | Surname=Smith\n") +
           (v8 ? QStringLiteral("NPer=6 | AlType=Name-Var | Primary=T | Given=Dan | Surname=Smith | DSID=2\n")
               : QString());
}

// The parameter is the version text. The options are built afresh for each test, so a change made
// in one does not reach the next.
class CSetReferenceByNameTest : public NameToolFixture, public ::testing::WithParamInterface<const char*>
{
  protected:
    CSetReferenceByName::Options options;

    void SetUp() override
    {
        // The code files go into the project's folder, so the project has to be open before they
        // can be written.
        ASSERT_TRUE(w.open(project(QString::fromLatin1(GetParam()))));
        // SMITH and JONES, JONES again; JOHNNY is longer than John.
        options.SurnameFile = file(QStringLiteral("surnames.txt"), "ABC\tSmith\r\nX\tJONES\r\nY\tJones\r\n");
        options.GivenFile = file(QStringLiteral("given.txt"), "JY\tJOHNNY\nM\tMARY\nMM\tmary\n");
    }
    // Puts code files into a subfolder. snapshot() looks into subfolders too, so a file must be
    // written before the "before" picture is taken.
    QString file(const QString& name, const QByteArray& text)
    {
        const QString path = w.folder() + QStringLiteral("/codes/") + name;
        QDir().mkpath(w.folder() + QStringLiteral("/codes"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        return path;
    }
    QStringList references()
    {
        QStringList rows = personFieldRead(w.folder(), QStringLiteral("Test"), QStringLiteral("Reference"));
        for (QString& row : rows)
            while (row.endsWith(QLatin1Char(' ')))
                row.chop(1);
        return rows;
    }
    QStringList leftOvers() const
    {
        // Looks for UtilRef files in the project folder itself, without its subfolders.
        return QDir(w.folder()).entryList({QStringLiteral("UtilRef*")}, QDir::Files);
    }
    bool v8() const { return QByteArray(GetParam()).startsWith('8'); }
};

TEST_P(CSetReferenceByNameTest, CodesComeFromTheFilesOrTheFirstLetter)
{
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
    // The longest codes, 3 and 2 characters, give a width of 5. Smith is ABC, and John, not being
    // in the file, gives J plus a filler: ABCJ_. Jones takes X from the first of its two lines,
    // not Y. Brown is not listed and has no given name, so B is followed by four fillers. Person 4
    // has no name and gets fillers alone in place of "keep"; the deleted person 5 is coded as
    // well.
    QStringList expected = {"1|ABCJ_", "2|X__M_", "3|B____", "4|_____", "*5|ABCC_"};
    if (v8())
        expected << "1|other";
    EXPECT_EQ(references(), expected);
    // The key lengths are those of the longest names, SMITH or JONES with 5 and JOHNNY with 6.
    // Records counts repeated keys too.
    EXPECT_EQ(optionLines(), (QStringList{"  Filler: _", "  Flag Filter: <No Filter>",
                                          "  Surname file: " + options.SurnameFile,
                                          "    Code length=3, Key length=5, Records=3",
                                          "  Given name file: " + options.GivenFile,
                                          "    Code length=2, Key length=6, Records=3"}));
    // The deleted person is counted here; person 6 of the other data set is not.
    EXPECT_EQ(countLines(), (QStringList{"People=5", "Reference fields changed=5"}));
    EXPECT_TRUE(w.changesReported);
    EXPECT_EQ(leftOvers(), QStringList());

    // Again: nothing to change.
    const Files files = snapshot();
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    EXPECT_EQ(countLines(), (QStringList{"People=5", "Reference fields changed=0"}));
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

TEST_P(CSetReferenceByNameTest, BlankFillIsComparedAsStoredSoASecondRunChangesNothing)
{
    options.Filler = QStringLiteral(" ");
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    // Trailing fillers cannot be told from the field's own padding, and references() strips both.
    // Blanks inside stay: X, two fillers, then M.
    EXPECT_EQ(references().mid(0, 4), (QStringList{"1|ABCJ", "2|X  M", "3|B", "4|"}));
    EXPECT_EQ(countLines(), (QStringList{"People=5", "Reference fields changed=5"}));
    const Files files = snapshot();
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    // Shows that the built value, which may end in blanks, compares equal to what the table holds;
    // otherwise each run would count and rewrite the same people.
    EXPECT_EQ(countLines(), (QStringList{"People=5", "Reference fields changed=0"}));
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

TEST_P(CSetReferenceByNameTest, LogOnlyBuildsTheTablesAndWritesNothing)
{
    w.logOnly = true;
    const Files files = snapshot();
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    // The count tells what a real run would change, although the files stay as they are.
    EXPECT_EQ(countLines(), (QStringList{"People=5", "Reference fields changed=5"}));
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
    EXPECT_EQ(leftOvers(), QStringList());
}

TEST_P(CSetReferenceByNameTest, FlagFilterLimitsThePeople)
{
    // Only persons 1 and 3 have Proved=Y. The others keep what they had: an empty reference for
    // person 2 and "keep" for person 4.
    w.flagFilter.SetFilter(QStringLiteral("Proved"), true, QStringLiteral("Y"));
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    EXPECT_EQ(countLines(), (QStringList{"People=5", "People who passed filter=2", "Reference fields changed=2"}));
    EXPECT_EQ(references().mid(0, 4), (QStringList{"1|ABCJ_", "2|", "3|B____", "4|keep"}));
}

TEST_P(CSetReferenceByNameTest, BadCodeFilesEndTheRunWithNothingChanged)
{
    // An empty message means that the run ends early without an error; lastLine is looked at in
    // those cases alone.
    struct Case {
        const char* surnames;
        const char* message; // "" for no error
        const char* lastLine;
    };
    // A blank line is a record with the wrong number of fields, so it is an error. A lone tab
    // makes two empty fields, which is the right number, and so ends as quietly as an empty file
    // does.
    for (const Case& c : {Case{"ABC\tSMITH\nJONES\n", "Wrong number of input fields on record 2", ""},
                          Case{"ABC\tSMITH\tX\n", "Wrong number of input fields on record 1", ""},
                          Case{"ABC\tSMITH\n\n", "Wrong number of input fields on record 2", ""},
                          Case{"", "", "  Surname file: "},
                          Case{"\t\n", "", "  Surname file: "},
                          Case{nullptr, "File not found", ""}}) {
        SCOPED_TRACE(c.surnames ? c.surnames : "missing");
        // Errors pile up in the window, and the check below expects exactly one for the current
        // case.
        w.errors.clear();
        // For nullptr the path names a file that is not written, which gives the missing-file
        // case.
        options.SurnameFile = c.surnames ? file(QStringLiteral("bad.txt"), c.surnames)
                                         : w.folder() + QStringLiteral("/codes/none.txt");
        const Files files = snapshot();
        // Run returns true even when a code file is bad, so its result does not tell whether
        // references were set.
        ASSERT_TRUE(CSetReferenceByName(w).Run(options));
        if (*c.message) {
            ASSERT_EQ(w.errors.size(), 1u);
            EXPECT_TRUE(w.logText.contains(QString::fromLatin1(c.message))) << w.logText.toStdString();
        } else {
            EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
            // The run stops after the file's line, before its lengths.
            EXPECT_TRUE(w.logText.contains(QString::fromLatin1(c.lastLine) + options.SurnameFile));
            // The surname file comes first, so stopping there means that the given name file is
            // not even named in the log.
            EXPECT_FALSE(w.logText.contains(QStringLiteral("Code length")));
            EXPECT_FALSE(w.logText.contains(QStringLiteral("Given name file")));
        }
        EXPECT_EQ(countLines(), (QStringList{"People=0", "Reference fields changed=0"}));
        EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
        EXPECT_EQ(leftOvers(), QStringList());
    }
}

TEST_P(CSetReferenceByNameTest, LongCodesAndKeysAreReportedAndStillUsed)
{
    const QByteArray longKey(70, 'Q');
    // The code has 11 characters and the second key 70. The log reports a bad format, but both
    // records are loaded.
    options.SurnameFile = file(QStringLiteral("long.txt"), "ABCDEFGHIJK\tSMITH\nZ\t" + longKey + "\n");
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    EXPECT_TRUE(w.logText.contains("    Code length=11, Key length=70")) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains("Bad File Format"));
    EXPECT_TRUE(w.logText.contains(", Records=2"));
    // The width is now 11 + 2 = 13. Jones is not in this file, so person 2 gets J and ten fillers,
    // followed by M_.
    EXPECT_EQ(references().value(0), "1|ABCDEFGHIJKJ_");
    EXPECT_EQ(references().value(1), "2|J__________M_");
}

// With codes wider than the file format allows, a reference can be wider
// than the field: it is stored cut to the field, reported once, and a second
// run finds the cut value already there.
TEST_P(CSetReferenceByNameTest, ReferencesWiderThanTheFieldAreCutAndReportedOnce)
{
    // 29 characters plus the 2 of the given name code make 31, one more than the field holds.
    const QByteArray code(29, 'S');
    options.SurnameFile = file(QStringLiteral("wide.txt"), code + "\tSMITH\nX\tJONES\n");
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    const QString cut =
        QStringLiteral("*Warning* References longer than the Reference field's 30 characters are "
                       "cut to fit; the first is ") +
        QString::fromLatin1(code) + QStringLiteral("J_ for Person #1");
    // All references are 31 wide in this run, yet there is a single warning, naming the first
    // person.
    EXPECT_EQ(w.logLines().filter(QStringLiteral("*Warning*")), QStringList{cut}) << w.logText.toStdString();
    // The cut takes off the last filler: 29 S and J for person 1; X, 28 fillers and M for person
    // 2.
    EXPECT_EQ(references().mid(0, 2),
              (QStringList{"1|" + QString::fromLatin1(code) + "J", "2|X" + QString(28, u'_') + "M"}));
    EXPECT_EQ(countLines().value(1), "Reference fields changed=5");

    const Files files = snapshot();
    ASSERT_TRUE(CSetReferenceByName(w).Run(options));
    EXPECT_EQ(countLines().value(1), "Reference fields changed=0");
    EXPECT_TRUE(changedFiles(files, snapshot()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Structures, CSetReferenceByNameTest, ::testing::Values("4.0d", "8.0"));

} // namespace
