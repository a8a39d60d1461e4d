/*
 * Exercises copying or moving custom sentences from one language to another in participant and
 * name memos. The tests build a small project through FakeWindow, run CCopyCustomSentences on it,
 * then check the memos read back from the e and n tables, the log, the errors or the files on
 * disk. The rows of kProject separate the cases, and kCounts is the tally a FRENCH to GERMAN run
 * must log for them. A snapshot has to be taken after the project is opened and before Run,
 * because the file checks compare those two states.
 */
#include "tools/events/CCopyCustomSentences.h"

#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/tools/events/SentenceTestSupport.h"

#include <gtest/gtest.h>

using namespace SentenceTest;

namespace
{

// Participant rows: FRENCH with two roles, both languages, ENGLISH only,
// no memo, an event that does not exist, a deleted row and one of the
// other data set. Names: FRENCH, and ENGLISH only.
const char* const kProject = R"(prefix: Copy
version: 8.0
dataset: 2 = Other
install: v8
languages: FRENCH
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith | Sentence=[L=FRENCH][R=Principal]Il s'appelait.
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Smith | Sentence=[L=ENGLISH]Named.
[g]
EType=Birth | Per1=1 | EDate=1850
[e]
EPer=1 | GNum=1 | Primary=T | Role=00001 | WSentence=[L=ENGLISH][R=Principal]Born.[L=FRENCH][R=Principal]Ne.[R=Witness]Vu.
EPer=2 | GNum=1 | Role=00002 | WSentence=[L=FRENCH]Un.[L=GERMAN]Eins.
EPer=2 | GNum=1 | Role=00002 | WSentence=[L=ENGLISH]Only.
EPer=1 | GNum=1 | Role=00002
EPer=2 | GNum=99 | Role=00002 | WSentence=[L=FRENCH]Lost.
EPer=1 | GNum=1 | Role=00002 | WSentence=[L=FRENCH]Gone. | deleted
EPer=1 | GNum=1 | Role=00002 | WSentence=[L=FRENCH]Elsewhere. | DSID=2
)";

class CCopyCustomSentencesTest : public ::testing::Test
{
  protected:
    // Declared ahead of the window, so it is constructed before it and destroyed after it.
    OwnRegistry registry;
    FakeWindow w;
    // The third value is Move: false adds a GERMAN block beside the FRENCH one, true relabels the
    // FRENCH block.
    CCopyCustomSentences::Options options{QStringLiteral("FRENCH"), QStringLiteral("GERMAN"), false};

    // Runs per test, so no test sees another's edits; a failed open ends the test before its body.
    void SetUp() override { ASSERT_TRUE(w.open(QString::fromLatin1(kProject))); }

    // "Copy" must match the prefix line of kProject: table("e") gives Copye.dbf.
    QString table(const char* suffix) const { return w.folder() + QStringLiteral("/Copy") + suffix + ".dbf"; }
    QString lng() const
    {
        return ProjectBuilder::installFolder(w.folder()) + QStringLiteral("/autostart.lng");
    }
    QStringList logFrom(const QString& first) const
    {
        const QStringList lines = w.logLines();
        return lines.mid(lines.indexOf(first));
    }
};

// The deleted row and the DSID=2 row drop out, which leaves participant rows 1 to 5. Row 4 has no
// memo, so 4 have sentences. Rows 1, 2 and 5 hold FRENCH, but row 2 holds GERMAN already and is
// left alone, so 2 change. Both names have sentences and one of them has FRENCH.
const QStringList kCounts{
    "Events=5",
    "Events with custom sentences=4",
    "... and FRENCH sentence=3",
    "... and GERMAN sentence=1",
    "Event sentences changed=2",
    "Names=2",
    "Names with custom sentences=2",
    "... and FRENCH sentence=1",
    "... and GERMAN sentence=0",
    "Name sentences changed=1",
};

