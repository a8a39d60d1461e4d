/*
 * Runs the name tools on a 4.0d project, where names can be read but not written. The
 * parameterized tests run each tool once in Log Only and once for real, and hand the result to
 * expectOutcome, which expects untouched files both times but a full log in one case and a single
 * error in the other. A separate test checks the order in which people are walked, using Log Only
 * so that the walk gets to its end.
 */
#include "tools/people/CAddStandardNames.h"
#include "tools/people/CCapitalizeNames.h"
#include "tools/people/CFixNames.h"

#include "tests/tools/people/NameToolFixture.h"

#include <functional>

namespace
{

// The older structure keeps names packed in the name row, and the name
// loader cannot write them: Log Only runs in full, and a real run stops with
// the loader's error before its first write.
class OlderStructureTest : public NameToolFixture, public ::testing::WithParamInterface<bool>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            w.open(QStringLiteral("version: 4.0d\n[$]\nSex=M\nSex=F\n[n]\n"
                                  "NPer=1 | AlType=Name-Std | Primary=T | Given=John_ | Surname=Smithe\n"
                                  "NPer=2 | AlType=Name-Std | Primary=T | Given=Mary_ | Surname=Smithe\n")));
        // True stands for Log Only, false for a real run.
        w.logOnly = GetParam();
    }
    // Needs the snapshot taken before the run. firstLine is checked in Log Only alone; count is
    // the label of the count line, which must end in =2 there and in =0 after the failed run.
    void expectOutcome(const Files& before, const QString& firstLine, const QString& count)
    {
        EXPECT_EQ(snapshot(), before);
        if (w.logOnly) {
            EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
            // The column header is taken to be the line after the first empty one, so the callers
            // need not pass it. walkLines then starts below it.
            EXPECT_EQ(walkLines(w.logLines().value(w.logLines().indexOf(QString()) + 1)).value(0), firstLine);
            EXPECT_TRUE(countLines().contains(count + QStringLiteral("=2"))) << w.logText.toStdString();
            EXPECT_EQ(w.nameIndexDeletions, 0);
        } else {
            // ASSERT rather than EXPECT, because the next line reads errors[0].
            ASSERT_EQ(w.errors.size(), 1u);
            EXPECT_EQ(w.errors[0].number(), -1);
            EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
            EXPECT_TRUE(countLines().contains(count + QStringLiteral("=0"))) << w.logText.toStdString();
            EXPECT_FALSE(w.changesReported);
        }
    }
};

TEST_P(OlderStructureTest, AddStandardNames)
{
    CAddStandardNames::Options options;
    options.TargetSurname = QStringLiteral("Smithe");
    options.StandardSurname = QStringLiteral("Smith");
    // tagType() returns 0 when the project has no such tag.
    options.TagType = tagType(QStringLiteral("Name-Var"));
    options.TagText = QStringLiteral("Name-Var");
    // The answer must be queued before Run, which asks for confirmation.
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddStandardNames(w).Run(options);
    // The underscore after John stays here, as this tool replaces just the surname; Fix Names
    // below removes it.
    expectOutcome(before, QStringLiteral("#1,'John_ Smithe','John_ Smith'"),
                  QStringLiteral("Standard Names Added"));
}

TEST_P(OlderStructureTest, FixNames)
{
    const Files before = snapshot();
    CFixNames(w).Run(CFixNames::Options{});
    expectOutcome(before, QStringLiteral("#1, 'John_ Smithe', 'John Smithe'"),
                  QStringLiteral("Names changed"));
}

INSTANTIATE_TEST_SUITE_P(LogOnlyAndReal, OlderStructureTest, ::testing::Bool());

} // namespace

namespace
{

// The older structure names the person-number tag "PerByNo": the name walks
// still take people in number order, not in the order their records were
// added.
TEST(OlderStructureOrderTest, NameToolsWalkPeopleInNumberOrder)
{
    // Holding the run as a function lets each tool bring its own options type.
    struct Case {
        const char* tool;
        std::function<void(FakeWindow&)> run;
    };
    const Case cases[] = {
        {"Capitalize Names", [](FakeWindow& w) { CCapitalizeNames(w).Run(CCapitalizeNames::Options{}); }},
        {"Fix Names", [](FakeWindow& w) { CFixNames(w).Run(CFixNames::Options{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // A new window for each tool, so the log read below holds one tool's lines.
        FakeWindow w;
        // People and names are both added in the order 3, 1, 2. The capitals and the trailing
        // underscores give either tool something to change for each person, so that all three
        // appear in the log.
        ASSERT_TRUE(
            w.open(QStringLiteral("version: 4.0d\n[$]\nPer_No=3 | Ref_ID=3 | Sex=M\n"
                                  "Per_No=1 | Ref_ID=1 | Sex=F\nPer_No=2 | Ref_ID=2 | Sex=M\n"
                                  "[n]\n"
                                  "NPer=3 | AlType=Name-Std | Primary=T | Given=JIM_ | Surname=SMITHE\n"
                                  "NPer=1 | AlType=Name-Std | Primary=T | Given=MARY_ | Surname=SMITHE\n"
                                  "NPer=2 | AlType=Name-Std | Primary=T | Given=JOHN_ | Surname=SMITHE\n")));
        // A real run would stop at its first write and log too few people to show the order.
        w.logOnly = true;
        w.questions.answers = {IUserQuestions::OK};
        c.run(w);
        ASSERT_TRUE(w.errors.empty()) << w.logText.toStdString();
        QStringList people;
        // Walk lines start with the person number; the part before the first comma, such as "#1",
        // is kept.
        for (const QString& line : w.logLines())
            if (line.startsWith(QLatin1Char('#')))
                people << line.section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(people, (QStringList{"#1", "#2", "#3"})) << w.logText.toStdString();
    }
}

} // namespace
