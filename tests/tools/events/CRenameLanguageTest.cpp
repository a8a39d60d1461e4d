/*
 * Renames a sentence language in projects built from text and checks the markers in the tag type,
 * name and participant memos, the log, the counts and the autostart.lng file that announces the
 * new name. A run first vets the two names, then walks the tables, and announces the name last, so
 * the tests stop it at each of these stages. Run returns false just for names refused at the
 * start; an error during the walk still gives true and shows in the window's errors. The fixture
 * serves the tests on the main project, and the two separate suites open projects of their own.
 */
#include "tools/events/CRenameLanguage.h"

#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/tools/events/SentenceTestSupport.h"

#include <gtest/gtest.h>

using namespace SentenceTest;

namespace
{

// GERMAN markers in every table: several in one memo, one in mixed case,
// one beside a DUTCH block already there, in a deleted row and in the other
// data set.
const char* const kProject = R"(prefix: Lang
version: 8.0
dataset: 2 = Other
install: v8
languages: FRENCH
[$]
Per_No=1 | Sex=M
Per_No=2 | Sex=F
[t]
Admin=10 | ETypeName=Census | TSentence=[L=ENGLISH][R=Principal][P] was counted.[L=GERMAN][R=Principal][P] wurde gezaehlt.
Admin=10 | ETypeName=Will | TSentence=[L=German][R=Principal][P] made a will.
Admin=10 | ETypeName=Probate | TSentence=[L=GERMAN]x[L=DUTCH]y
Admin=10 | ETypeName=Gone | TSentence=[L=GERMAN]x | deleted
Admin=10 | ETypeName=Census | DSID=2 | TSentence=[L=GERMAN]x
[n]
NPer=1 | AlType=Name-Std | Primary=T | Given=John | Surname=Smith | Sentence=[L=GERMAN]a[L=ENGLISH]b[L=GERMAN]c
NPer=2 | AlType=Name-Std | Primary=T | Given=Mary | Surname=Smith
[g]
EType=Birth | Per1=1 | EDate=1850
[e]
EPer=1 | GNum=1 | Primary=T | Role=00001 | WSentence=[L=GERMAN][R=Principal]Geboren.
EPer=2 | GNum=1 | Role=00002 | WSentence=[L=dutch]z[L=GERMAN]w
EPer=2 | GNum=1 | Role=00002 | WSentence=[L=GERMAN]w | DSID=2
)";

class CRenameLanguageTest : public ::testing::Test
{
  protected:
    // Declared before the window, so it is constructed first and destroyed last, and is in place
    // for the window's whole life.
    OwnRegistry registry;
    FakeWindow w;
    // Mixed case and padding are deliberate: the log must show GERMAN and DUTCH, so the names are
    // trimmed and put in upper case before use.
    CRenameLanguage::Options options{QStringLiteral("German"), QStringLiteral(" dutch ")};

    void SetUp() override { ASSERT_TRUE(w.open(QString::fromLatin1(kProject))); }

    QString table(const char* suffix) const { return w.folder() + QStringLiteral("/Lang") + suffix + ".dbf"; }
    QString lng() const
    {
        return ProjectBuilder::installFolder(w.folder()) + QStringLiteral("/autostart.lng");
    }
    QStringList countLines() const
    {
        const QStringList lines = w.logLines();
        // If "Finished" is not in the log, indexOf gives -1 and the whole log is returned, so a
        // comparison fails with the full text on view.
        return lines.mid(lines.indexOf(QStringLiteral("Finished")) + 1);
    }
};

// The check for an existing block ignores case, unlike the renaming: participant record 2 holds
// [L=dutch] and is still left alone. The deleted row and the rows of the other data set give no
// warning.
const QStringList kWalkLines{
    "Options:",
    "  Old Language: GERMAN",
    "  New Language: DUTCH",
    "",
    "*Warning* The sentence of tag type Probate already has DUTCH sentences; it was left unchanged.",
    "*Warning* The sentence of event participant record 2 already has DUTCH sentences; it was left "
    "unchanged.",
    "Finished",
};

