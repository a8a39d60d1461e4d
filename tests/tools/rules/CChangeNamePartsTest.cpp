/*
 * Runs the rule-driven name changer on small projects built from a text description and checks the
 * log, the returned counters and the bytes in the project folder. The fixture opens the project
 * and sets default rules; a test queues answers for the user-variable boxes and calls run().
 * Window, remembered answers and files last through a whole test, so a second run() starts from
 * what the first left. The final test stands apart, with a project of its own.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "loaders/CArboNameLoader.h"
#include "tests/loaders/LoaderFixture.h"
#include "tests/support/FakeWindow.h"
#include "tools/rules/CChangeNameParts.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace
{

// The window with questions that answer the user-variable boxes.
class RulesWindow : public FakeWindow
{
  public:
    AnsweringQuestions answering;
    // The tool asks through the window's Questions(), so this override leads its boxes to the
    // queue in `answering`, where prompts and defaults can be read afterwards.
    IUserQuestions& Questions() override { return answering; }
};

using Files = QMap<QString, QByteArray>;
// Maps the path of each readable file to its bytes, so equal maps mean that none was added,
// removed or altered. Files ending in .log are left out, so that writing a log does not count as a
// change to the project.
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

// Person 1: a primary name and a variant in capitals; person 2 flagged
// away; person 3 without a primary name; a deleted person and a person of
// another data set whose names the walk never reads.
QString description(const QString& version)
{
    // The pieces must keep their order: settings, then persons under [$], then names under [n].
    // Versions beginning with 4 get no data set lines, so person 5 exists in the current project
    // alone. Either way the walk meets three people and four names.
    const bool current = !version.startsWith('4');
    return QStringLiteral("prefix: Cn\nversion: ") + version + QStringLiteral("\nflag: Proved\n") +
           (current ? QStringLiteral("dataset: 2 = Other\n") : QString()) +
           QStringLiteral("[$]\n"
                          "Per_No=1 | Sex=M | Proved=Y\n"
                          "Per_No=2 | Sex=F | Proved=N\n"
                          "Per_No=3 | Sex=M | Proved=Y\n"
                          "Per_No=4 | Sex=M | deleted\n") +
           (current ? QStringLiteral("Per_No=5 | Sex=F | DSID=2\n") : QString()) +
           QStringLiteral("[n]\n"
                          "NPer=1 | AlType=Name-Std | Primary=T | Given=Donal | Surname=MacDonald\n"
                          "NPer=1 | AlType=Name-Var | Given=Don | Surname=MACDONALD\n"
                          "NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Macintosh\n"
                          "NPer=3 | AlType=Name-Var | Given=Tom | Surname=Mackay\n"
                          "NPer=4 | AlType=Name-Std | Primary=T | Given=Gone | Surname=Macleod | deleted\n") +
           (current ? QStringLiteral(
                          "NPer=5 | AlType=Name-Std | Primary=T | Given=Ann | Surname=Macrae | DSID=2\n")
                    : QString());
}

// Surnames starting with Mac get Mc; the other name gets the primary given
// name and the answer to variable 1.
const QString kRules = ruleText({{"If Surname", "starts with", quoted("Mac")},
                                 {"Change Surname", "replace", quoted("Mac"), "with", quoted("Mc")},
                                 {"And Change OtherName", "set to", quoted("[PRIMARYGIVEN] [V1:Other]")}});

class CChangeNamePartsTest : public ::testing::TestWithParam<const char*>
{
  protected:
    RulesWindow w;
    CChangeNameParts::Options options;

    void SetUp() override
    {
        ASSERT_TRUE(w.open(description(QString::fromLatin1(GetParam()))));
        options.Rules = kRules;
        options.ShowAllFields = true;
    }
    bool current() const { return GetParam()[0] != '4'; }

    QStringList between(const QString& from, const QString& to) const
    {
        QStringList lines = w.logLines();
        lines = lines.mid(lines.indexOf(from) + 1);
        return lines.mid(0, lines.indexOf(to));
    }
    QStringList walkLines() const { return between("ID, Old Name, New Name", "Finished"); }
    QStringList endLines() const
    {
        QStringList lines = between("Finished", "<none>");
        lines.removeAll(QString());
        return lines;
    }
    // Run() returns true for a run that fails or is cancelled as well; those show in w.errors. A
    // test of refused rules therefore has to call the tool itself.
    CChangeNameParts run()
    {
        CChangeNameParts tool(w);
        EXPECT_TRUE(tool.Run(options));
        w.renewFactory();
        return tool;
    }
};

// No-break space, which the log puts between the parts of a rule; an ordinary space would not
// compare equal.
const QString nb(QChar(0x00A0));

} // namespace

// Lists print as their lines.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "\n" << list.join(QLatin1Char('\n')).toStdString();
}
QT_END_NAMESPACE

namespace
{

// Match case is off, so "MACDONALD" passes "Mac" and becomes "McDONALD": the matched letters give
// way to the replacement as typed and the rest keeps its capitals. The variant of person 1 takes
// Donal from the primary name, not its own Don. Person 3 has no primary name, so the part is
// logged as " x"; a real run stores it trimmed.
TEST_P(CChangeNamePartsTest, LogOnlyLogsEveryPassingNameAndWritesNoByte)
{
    w.logOnly = true;
    w.answering.inputs = {QStringLiteral("x")};
    const Files before = snapshot(w.folder());
    [[maybe_unused]] const CChangeNameParts tool = run();
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    // The logged rule already has the answer x in place of [V1:Other], while [PRIMARYGIVEN] stays
    // as written, because its value differs from person to person.
    EXPECT_EQ(
        between("Options:", "ID, Old Name, New Name"),
        (QStringList{"  Match case: False", "  Show All Name Fields: True", "  Flag Filter: <No Filter>",
                     "  User Variable 1: x", "", "Rules:", "If Surname" + nb + "starts with" + nb + "\"Mac\"",
                     "Change Surname" + nb + "replace" + nb + "\"Mac\"" + nb + "with" + nb + "\"Mc\"",
                     "And Change OtherName" + nb + "set to" + nb + "\"[PRIMARYGIVEN] x\"", ""}));
    // Nine parts each; the sort parts are not touched by the rules.
    EXPECT_EQ(walkLines(),
              (QStringList{
                  "#1, ',,Donal,,MacDonald,,,MacDonald,Donal', ',,Donal,,McDonald,,Donal x,MacDonald,Donal'",
                  "#1, ',,Don,,MACDONALD,,,MACDONALD,Don', ',,Don,,McDONALD,,Donal x,MACDONALD,Don'",
                  "#2, ',,Mary,,Macintosh,,,Macintosh,Mary', ',,Mary,,Mcintosh,,Mary x,Macintosh,Mary'",
                  "#3, ',,Tom,,Mackay,,,Mackay,Tom', ',,Tom,,Mckay,, x,Mackay,Tom'"}));
    EXPECT_EQ(endLines(),
              (QStringList{"People=3", "Names read=4", "If Surname" + nb + "starts with" + nb + "\"Mac\" = 4",
                           "Names changed=4"}));
    // The variable is asked for once although its answer goes into four names. The text after the
    // colon in [V1:Other] is the prompt.
    EXPECT_EQ(w.answering.prompts, QStringList{"Other"});
    EXPECT_EQ(w.answering.captions, QStringList{"Set User Variable 1"});
    EXPECT_TRUE(w.changesReported);
}

// The name index is deleted once per real run, even where the older structure makes the run fail.
// That failure comes before anything is written, so the name counts as read but not as changed and
// the folder compares equal.
TEST_P(CChangeNamePartsTest, RealRunWritesEveryPassingName)
{
    w.answering.inputs = {QStringLiteral("x")};
    const Files before = snapshot(w.folder());
    const CChangeNameParts tool = run();
    EXPECT_EQ(w.nameIndexDeletions, 1);
    if (!current()) {
        // Names packed in the older structure are read only: the run ends
        // with its error at the first name it would write.
        ASSERT_EQ(w.errors.size(), 1u);
        EXPECT_EQ(tool.NamesChanged, 0);
        EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
        EXPECT_TRUE(w.logText.contains("\r\nprocessing Arbo ID#1\r\n")) << w.logText.toStdString();
        EXPECT_TRUE(w.logText.contains("Names read=1\r\n")) << w.logText.toStdString();
        EXPECT_EQ(snapshot(w.folder()), before);
        return;
    }
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(tool.NamesChanged, 4);
    // Read back through the loader and by an independent reader.
    CArboNameLoader names;
    names.OpenTable(w.Project());
    QStringList after;
    names.GoToTopAll();
    while (names.GetNextName())
        after << QString::number(names.NPer) + ":" + names.NamePartsList();
    // The loader's tables are closed before another reader and the next run open the same files.
    w.Project().CloseAllTables();
    // Each part is stored as the rule made it, its case included, and
    // trimmed.
    EXPECT_EQ(after,
              (QStringList{"1:,,Donal,,McDonald,,Donal x,MacDonald,Donal",
                           "1:,,Don,,McDONALD,,Donal x,MACDONALD,Don",
                           "2:,,Mary,,Mcintosh,,Mary x,Macintosh,Mary", "3:,,Tom,,Mckay,,x,Mackay,Tom"}));
    // Records come by position here, deleted ones included: index 3 is Tom Mackay, 4 the deleted
    // Macleod and 5 Ann Macrae of data set 2, whose surname starts with Mac but was not changed.
    const QStringList display = XBaseReader::read(w.folder(), "Cn", "n", {"NPer", "SrNameDisp", "DSID"});
    EXPECT_TRUE(display.value(0).startsWith("0|1|McDonald")) << display.join('\n').toStdString();
    EXPECT_TRUE(display.value(3).startsWith("0|3|Mckay")) << display.join('\n').toStdString();
    EXPECT_TRUE(display.value(5).contains("Macrae")) << display.join('\n').toStdString();

    // A rule set whose actions change nothing still writes and counts every
    // passing name.
    options.Rules =
        ruleText({{"If Surname", "starts with", quoted("Mc")}, {"Change Surname", "append", quoted("")}});
    // This run works on the files the first one wrote, hence the filter on Mc. Its rules hold no
    // variable, so no answer is queued.
    const CChangeNameParts again = run();
    EXPECT_EQ(again.NamesChanged, 4);
    EXPECT_EQ(
        walkLines().value(0).toStdString(),
        "#1, ',,Donal,,McDonald,,Donal x,MacDonald,Donal', ',,Donal,,McDonald,,Donal x,MacDonald,Donal'");
    EXPECT_EQ(w.nameIndexDeletions, 2);
}

// A person turned away still counts in People, but their names are not read: of three people one
// is filtered, which leaves two names of person 1 and one of person 3.
TEST_P(CChangeNamePartsTest, FlagFilterSkipsThePeopleItTurnsAway)
{
    w.logOnly = true;
    w.flagFilter.SetFilter("Proved", true, "Y");
    w.answering.inputs = {QStringLiteral("x")};
    const CChangeNameParts tool = run();
    EXPECT_EQ(tool.People, 3);
    EXPECT_EQ(tool.PeopleFiltered, 1);
    EXPECT_EQ(tool.NamesRead, 3);
    EXPECT_TRUE(w.logText.contains(
        "  Flag Filter: " + w.flagFilter.GetDescription(w.flagNames, w.flagLabels) + "\r\n"))
        << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains(" = 'Y'\r\n")) << w.logText.toStdString();
    EXPECT_EQ(endLines().mid(0, 3), (QStringList{"People=3", "People filtered=1", "Names read=3"}));
    for (const QString& line : walkLines())
        EXPECT_FALSE(line.startsWith("#2")) << line.toStdString();
}

// The answer of one run is the proposal of the next, so the boxes offer "", then "first", then
// "second". Variables are numbered from 1: the answer to V1 is in Values[1].
TEST_P(CChangeNamePartsTest, AnswersAreProposedAgainUntilTheRulesAreConfirmed)
{
    w.logOnly = true;
    w.answering.inputs = {QStringLiteral("first")};
    run();
    w.answering.inputs = {QStringLiteral("second")};
    run();
    EXPECT_EQ(w.answering.defaults, (QStringList{"", "first"}));
    EXPECT_EQ(w.userVariables.Values[1], "second");

    // Cancelling the box ends the run before any name is read and keeps
    // the remembered answers.
    w.answering.inputs = {};
    // With nothing queued the box reports a cancel, which arrives as the single error of the three
    // runs.
    const CChangeNameParts cancelled = run();
    EXPECT_EQ(cancelled.NamesRead, 0);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].description(), "Canceled by User");
    // No person was reached: the error names none.
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_FALSE(w.logText.contains("processing Arbo ID")) << w.logText.toStdString();
    EXPECT_EQ(w.userVariables.Values[1], "second");
    EXPECT_EQ(w.answering.defaults.value(2), "second");
}

// The rules are compiled before the walk, so an unknown style leaves both counts at 0, the files
// unchanged and no answer remembered. The end lines are logged all the same.
TEST_P(CChangeNamePartsTest, AFailedCompileReadsNoName)
{
    options.Rules =
        ruleText({{"If Name Style", "equal to", "Nonesuch"}, {"Change Surname", "set to", quoted("X")}});
    const Files before = snapshot(w.folder());
    const CChangeNameParts tool = run();
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].number(), -1);
    EXPECT_EQ(w.errors[0].source(), "Change Name Parts");
    EXPECT_EQ(w.errors[0].description(), "Style Nonesuch not found.");
    EXPECT_TRUE(w.logText.contains("Style Nonesuch not found.")) << w.logText.toStdString();
    EXPECT_FALSE(w.logText.contains("processing Arbo ID")) << w.logText.toStdString();
    EXPECT_EQ(tool.People + tool.NamesRead, 0);
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_EQ(w.userVariables.ValueCount, 0);
    // The index goes after every real run, a failed one too.
    EXPECT_EQ(w.nameIndexDeletions, 1);
    EXPECT_EQ(endLines(),
              (QStringList{"People=0", "Names read=0",
                           "If Name Style" + nb + "equal to" + nb + "Nonesuch = 0", "Names changed=0"}));
}

// Each of the three names logs two lines, the change and its warning, hence six. The older
// structure records no error here either, so the character is checked before the write that would
// fail there.
TEST_P(CChangeNamePartsTest, ANameTheCodePageCannotHoldIsLoggedAndLeft)
{
    // The three names beginning with "Mac" (the variant in capitals does
    // not, with Match case) get a character Windows-1252 lacks.
    options.Rules =
        ruleText({{"If Surname", "starts with", quoted("Mac")}, {"Change Suffix", "set to", quoted("[V1]")}});
    options.MatchCase = true;
    w.answering.inputs = {QString(QChar(0x0141))};
    const Files before = snapshot(w.folder());
    const CChangeNameParts tool = run();
    EXPECT_TRUE(w.errors.empty()) << w.shown.join('\n').toStdString();
    EXPECT_EQ(tool.NamesChanged, 0);
    const QStringList lines = walkLines();
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[1].startsWith("*Warning* The character")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("The name was not changed.")) << lines[1].toStdString();
    EXPECT_EQ(snapshot(w.folder()), before);
}

// Blanks count as no rules. Run() then returns false without logging or deleting the index, unlike
// a failed compile, which does both.
TEST_P(CChangeNamePartsTest, EmptyRulesAreRefused)
{
    options.Rules = "  ";
    CChangeNameParts tool(w);
    EXPECT_FALSE(tool.Run(options));
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_EQ(w.nameIndexDeletions, 0);
    EXPECT_EQ(w.questions.asked.size(), 0);
}

// GoogleTest takes letters, digits and underscores in these names, so "4.0d" and "8.0" cannot
// serve as they are; the first character picks a word instead.
INSTANTIATE_TEST_SUITE_P(Versions, CChangeNamePartsTest, ::testing::Values("4.0d", "8.0"),
                         [](const auto& info) {
                             return info.param[0] == '4' ? std::string("Older") : std::string("Current");
                         });

// The older structure names the person-number tag "PerByNo": people are
// still taken in number order, not in the order their records were added.
TEST(CChangeNamePartsOrderTest, OlderStructureWalksPeopleInNumberOrder)
{
    RulesWindow w;
    // The persons are added as 3, 1, 2, while the log has to run #1, #2, #3. Each has one name and
    // it begins with Mac, so each gives one line.
    ASSERT_TRUE(
        w.open(QStringLiteral("version: 4.0d\n[$]\nPer_No=3 | Ref_ID=3 | Sex=M\n"
                              "Per_No=1 | Ref_ID=1 | Sex=F\nPer_No=2 | Ref_ID=2 | Sex=M\n"
                              "[n]\n"
                              "NPer=3 | AlType=Name-Std | Primary=T | Given=Jim | Surname=Macrae\n"
                              "NPer=1 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Macrae\n"
                              "NPer=2 | AlType=Name-Std | Primary=T | Given=John | Surname=Macrae\n")));
    w.logOnly = true;
    CChangeNameParts::Options options;
    options.Rules = ruleText({{"If Surname", "starts with", quoted("Mac")},
                              {"Change Surname", "replace", quoted("Mac"), "with", quoted("Mc")}});
    EXPECT_TRUE(CChangeNameParts(w).Run(options));
    ASSERT_TRUE(w.errors.empty()) << w.logText.toStdString();
    QStringList people;
    // A change line begins with # and the person's number, as in "#1, '...'"; section() keeps what
    // stands before the first comma.
    for (const QString& line : w.logLines())
        if (line.startsWith(QLatin1Char('#')))
            people << line.section(QLatin1Char(','), 0, 0);
    EXPECT_EQ(people, (QStringList{"#1", "#2", "#3"})) << w.logText.toStdString();
}

} // namespace
