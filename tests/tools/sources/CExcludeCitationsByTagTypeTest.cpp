/*
 * Runs CExcludeCitationsByTagType on a small project in both table structures and compares its
 * questions, log and stored flags with expected values. The first test opens a fresh project for
 * each case, looks up the number of the tag type by its name, queues an OK, and then reads the
 * results from the window and from the citation flags on disk. The second sends three runs that
 * must be refused through one window and checks at the end that the files are as they were. The
 * answer to the confirmation has to be queued before Run.
 */
#include "tools/sources/CExcludeCitationsByTagType.h"

#include "tests/tools/sources/CitationToolsFixture.h"

#include <gtest/gtest.h>

using namespace CitationToolsFixture;

namespace
{

class CExcludeCitationsByTagTypeTest : public ::testing::TestWithParam<bool>
{
  protected:
    // GetParam() can be called in an initialiser because googletest sets the parameter before it
    // constructs the fixture.
    bool v8 = GetParam();
};

TEST_P(CExcludeCitationsByTagTypeTest, EachKindOfTagFindsOnlyLiveTagsOfTheChosenType)
{
    struct Case {
        const char* tag;
        bool exclude, logOnly;
        // The second number is the cited record, not the citation's own row: excluding Death
        // changes row 3 and including it changes row 4, yet both log "#11, 3".
        QStringList lines;
        QStringList counts;
        // The flags start as FFFTFFFFTFFF, with rows 4 and 9 excluded. Mother-Biological turns
        // rows 6, 7 and 12 to T, which are its three log lines.
        const char* flagsAfter; // the first 12 citation rows
    };
    // In each case the first count is the sum of the other two: two Death citations are one
    // already excluded and one changed now.
    const Case cases[] = {
        // An event cited by two sources; one citation already excluded.
        {"Death",
         true,
         false,
         {"#11, 3"},
         {"Citations on Death tags=2", "Citations already excluded=1", "Citations excluded=1"},
         "FFTTFFFFTFFF"},
        // The deleted birth (5) and its citation are passed over.
        {"Birth",
         true,
         false,
         {"#13, 1"},
         {"Citations on Birth tags=1", "Citations already excluded=0", "Citations excluded=1"},
         "TFFTFFFFTFFF"},
        // An event without first principal: "#0"; the deleted citation of
        // the same event is not counted.
        {"Census",
         true,
         false,
         {"#0, 4"},
         {"Citations on Census tags=1", "Citations already excluded=0", "Citations excluded=1"},
         "FFFTFFFFTFTF"},
        // Only name citations: the event citations with RefRec 3 never count.
        {"Name-Marr",
         true,
         false,
         {"#12, 3"},
         {"Citations on Name-Marr tags=1", "Citations already excluded=0", "Citations excluded=1"},
         "FFFTFFFTTFFF"},
        {"Mother-Biological",
         true,
         false,
         {"#12, 2", "#12, 2", "#12, 3"},
         {"Citations on Mother-Biological tags=3", "Citations already excluded=0", "Citations excluded=3"},
         "FFFTFTTFTFFT"},
        {"Death",
         false,
         false,
         {"#11, 3"},
         {"Citations on Death tags=2", "Citations already included=1", "Citations included=1"},
         "FFFFFFFFTFFF"},
        {"Mother-Biological",
         true,
         true,
         {"#12, 2", "#12, 2", "#12, 3"},
         {"Citations on Mother-Biological tags=3", "Citations already excluded=0", "Citations excluded=3"},
         "FFFTFFFFTFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.exclude ? " exclude" : " include") +
                     (c.logOnly ? " log only" : ""));
        // A new project for each case keeps the flags set by one case out of the next.
        FakeWindow w;
        ASSERT_TRUE(w.open(project(v8)));
        w.logOnly = c.logOnly;
        w.questions.answers = {IUserQuestions::OK};
        CExcludeCitationsByTagType::Options o;
        o.TagText = QString::fromLatin1(c.tag);
        // Mother-Biological becomes Mother-Bio, while Name-Marr, nine characters long, stays
        // whole.
        if (!v8) // names are cut to 10 characters there
            o.TagText = o.TagText.left(10);
        o.TagType = tagNumber(w.ProjectTagTypes(), o.TagText);
        ASSERT_GT(o.TagType, 0);
        o.Exclude = c.exclude;
        const Files before = snapshot(w.folder());
        ASSERT_TRUE(CExcludeCitationsByTagType(w).Run(o));
        EXPECT_TRUE(w.errors.empty());
        const QString verb = c.exclude ? QStringLiteral("exclude") : QStringLiteral("include");
        EXPECT_EQ(w.questions.asked.value(0),
                  "Click [OK] to " + verb + " all citations on " + o.TagText + " tags.");
        EXPECT_EQ(walkLines(w, QStringLiteral("ID, RecNo")), c.lines);
        QStringList counts = c.counts;
        // The table spells the counts with the full tag name, so the shortened one has to be put
        // in before comparing.
        counts.replaceInStrings(QString::fromLatin1(c.tag), o.TagText);
        EXPECT_EQ(countLines(w), counts);
        // A log-only run lists and counts citations as if it had changed them, so only the files
        // show the difference.
        if (c.logOnly) {
            EXPECT_EQ(snapshot(w.folder()), before);
        }
        // The 8.0 project has a thirteenth row, which must stay F whatever the case excludes.
        EXPECT_EQ(excludeFlags(w.folder()), QString::fromLatin1(c.flagsAfter) + (v8 ? "F" : ""));
        const QStringList lines = w.logLines();
        const qsizetype at = lines.indexOf(QStringLiteral("Options:"));
        EXPECT_EQ(lines.mid(at, 3),
                  (QStringList{"Options:", "  Tag: " + o.TagText,
                               "  Exclude/Include: " + verb.left(1).toUpper() + verb.mid(1)}));
    }
}

TEST_P(CExcludeCitationsByTagTypeTest, RefusedRunsReadAndWriteNothing)
{
    // One window and one snapshot serve all three refused runs, so the checks at the end cover
    // each of them.
    FakeWindow w;
    ASSERT_TRUE(w.open(project(v8)));
    const Files before = snapshot(w.folder());

    // A tag type of no kind of tag: the error, after the confirmation, and
    // no log.
    CExcludeCitationsByTagType::Options odd;
    odd.TagText = QStringLiteral("Oddity");
    odd.TagType = tagNumber(w.ProjectTagTypes(), odd.TagText);
    ASSERT_GT(odd.TagType, 0);
    w.questions.answers = {IUserQuestions::OK};
    EXPECT_FALSE(CExcludeCitationsByTagType(w).Run(odd));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].number(), 1);
    EXPECT_EQ(w.errors[0].source(), "Exclude Citations by Tag Type");
    EXPECT_EQ(w.errors[0].description(), "Invalid Admin group");
    EXPECT_TRUE(w.logText.isEmpty());

    // Cancel.
    CExcludeCitationsByTagType::Options death;
    death.TagText = QStringLiteral("Death");
    death.TagType = tagNumber(w.ProjectTagTypes(), death.TagText);
    w.questions.answers = {IUserQuestions::Cancel};
    EXPECT_FALSE(CExcludeCitationsByTagType(w).Run(death));

    // "<Choose tag>".
    w.questions.asked.clear();
    // The list was cleared first, so the equality also proves that no confirmation follows this
    // message.
    EXPECT_FALSE(CExcludeCitationsByTagType(w).Run(CExcludeCitationsByTagType::Options{}));
    EXPECT_EQ(w.questions.asked, QStringList{"Choose a tag type."});

    EXPECT_TRUE(w.logText.isEmpty());
    // The run that ended in an error must leave no table open either.
    EXPECT_EQ(w.Project().OpenTableCount(), 0);
    EXPECT_EQ(snapshot(w.folder()), before);
}

INSTANTIATE_TEST_SUITE_P(Structures, CExcludeCitationsByTagTypeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "v8" : "v4"; });

} // namespace
