#include "tools/people/CAddStandardNames.h"
#include "tools/people/CFixNames.h"

#include "tests/tools/people/NameToolFixture.h"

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
        w.logOnly = GetParam();
    }
    void expectOutcome(const Files& before, const QString& firstLine, const QString& count)
    {
        EXPECT_EQ(snapshot(), before);
        if (w.logOnly) {
            EXPECT_TRUE(w.errors.empty()) << w.logText.toStdString();
            EXPECT_EQ(walkLines(w.logLines().value(w.logLines().indexOf(QString()) + 1)).value(0), firstLine);
            EXPECT_TRUE(countLines().contains(count + QStringLiteral("=2"))) << w.logText.toStdString();
            EXPECT_EQ(w.nameIndexDeletions, 0);
        } else {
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
    options.TagType = tagType(QStringLiteral("Name-Var"));
    options.TagText = QStringLiteral("Name-Var");
    w.questions.answers = {IUserQuestions::OK};
    const Files before = snapshot();
    CAddStandardNames(w).Run(options);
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