TEST_F(CRenameLanguageTest, RenamesExactMarkersInEveryTableAndAnnouncesTheNewName)
{
    const Files before = snapshot(w.folder());
    CRenameLanguage tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_TRUE(w.errors.empty());
    EXPECT_TRUE(w.questions.asked.isEmpty());

    const QStringList lines = w.logLines();
    // Starts at the second line, since the first one is not part of the comparison.
    EXPECT_EQ(text(lines.mid(1, kWalkLines.size())), text(kWalkLines));
    // The tables' record counts include the deleted row and the other data set.
    const qsizetype standard = tool.TagTypes - 5;
    // Five tag types come from the project text; the rest were there already, so the total must
    // exceed five.
    EXPECT_GT(standard, 0);
    // The changes count memos, not markers: John's name sentence has two GERMAN markers and adds
    // 1. Of the five tag types only Census of the current data set changes, because Will is in
    // mixed case, Probate already has DUTCH, Gone is deleted and the last belongs to data set 2.
    EXPECT_EQ(text(countLines().mid(0, 8)),
              text(QStringList{"Tag types=" + QString::number(tool.TagTypes), "... Sentences changed=1", "",
                               "Event participants=3", "... Sentences changed=1", "", "Names=2",
                               "... Sentences changed=1"}));
    EXPECT_TRUE(w.changesReported);

    // Read back by another reader: only the current data set's live exact
    // markers changed, every one of them in a memo.
    const QStringList tagTypes = memos(table("t"), "TSentence");
    // The project's own tag types are the last five rows, after the standard ones.
    EXPECT_EQ(
        text(tagTypes.mid(tagTypes.size() - 5)),
        text(QStringList{"[L=ENGLISH][R=Principal][P] was counted.[L=DUTCH][R=Principal][P] wurde gezaehlt.",
                         "[L=German][R=Principal][P] made a will.", "[L=GERMAN]x[L=DUTCH]y",
                         "(deleted) [L=GERMAN]x", "[L=GERMAN]x"}));
    EXPECT_EQ(text(memos(table("n"), "Sentence")), text({"[L=DUTCH]a[L=ENGLISH]b[L=DUTCH]c", ""}));
    EXPECT_EQ(text(memos(table("e"), "WSentence")),
              text({"[L=DUTCH][R=Principal]Geboren.", "[L=dutch]z[L=GERMAN]w", "[L=GERMAN]w"}));
    for (const QString& file : changedFiles(before, snapshot(w.folder())))
        EXPECT_TRUE(QRegularExpression("^(Lang[ten]\\.(dbf|fpt)|Arbo Install/autostart\\.lng)$")
                        .match(file)
                        .hasMatch())
            << file.toStdString();
    // The field name is C followed by the new language, which limits how long a language name can
    // be announced.
    EXPECT_EQ(fieldsOf(lng()).value(1), "CDUTCH C 240 0");
}

TEST_F(CRenameLanguageTest, LogOnlyLogsAndCountsTheSameAndWritesNoByte)
{
    // Never run; it just holds the counts of the real run so that they outlive the block below.
    CRenameLanguage real(w);
    {
        // The real run works on a second project made from the same text, so the fixture's project
        // is still unchanged when the Log Only run starts. The log and the counts are copied out
        // before the block destroys that window.
        OwnRegistry other;
        FakeWindow copy;
        ASSERT_TRUE(copy.open(QString::fromLatin1(kProject)));
        CRenameLanguage tool(copy);
        ASSERT_TRUE(tool.Run(options));
        real.TagTypes = tool.TagTypes;
        real.Changed = tool.Changed;
        w.logText = copy.logText;
    }
    const QString realLog = w.logText;
    w.logOnly = true;
    const Files before = snapshot(w.folder());
    CRenameLanguage tool(w);
    ASSERT_TRUE(tool.Run(options));
    EXPECT_EQ(snapshot(w.folder()), before);
    EXPECT_FALSE(QFile::exists(lng()));
    // Equality also requires the run to start its log anew, because the window still held the
    // copied log when it began.
    EXPECT_EQ(w.logText, realLog);
    EXPECT_EQ(tool.Changed, real.Changed);
    EXPECT_TRUE(w.changesReported);
}

TEST_F(CRenameLanguageTest, RefusedNamesShowTheirMessageAndDoNothing)
{
    // A null title means that the title is not checked for that case.
    struct Case {
        const char* oldName;
        const char* newName;
        const char* message;
        const char* title;
    };
    // The names are compared after trimming and without regard to case: "German" and " german"
    // count as the same language, and two blanks count as no name at all.
    const Case cases[] = {
        {"GERMAN", "english", "\"ENGLISH\" may not be used as either the old or new language.",
         "Not permitted"},
        {"English", "DUTCH", "\"ENGLISH\" may not be used as either the old or new language.",
         "Not permitted"},
        {"German", " german", "Choose two different languages.", "Not permitted"},
        {"", "DUTCH", "Choose a language and enter its new name.", nullptr},
        {"GERMAN", "  ", "Choose a language and enter its new name.", nullptr},
    };
    const Files before = snapshot(w.folder());
    for (const Case& c : cases) {
        // One window serves all the cases, so the earlier messages must go before the next refusal
        // is compared.
        w.questions.asked.clear();
        w.questions.titles.clear();
        CRenameLanguage tool(w);
        EXPECT_FALSE(tool.Run({QString::fromLatin1(c.oldName), QString::fromLatin1(c.newName)}));
        EXPECT_EQ(w.questions.asked, QStringList{QString::fromLatin1(c.message)});
        if (c.title) {
            EXPECT_EQ(w.questions.titles.value(0), QString::fromLatin1(c.title));
        }
    }
    EXPECT_TRUE(w.logText.isEmpty());
    EXPECT_EQ(snapshot(w.folder()), before);
}

