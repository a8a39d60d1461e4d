/*
 * Runs CChangePlaceParts on a small project built from a text description, once in an older and
 * once in a current structure, and checks what it logs and stores. SetUp opens the project and
 * sets default rules; a test may replace them, then calls run() and looks at sections of the log
 * and at the tables. Stored data is read back through CArboPlaceLoader or, row by row, through
 * XBaseReader. The fixture's window carries the state these steps share: project, log, errors,
 * user variables and scripted answers.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "loaders/CArboPlaceLoader.h"
#include "tests/loaders/LoaderFixture.h"
#include "tests/support/FakeWindow.h"
#include "tools/rules/CChangePlaceParts.h"

#include <QComboBox>
#include <QDirIterator>

#include <gtest/gtest.h>

// googletest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the Qt types; outside it a failed comparison would not print one entry per line.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "\n" << list.join(QLatin1Char('\n')).toStdString();
}
QT_END_NAMESPACE

namespace
{

class RulesWindow : public FakeWindow
{
  public:
    AnsweringQuestions answering;
    IUserQuestions& Questions() override { return answering; }
};

using Files = QMap<QString, QByteArray>;
// Maps each path to its bytes, so comparing two snapshots shows changed, added and removed files
// alike. Files ending in .log are skipped, as a run may log without touching the data.
Files snapshot(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".log")))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files[path] = file.readAll();
    }
    return files;
}

// A city typed in lower case, one that no rule changes, a place with a
// number of nine digits, a deleted place and one of another data set.
QString description(const QString& version)
{
    // A version starting with 4 gets neither the second data set, the place style nor record
    // 123456790. The test on the first character must agree with current() below.
    const bool current = !version.startsWith('4');
    return QStringLiteral("prefix: Cp\nversion: ") + version + QStringLiteral("\n") +
           (current ? QStringLiteral(
                          "dataset: 2 = Other\n[st]\n"
                          "DSID=1 | Group=P | StyleID=7 | StyleName=City Only | "
                          "ST_Display=Addressee, Detail, City, County, State, Country | ST_Output=[City]\n")
                    : QString()) +
           QStringLiteral("[p]\n"
                          "RecNo=1 | City=boston | State=MA | Country=USA | Postal=02101\n"
                          "RecNo=2 | City=Leeds | Country=England\n"
                          "RecNo=3 | City=boston | Country=USA | deleted\n"
                          "RecNo=123456789 | City=salem | Country=USA | Postal=x1\n") +
           (current ? QStringLiteral("RecNo=123456790 | City=boston | Country=USA | DSID=2\n") : QString());
}

class CChangePlacePartsTest : public ::testing::TestWithParam<const char*>
{
  protected:
    RulesWindow w;
    QComboBox placeStyles;
    CChangePlaceParts::Options options;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(description(QString::fromLatin1(GetParam()))));
        // The item data 7 is the StyleID of City Only in the description, which ties the name used
        // in rule text to the stored number.
        placeStyles.addItem("<Choose Place Style>", 0);
        placeStyles.addItem("City Only", 7);
        w.controls.insert("cmbCSStyle(0)", &placeStyles);
        options.ShowAllFields = true;
        options.Rules = ruleText({{"If Country", "is not empty", ""},
                                  {"Change City", "replace", quoted("boston"), "with", quoted("Boston")},
                                  {"And Change City", "replace", quoted("salem"), "with", quoted("Salem")}});
    }
    bool current() const { return GetParam()[0] != '4'; }

    // Both markers must equal a whole log line. A missing start marker gives -1 + 1 = 0, so the
    // section begins at the first line; a missing end marker gives the length -1, which mid()
    // takes as everything that is left.
    QStringList between(const QString& from, const QString& to) const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(from) + 1);
        return lines.mid(0, lines.indexOf(to));
    }
    // A block starts with the record number padded to eight columns: 1 is followed by seven
    // blanks, while 123456789 runs straight into the text. A blank line ends the block.
    QStringList walkLines() const { return between("RecNo,Changes", "Finished"); }
    QStringList endLines() const
    {
        QStringList lines = between("Finished", "<none>");
        lines.removeAll(QString());
        return lines;
    }
    // Run() is expected to return true even when the run stops with an error, so a test has to
    // check w.errors itself. The tool is returned for its PlacesChanged count.
    CChangePlaceParts run()
    {
        CChangePlaceParts tool(w);
        EXPECT_TRUE(tool.Run(options));
        w.renewFactory();
        return tool;
    }
    // The list is in reading order without deleted places, so 123456789 is at index 2, not 3. If
    // GoToTop() fails, GetNextPlace() is not called and the list stays empty.
    QStringList places()
    {
        CArboPlaceLoader loader;
        loader.IgnorePlaceCodes = true;
        loader.OpenTable(w.Project());
        QStringList all;
        for (bool more = loader.GoToTop() && loader.GetNextPlace(); more; more = loader.GetNextPlace())
            all << QString::number(loader.RecNo) + ":" + loader.JoinPlaceParts();
        w.Project().CloseAllTables();
        return all;
    }
};

// Logged rule lines have this no-break space after the field, the operator and between values; an
// ordinary space in the expected text would not match.
const QString nb(QChar(0x00A0));

TEST_P(CChangePlacePartsTest, ChangedPlacesAreLoggedAsBlocksAndWritten)
{
    const QStringList before = places();
    const Files files = snapshot(w.folder());
    [[maybe_unused]] const CChangePlaceParts tool = run();
    if (!current()) {
        // Places packed in the older structure are read only: the run ends
        // with its error at the first place it would write.
        ASSERT_EQ(w.errors.size(), 1u);
        EXPECT_EQ(w.errors[0].source(), "[CArboPlaceLoader.UpdatePlace]");
        // A block with one changed part takes the entries 0 to 3, so the blank line and the error
        // are the entries 4 and 5.
        EXPECT_EQ(walkLines().mid(4, 2),
                  (QStringList{"", "*ERROR* Error -1 from [CArboPlaceLoader.UpdatePlace]"}));
        // The entries 0 and 1 are the place count and the filter's count. The changed count stays
        // 0 because the first write failed.
        EXPECT_EQ(endLines().value(2), "Places changed=0");
        EXPECT_EQ(snapshot(w.folder()), files);
        return;
    }
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(
        between("Options:", "RecNo,Changes"),
        (QStringList{"  Match case: False", "  Show All Place Fields: True", "",
                     "Rules:", "If Country" + nb + "is not empty" + nb,
                     "Change City" + nb + "replace" + nb + "\"boston\"" + nb + "with" + nb + "\"Boston\"",
                     "And Change City" + nb + "replace" + nb + "\"salem\"" + nb + "with" + nb + "\"Salem\"",
                     ""}));
    // A change of case is a change; Leeds passes but is neither logged nor
    // written; the long number is not cut.
    EXPECT_EQ(walkLines(), (QStringList{"1       Old Place: boston, MA, USA, 02101", "        Old L3: boston",
                                        "        New L3: Boston", "        New Place: Boston, MA, USA, 02101",
                                        "", "123456789Old Place: salem, USA, x1", "        Old L3: salem",
                                        "        New L3: Salem", "        New Place: Salem, USA, x1", ""}));
    // The three places are 1, 2 and 123456789; the deleted one and the one of data set 2 are not
    // counted.
    EXPECT_EQ(endLines(), (QStringList{"Places=3", "If Country" + nb + "is not empty" + nb + " = 3",
                                       "Places changed=2"}));
    EXPECT_TRUE(w.changesReported);
    // A change of case alone is stored: the tool takes a dictionary text of
    // exactly the new case, adding one where the dictionary holds the value
    // only in another case.
    QStringList expected = before;
    expected[0] = "1:Boston, MA, USA, 02101";
    expected[2] = "123456789:Salem, USA, x1";
    EXPECT_EQ(places(), expected);

    // A new text is stored, and an independent reader finds it in the
    // dictionary.
    options.Rules =
        ruleText({{"If City", "equal to", quoted("salem")}, {"Change City", "append", quoted(" Town")}});
    // The first run stored Salem, so the rule's lower-case salem passes only because the
    // comparison ignores case.
    const CChangePlaceParts again = run();
    EXPECT_EQ(again.PlacesChanged, 1);
    EXPECT_EQ(places().value(2), "123456789:Salem Town, USA, x1");
    const QStringList values = XBaseReader::read(w.folder(), "Cp", "pd", {"Value"});
    EXPECT_TRUE(values.contains("0|Salem Town")) << values.join('\n').toStdString();
    EXPECT_TRUE(values.contains("0|Boston") && values.contains("0|boston")) << values.join('\n').toStdString();
}

TEST_P(CChangePlacePartsTest, LogOnlyLogsTheSameBlocksAndWritesNoByte)
{
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    const CChangePlaceParts tool = run();
    EXPECT_EQ(snapshot(w.folder()), before);
    // Here the count is of places that would change. No write is tried, so the older structure
    // gives 2 as well.
    EXPECT_EQ(tool.PlacesChanged, 2);
    EXPECT_EQ(walkLines().value(0), "1       Old Place: boston, MA, USA, 02101");
    EXPECT_EQ(w.nameIndexDeletions, 0);
}

TEST_P(CChangePlacePartsTest, StyleChangeShowsAsNumbersAndNewText)
{
    if (!current())
        GTEST_SKIP() << "no place styles before structure 5";
    options.ShowAllFields = false;
    options.Rules =
        ruleText({{"If City", "equal to", quoted("leeds")}, {"Change Place Style", "set to", "City Only"}});
    [[maybe_unused]] const CChangePlaceParts tool = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    // The style's output is [City] alone, so the new place text loses England although the country
    // was not changed by a rule.
    EXPECT_EQ(walkLines(), (QStringList{"2       Old Place: Leeds, England", "        Old Style: 1",
                                        "        New Style: 7", "        New Place: Leeds", ""}));
    EXPECT_EQ(XBaseReader::read(w.folder(), "Cp", "p", {"RecNo", "StyleID"}).value(1), "0|2|7");
}

TEST_P(CChangePlacePartsTest, AFailedConversionStopsTheRunAndKeepsWhatWasWritten)
{
    if (!current())
        GTEST_SKIP() << "no years before structure 5";
    options.Rules = ruleText(
        {{"If Country", "equal to", quoted("USA")}, {"Change Start Year", "set to", quoted("[POSTAL]")}});
    const CChangePlaceParts tool = run();
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].number(), 13);
    // Record 1 turns 02101 into the year 2101 and is written; x1 of record 123456789 is no number
    // and ends the run.
    EXPECT_EQ(tool.PlacesChanged, 1);
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_FALSE(w.logText.contains("processing Arbo ID")) << w.logText.toStdString();
    EXPECT_EQ(endLines().value(0), "Places=3");
    const QStringList years = XBaseReader::read(w.folder(), "Cp", "p", {"RecNo", "StartYear"});
    EXPECT_EQ(years.value(0), "0|1|2101") << years.join('\n').toStdString();
    // These rows include the deleted record 3, which puts 123456789 at index 3, one further than
    // in places().
    EXPECT_EQ(years.value(3), "0|123456789|") << years.join('\n').toStdString();
}

TEST_P(CChangePlacePartsTest, AnswersOfNameRunsAreNotProposed)
{
    w.logOnly = true;
    w.userVariables.ValueCount = 9;
    w.userVariables.Mode = 0;
    w.userVariables.Values[1] = "from names";
    options.Rules =
        ruleText({{"If City", "equal to", quoted("[V1]")}, {"Change City", "set to", quoted("X")}});
    w.answering.inputs = {QStringLiteral("Leeds")};
    run();
    w.answering.inputs = {QStringLiteral("Leeds")};
    run();
    // The first run is offered nothing because the stored answers carry mode 0. It then takes the
    // store over with mode 1, so the second run is offered Leeds.
    EXPECT_EQ(w.answering.defaults, (QStringList{"", "Leeds"}));
    EXPECT_EQ(w.userVariables.Mode, 1);
    EXPECT_TRUE(w.logText.contains("  User Variable 1: Leeds\r\n")) << w.logText.toStdString();
}

TEST_P(CChangePlacePartsTest, APlaceTheCodePageCannotHoldIsLoggedAndLeft)
{
    options.Rules =
        ruleText({{"If City", "equal to", quoted("salem")}, {"Change City", "append", quoted("\u0141")}});
    const Files before = snapshot(w.folder());
    const CChangePlaceParts tool = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(tool.PlacesChanged, 0);
    const QStringList lines = walkLines();
    // Guards the direct indexing below: four lines of the block, the warning at 4 and the blank
    // line at 5.
    ASSERT_GE(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[4].startsWith("*Warning* The character")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith("The place was not changed.")) << lines[4].toStdString();
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(snapshot(w.folder()), before);
}

// googletest allows no dot in a test name, so 4.0d cannot serve as the suffix. Names must also be
// unique: another version in this list would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Versions, CChangePlacePartsTest, ::testing::Values("4.0d", "8.0"),
                         [](const auto& info) {
                             return info.param[0] == '4' ? std::string("Older") : std::string("Current");
                         });

} // namespace