TEST_F(CCopyCustomSentencesTest, CopiesTheFirstEntryIntoANewBlockAndAnnouncesTheLanguage)
{
    const Files before = snapshot(w.folder());
    CCopyCustomSentences tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty());
    EXPECT_TRUE(w.questions.asked.isEmpty());
    // Nine lines: the options and a blank, the heading, then one line per changed memo. Event 99
    // does not exist, so row 5 is logged with an empty tag name, yet its memo is still changed.
    EXPECT_EQ(
        text(logFrom("Options:").mid(0, 9)),
        text({"Options:", "  From language: FRENCH", "  To language: GERMAN", "  Move option: False", "",
              "ID, Tag Name, Sentence", "1, Birth, Ne.", "2, , Lost.", "1, Name-Std, Il s'appelait."}));
    EXPECT_EQ(text(logFrom("Finished").mid(1, 10)), text(kCounts));
    EXPECT_TRUE(w.changesReported);

    // Row 1 shows what a copy takes: the Principal entry goes into the new block at the end, the
    // Witness entry stays behind.
    EXPECT_EQ(text(memos(table("e"), "WSentence")),
              text({"[L=ENGLISH][R=Principal]Born.[L=FRENCH][R=Principal]Ne.[R=Witness]Vu."
                    "[L=GERMAN][R=Principal]Ne.",
                    "[L=FRENCH]Un.[L=GERMAN]Eins.", "[L=ENGLISH]Only.", "", "[L=FRENCH]Lost.[L=GERMAN]Lost.",
                    "(deleted) [L=FRENCH]Gone.", "[L=FRENCH]Elsewhere."}));
    EXPECT_EQ(text(memos(table("n"), "Sentence")),
              text({"[L=FRENCH][R=Principal]Il s'appelait.[L=GERMAN][R=Principal]Il s'appelait.",
                    "[L=ENGLISH]Named."}));
    // Works in one direction: a changed file must match the pattern, but a listed file that stayed
    // the same also passes.
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(QRegularExpression("^(Copy[en]\\.(dbf|fpt)|Arbo Install/autostart\\.lng)$")
                        .match(file)
                        .hasMatch())
            << file.toStdString();
    EXPECT_EQ(fieldsOf(lng()).value(1), "CGERMAN C 240 0");
}

TEST_F(CCopyCustomSentencesTest, MoveRenamesTheWholeBlockInPlace)
{
    options.Move = true;
    CCopyCustomSentences tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.logLines().contains("  Move option: True"));
    // The Witness entry comes along here, because the label of the block changes and its content
    // does not.
    EXPECT_EQ(memos(table("e"), "WSentence").value(0),
              "[L=ENGLISH][R=Principal]Born.[L=GERMAN][R=Principal]Ne.[R=Witness]Vu.");
    EXPECT_EQ(memos(table("n"), "Sentence").value(0), "[L=GERMAN][R=Principal]Il s'appelait.");
    // Participant rows 1 and 5 and name 1. Row 2 has FRENCH too, but its existing GERMAN block
    // keeps it out of the count.
    EXPECT_EQ(tool.Changed, 3);
}

// ENGLISH is copied even when the Move box was left checked.
TEST_F(CCopyCustomSentencesTest, EnglishIsNeverMoved)
{
    CCopyCustomSentences tool(w);
    ASSERT_TRUE(tool.Run({QStringLiteral("ENGLISH"), QStringLiteral("FRENCH"), true}));
    EXPECT_TRUE(w.logLines().contains("  Move option: False"));
    // Row 1 already has a FRENCH block and row 2 has no ENGLISH one, so of these three only row 3
    // gains a block.
    EXPECT_EQ(text(memos(table("e"), "WSentence").mid(0, 3)),
              text({"[L=ENGLISH][R=Principal]Born.[L=FRENCH][R=Principal]Ne.[R=Witness]Vu.",
                    "[L=FRENCH]Un.[L=GERMAN]Eins.", "[L=ENGLISH]Only.[L=FRENCH]Only."}));
    EXPECT_EQ(memos(table("n"), "Sentence").value(1), "[L=ENGLISH]Named.[L=FRENCH]Named.");
    // FRENCH is known to Arbo: nothing announced.
    EXPECT_FALSE(QFile::exists(lng()));
}