// An error in the walk ends the run with the counts so far; Arbo is not
// told of the new name.
TEST_F(CRenameLanguageTest, ANameTheProjectCannotStoreEndsTheRunWithoutAnnouncingIt)
{
    CRenameLanguage tool(w);
    // The bytes are the UTF-8 form of U+4E2D, the character the error text has to name. The first
    // memo to be changed, that of Census, already fails, so the count stays at 0.
    ASSERT_TRUE(tool.Run({QStringLiteral("GERMAN"), QString::fromUtf8("\xe4\xb8\xad")}));
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.logText.contains("*ERROR* ")) << w.logText.toStdString();
    EXPECT_TRUE(w.logText.contains("U+4E2D"));
    EXPECT_EQ(tool.TagTypeSentencesChanged, 0);
    EXPECT_FALSE(QFile::exists(lng()));
}

// A new name Arbo cannot take as a field name is the user's to announce:
// the run ends normally, the user is told (with an install that lacks the
// language) or nothing happens (without one).
TEST(CRenameLanguageUnfitTest, ANewNameArboCannotTakeEndsTheRunNormally)
{
    // PORTUGUESE has ten letters, and the C in front makes eleven, one more than a dBASE field
    // name can hold. The memos have no such limit, so they are renamed in both passes.
    for (const bool install : {false, true}) {
        SCOPED_TRACE(install);
        OwnRegistry registry;
        FakeWindow w;
        QString project = QString::fromLatin1(kProject);
        if (!install)
            project.remove(QStringLiteral("install: v8\n"));
        ASSERT_TRUE(w.open(project));
        CRenameLanguage tool(w);
        ASSERT_TRUE(tool.Run({QStringLiteral("GERMAN"), QStringLiteral("portuguese")}));
        EXPECT_TRUE(w.errors.empty());
        EXPECT_FALSE(w.logText.contains("*ERROR*")) << w.logText.toStdString();
        EXPECT_EQ(tool.NameSentencesChanged, 1);
        EXPECT_EQ(memos(w.folder() + "/Langn.dbf", "Sentence").value(0),
                  "[L=PORTUGUESE]a[L=ENGLISH]b[L=PORTUGUESE]c");
        EXPECT_EQ(w.questions.asked.size(), install ? 1 : 0);
        if (!install)
            continue;
        EXPECT_TRUE(w.questions.asked.value(0).startsWith("The language \"PORTUGUESE\" cannot be announced"))
            << w.questions.asked.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(ProjectBuilder::installFolder(w.folder()) + "/autostart.lng"));
    }
}

// A project of the older structure: no data sets, the same renaming.
TEST(CRenameLanguageOlderTest, RenamesInAStructureFourProject)
{
    OwnRegistry registry;
    FakeWindow w;
    // Neither the data set nor the install line is given here, so the run covers the memos alone.
    // The marker has to change in the name table and in the participant table.
    ASSERT_TRUE(w.open(QStringLiteral("prefix: Old\nversion: 4.0d\n[$]\nPer_No=1\n"
                                      "[n]\nNPer=1 | AlType=Name-Std | Primary=T | Given=A | Surname=B | "
                                      "Sentence=[L=GERMAN]a\n[g]\nEType=Birth | Per1=1\n"
                                      "[e]\nEPer=1 | GNum=1 | Primary=T | WSentence=[L=GERMAN]b\n")));
    CRenameLanguage tool(w);
    ASSERT_TRUE(tool.Run({QStringLiteral("GERMAN"), QStringLiteral("DUTCH")}));
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(tool.NameSentencesChanged, 1);
    EXPECT_EQ(tool.ParticipantSentencesChanged, 1);
    EXPECT_EQ(memos(w.folder() + "/Oldn.dbf", "Sentence"), QStringList{"[L=DUTCH]a"});
    EXPECT_EQ(memos(w.folder() + "/Olde.dbf", "WSentence"), QStringList{"[L=DUTCH]b"});
}

} // namespace
