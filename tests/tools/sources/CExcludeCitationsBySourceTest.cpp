#include "tools/sources/CExcludeCitationsBySource.h"

#include "tests/tools/sources/CitationToolsFixture.h"

#include <gtest/gtest.h>

using namespace CitationToolsFixture;

namespace
{

class CExcludeCitationsBySourceTest : public ::testing::TestWithParam<bool>
{
  protected:
    FakeWindow w;
    bool v8 = GetParam();

    void SetUp() override { ASSERT_TRUE(w.open(project(v8))); }

    CExcludeCitationsBySource::Options options(int majNum, bool exclude, bool ifOthers)
    {
        CExcludeCitationsBySource::Options o;
        o.SourceNumber = QString::number(sourceRef(v8, majNum));
        o.Exclude = exclude;
        o.IfOthersCited = ifOthers;
        return o;
    }
};

// The citation rows in table order; the 8.0 project has one more row, of
// the other data set, at the end.
QString flags(bool v8, const QString& first12)
{
    return v8 ? first12 + QStringLiteral("F") : first12;
}

TEST_P(CExcludeCitationsBySourceTest, RunsOfEachModeChangeExactlyWhatTheyLog)
{
    struct Case {
        const char* name;
        int majNum;
        bool exclude, ifOthers, logOnly;
        QStringList lines;
        QStringList counts;     // with "<n>" for the source number
        const char* flagsAfter; // the first 12 rows
    };
    const Case cases[] = {
        // Already excluded (9) neither logged nor counted; the gone event's
        // citation (9) and the deleted row (10) are not counted anywhere.
        {"exclude all",
         1,
         true,
         false,
         false,
         {"E, 1", "E, 2", "E, 3", "F, 1", "F, 2", "F, 2", "N, 3"},
         {"Citations=11", "Citations to source <n>=8", "Citations excluded=7"},
         "TTTTTTTTTFFF"},
        // Only the death is cited by another source; the mother link cited
        // twice by this source alone keeps both, counted twice.
        {"exclude if others",
         1,
         true,
         true,
         false,
         {"E, 3"},
         {"Citations=11", "Citations to source <n>=8", "Tags with only 1 citation=6", "Citations excluded=1"},
         "FFTTFFFFTFFF"},
        // Include ignores the box and never writes its count.
        {"include",
         1,
         false,
         true,
         false,
         {"E, 5"},
         {"Citations=11", "Citations to source <n>=8", "Citations included=1"},
         "FFFTFFFFFFFF"},
        {"include other source",
         2,
         false,
         false,
         false,
         {"E, 3"},
         {"Citations=11", "Citations to source <n>=2", "Citations included=1"},
         "FFFFFFFFTFFF"},
        {"log only",
         1,
         true,
         false,
         true,
         {"E, 1", "E, 2", "E, 3", "F, 1", "F, 2", "F, 2", "N, 3"},
         {"Citations=11", "Citations to source <n>=8", "Citations excluded=7"},
         "FFFTFFFFTFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow fresh;
        ASSERT_TRUE(fresh.open(project(v8)));
        fresh.logOnly = c.logOnly;
        fresh.questions.answers = {IUserQuestions::OK};
        const Files before = snapshot(fresh.folder());
        CExcludeCitationsBySource tool(fresh);
        ASSERT_TRUE(tool.Run(options(c.majNum, c.exclude, c.ifOthers)));
        EXPECT_TRUE(fresh.errors.empty());
        EXPECT_EQ(walkLines(fresh, QStringLiteral("Type, RecNo")), c.lines);
        QStringList counts = c.counts;
        counts.replaceInStrings(QStringLiteral("<n>"), QString::number(sourceRef(v8, c.majNum)));
        EXPECT_EQ(countLines(fresh), counts);
        EXPECT_TRUE(fresh.changesReported);
        if (c.logOnly) {
            EXPECT_EQ(snapshot(fresh.folder()), before);
        } else {
            // Only the citation table.
            for (const QString& file : changedFiles(before, snapshot(fresh.folder())))
                EXPECT_EQ(file.toLower(), "cits.dbf");
        }
        // An independent reader sees the flags (row 10 is deleted, row 13
        // of the other data set untouched).
        EXPECT_EQ(excludeFlags(fresh.folder()), flags(v8, QString::fromLatin1(c.flagsAfter)));
    }
}

TEST_P(CExcludeCitationsBySourceTest, ConfirmationAndOptionsNameTheSource)
{
    w.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(CExcludeCitationsBySource(w).Run(options(1, true, true)));
    const QString n = QString::number(sourceRef(v8, 1));
    EXPECT_EQ(w.questions.asked.value(0), "Click [OK] to exclude citations to source number " + n +
                                              " (\"Deaths\") if there are citations to other sources.");
    EXPECT_EQ(w.questions.titles.value(0), "Confirm");
    const QStringList lines = w.logLines();
    const qsizetype at = lines.indexOf(QStringLiteral("Options:"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at, 6),
              (QStringList{"Options:", "  Source: " + n + " Deaths", "  Exclude/Include: exclude",
                           "  If Other Sources Cited: True", "", "Type, RecNo"}));

    // Include: no "If Other Sources" in the question or the options.
    FakeWindow other;
    ASSERT_TRUE(other.open(project(v8)));
    other.questions.answers = {IUserQuestions::OK};
    ASSERT_TRUE(CExcludeCitationsBySource(other).Run(options(1, false, true)));
    EXPECT_EQ(other.questions.asked.value(0),
              "Click [OK] to include citations to source number " + n + " (\"Deaths\").");
    EXPECT_FALSE(other.logText.contains("If Other Sources"));
}

TEST_P(CExcludeCitationsBySourceTest, RefusalsAndCancelWriteNothingAndNoLog)
{
    const Files before = snapshot(w.folder());
    struct Case {
        QString number;
        QString message;
    };
    // An error box with OK and Cancel; OK ends the run as Cancel does.
    QList<Case> cases = {{"999", "[error, OK Cancel] Invalid source number: 999"},
                         {"", "[error, OK Cancel] Invalid source number: 0"}};
    if (v8) // a source of the other data set
        cases.append(Case{"103", "[error, OK Cancel] Invalid source number: 103"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        w.questions.asked.clear();
        w.questions.answers = {IUserQuestions::OK, IUserQuestions::OK};
        CExcludeCitationsBySource::Options o;
        o.SourceNumber = c.number;
        EXPECT_FALSE(CExcludeCitationsBySource(w).Run(o));
        EXPECT_EQ(w.questions.asked, QStringList{c.message});
        EXPECT_TRUE(w.logText.isEmpty());
    }
    w.questions.asked.clear();
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(CExcludeCitationsBySource(w).Run(options(1, true, false)));
    EXPECT_EQ(w.questions.asked.size(), 1);
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
    EXPECT_EQ(snapshot(w.folder()), before);
}

INSTANTIATE_TEST_SUITE_P(Structures, CExcludeCitationsBySourceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "v8" : "v4"; });

} // namespace
