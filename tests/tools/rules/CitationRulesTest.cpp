/*
 * Applies rule text to four citations of a small project and compares the changed parts with
 * expected strings. For each rule set, run() compiles a new engine, loads the citations one by
 * one, filters them and applies the actions to the loader's parts. It makes no call to save them,
 * so the cases do not build on one another.
 */
#include "AnsweringQuestions.h"
#include "RuleLines.h"

#include "core/ArbouError.h"
#include "loaders/CArboCitationLoader.h"
#include "tests/projectdb/db/ProjectFixture.h"
#include "tools/rules/CRulesEngine.h"

namespace
{

// Citation 4 cites a source that does not exist.
const char* kCitations = R"(prefix: Ct
version: 8.0
[m]
MAJNUM=1 | ABBREV=Census | TITLE=1851 Census
MAJNUM=2 | ABBREV=Bible | TITLE=Family bible
[s]
SType=E | RefRec=1 | MajSource=1 | SNSure=1 | SDSure=- | SubSource=p. 12\|\|line 4 | CitRef=R-1 | CitMemo=Checked
SType=E | RefRec=2 | MajSource=2 | SNSure=3 | Exclude=T | SubSource=Entry
SType=N | RefRec=1 | MajSource=1 | SFSure=2
SType=E | RefRec=3 | MajSource=9
)";

} // namespace

class CitationRulesTest : public ProjectFixture
{
  protected:
    void SetUp() override
    {
        db = open(QString::fromLatin1(kCitations));
        db->DSID = 1;
    }

    // Per citation that passed: "record:Detail|Memo|Reference|combined
    // surety|source number|excluded" after the actions.
    QStringList run(const QList<QStringList>& lines, qint32 compareMethod = 1)
    {
        CRulesEngine engine(&questions);
        engine.Init(CRulesEngine::Citations);
        engine.LoadRulesText(ruleText(lines));
        EXPECT_TRUE(engine.Compile()) << qPrintable(engine.ErrorMessage());
        engine.SetCompareMethod(compareMethod);
        CArboCitationLoader citations;
        citations.OpenTable(*db);
        QStringList passed;
        for (qint32 record = 1; record <= 4; ++record) {
            // The filters see the parts as loaded; the actions follow only for a citation that
            // passed. Citation 4 is skipped here, as its source 9 does not exist.
            if (!citations.LoadCitation(record) || !engine.MatchCitationFilters(citations))
                continue;
            // The principals' names, as the tool sets them.
            citations.setPartValue(13, QStringLiteral("John Smith"));
            citations.setPartValue(14, QStringLiteral("Smith, John"));
            // Parts 13 and 14 must be set before this call, since actions may use the tokens
            // [P1Output] and [P1Sort].
            engine.ApplyCitationActions(citations);
            QStringList parts;
            for (int i : {0, 1, 2, 12, 8, 9})
                parts << citations.PartValue(i);
            passed << QString::number(record) + QLatin1Char(':') + parts.join(QLatin1Char('|'));
        }
        counts.clear();
        for (const auto& f : engine.Filters())
            counts.push_back(f.PassCount);
        return passed;
    }

    std::unique_ptr<CArboDB> db;
    AnsweringQuestions questions;
    std::vector<qint64> counts;
};

TEST_F(CitationRulesTest, FiltersAndActionsFromRuleText)
{
    struct Case {
        const char* what;
        QList<QStringList> lines;
        QStringList passed;
    };
    // In the combined surety SNSure comes first, SDSure third and SFSure fifth, with a dot for an
    // unset one, so 1 and - give 1.-.. for citation 1. Setting P1 Surety to " 3x " keeps just the
    // 3. Actions work in order: the memo copied from Detail already holds the third segment added
    // by the action before it.
    const Case cases[] = {
        {"excluded flag, tested and set",
         {{"If Excluded", "is excluded", ""}, {"Change Excluded", "set not excluded", ""}},
         {"2:Entry|||3....|2|N"}},
        {"not excluded; the citation without a source never passes",
         {{"If Excluded", "is not excluded", ""}, {"Change Excluded", "set excluded", ""}},
         {"1:p. 12||line 4|Checked|R-1|1.-..|1|Y", "3:|||....2|1|Y"}},
        {"any surety",
         {{"If Any Surety", "equal to", quoted("2")}, {"Change P1 Surety", "set to", quoted(" 3x ")}},
         {"3:|||3...2|1|N"}},
        {"detail segments and their tokens",
         {{"If Any Detail Segment", "equal to", quoted("LINE 4")},
          {"And If Detail Segment Count", "is greater than", quoted("1")},
          {"Change Detail3", "set to", quoted("[CD1]/[CREF]")},
          {"And Change Memo", "copy", "Detail"}},
         {"1:p. 12||line 4||p. 12/R-1|p. 12||line 4||p. 12/R-1|R-1|1.-..|1|N"}},
        {"source number and source text fields",
         {{"If Source Number", "equal to", quoted("2")},
          {"And If Any Text Field", "contains", quoted("bible")},
          {"Change Reference", "set to", quoted("[P1Output] ([P1Sort])")}},
         {"2:Entry||John Smith (Smith, John)|3....|2|Y"}},
        {"combined surety and source abbreviation; source number set",
         {{"If Combined Surety", "equal to", quoted("1.-..")},
          {"And If Source Abbreviation", "starts with", quoted("cen")},
          {"Change Source Number", "set to", quoted("2")}},
         {"1:p. 12||line 4|Checked|R-1|1.-..|2|N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.lines), c.passed);
    }
}

TEST_F(CitationRulesTest, CountsAndErrors)
{
    run({{"If Source Title", "is not empty", ""},
         {"And If Memo", "is empty", ""},
         {"And If Detail", "is empty", ""}});
    // A filter counts only what passed the ones before it: citations 1, 2 and 3 have a source
    // title, 2 and 3 of these have no memo, and 3 alone has no detail.
    EXPECT_EQ(counts, std::vector<qint64>({3, 2, 1}));

    try {
        // Citation 3 has the empty detail that lets the action apply. The failure must arrive as
        // an exception, not as a compile that returns false.
        run({{"If Detail", "is empty", ""}, {"Change Source Number", "set to", quoted("two")}});
        FAIL() << "a source number that is no number was set";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    try {
        run({{"If Detail", "like", quoted("(")}});
        FAIL() << "an invalid pattern matched";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("Invalid Pattern: ("));
    }
}