TEST_F(CCopyCustomSentencesTest, LogOnlyLogsAndCountsTheSameAndWritesNoByte)
{
    QString realLog;
    {
        // The reference run works on a project of its own, and its log is copied out before the
        // block ends and destroys that window.
        OwnRegistry other;
        FakeWindow copy;
        ASSERT_TRUE(copy.open(QString::fromLatin1(kProject)));
        ASSERT_TRUE(CCopyCustomSentences(copy).Run(options));
        realLog = copy.logText;
    }
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    ASSERT_TRUE(CCopyCustomSentences(w).Run(options));
    EXPECT_EQ(snapshot(w.folder()), before);
    // Equal text covers the counts as well, so a log-only run reports the changes it would have
    // made.
    EXPECT_EQ(w.logText, realLog);
    EXPECT_TRUE(w.changesReported);
}

TEST_F(CCopyCustomSentencesTest, TheSameLanguageTwiceOrNoChoiceIsRefused)
{
    const Files before = snapshot(w.folder());
    EXPECT_FALSE(CCopyCustomSentences(w).Run({QStringLiteral("FRENCH"), QStringLiteral("FRENCH"), false}));
    EXPECT_EQ(w.questions.asked, QStringList{"Choose two different languages."});
    EXPECT_EQ(w.questions.titles, QStringList{"Error"});
    // An empty source language is refused as well; the second question raises the total to 2.
    EXPECT_FALSE(CCopyCustomSentences(w).Run({QString(), QStringLiteral("FRENCH"), false}));
    EXPECT_EQ(w.questions.asked.size(), 2);
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_EQ(snapshot(w.folder()), before);
}

// A memo the sentence model refuses ends the run with the counts so far;
// the language is not announced.
TEST(CCopyCustomSentencesFaultTest, AMemoWithOneLanguageTwiceEndsTheRun)
{
    OwnRegistry registry;
    FakeWindow w;
    ASSERT_TRUE(w.open(QStringLiteral("prefix: Bad\nversion: 8.0\ninstall: v8\n[$]\nPer_No=1\n"
                                      "[g]\nEType=Birth | Per1=1\n[e]\n"
                                      "EPer=1 | GNum=1 | WSentence=[L=FRENCH]a\n"
                                      "EPer=1 | GNum=1 | WSentence=[L=FRENCH]a[L=french]b\n")));
    CCopyCustomSentences tool(w);
    // Run still returns true: the failure shows in w.errors and the log, not in the result. FRENCH
    // and french count as one language.
    ASSERT_TRUE(tool.Run({QStringLiteral("FRENCH"), QStringLiteral("DUTCH"), false}));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("*ERROR* "));
    // The first row was changed before the second was refused, so it stays in the tally.
    EXPECT_TRUE(w.logText.contains("Event sentences changed=1\r\n"));
    EXPECT_FALSE(QFile::exists(ProjectBuilder::installFolder(w.folder()) + "/autostart.lng"));
}

TEST(CCopyCustomSentencesOlderTest, CopiesInAStructureFourProject)
{
    OwnRegistry registry;
    FakeWindow w;
    ASSERT_TRUE(w.open(QStringLiteral("prefix: Old\nversion: 4.0d\n[$]\nPer_No=1\n"
                                      "[n]\nNPer=1 | AlType=Name-Std | Primary=T | Given=A | Surname=B | "
                                      "Sentence=[L=FRENCH]a\n[g]\nEType=Birth | Per1=1\n"
                                      "[e]\nEPer=1 | GNum=1 | Primary=T | WSentence=[L=FRENCH]b\n")));
    CCopyCustomSentences tool(w);
    ASSERT_TRUE(tool.Run({QStringLiteral("FRENCH"), QStringLiteral("DUTCH"), false}));
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(memos(w.folder() + "/Oldn.dbf", "Sentence"), QStringList{"[L=FRENCH]a[L=DUTCH]a"});
    EXPECT_EQ(memos(w.folder() + "/Olde.dbf", "WSentence"), QStringList{"[L=FRENCH]b[L=DUTCH]b"});
}

} // namespace
