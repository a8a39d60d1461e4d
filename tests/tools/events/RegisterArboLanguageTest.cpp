/*
 * Runs RegisterArboLanguage on freshly built projects and judges it from outside: by the files
 * that changed, the fields of the start-up table and the questions put to the user. A test takes a
 * snapshot of the project folder, makes the call and compares a second snapshot, so a stray file
 * shows up as well as a missing one. The text appended to the project description decides whether
 * an Arbo installation exists and which languages it knows. The language under test ends up as the
 * second field name of autostart.lng.
 */
#include "tools/events/RegisterArboLanguage.h"

#include "tests/support/FakeWindow.h"
#include "tests/support/ProjectBuilder.h"
#include "tests/tools/events/SentenceTestSupport.h"

#include <gtest/gtest.h>

using namespace SentenceTest;

namespace
{

// Ends in a line break so that a test can append further description lines, such as "install: v8",
// directly.
const QString kProject = QStringLiteral("prefix: Lang\nversion: 8.0\n");

class RegisterArboLanguageTest : public ::testing::Test
{
  protected:
    // Declared before the window, so it is set up first and outlives it.
    OwnRegistry registry;
    FakeWindow w;

    // Both paths are worked out on each call, because no project is open yet when the fixture is
    // constructed.
    QString install() const { return ProjectBuilder::installFolder(w.folder()); }
    QString pending() const { return install() + QStringLiteral("/autostart.lng"); }
};

// What happens for each language and installation: nothing, the start-up
// file, or the message of a pending one.
TEST_F(RegisterArboLanguageTest, AnnouncesOnlyLanguagesArboLacks)
{
    struct Case {
        const char* header;
        bool removeStrings;
        const char* language;
        bool announced;
    };
    // NEW_LANG9 has nine characters; with the leading C its field name has ten, the most a dBASE
    // field name can hold.
    const Case cases[] = {
        {"", false, "DUTCH", false},                                   // no Arbo key
        {"install: v8\n", true, "DUTCH", false},                       // no strings.dbf
        {"install: v8\nlanguages: FRENCH\n", false, "FRENCH", false},  // known
        {"install: v8\nlanguages: FRENCH\n", false, "ENGLISH", false}, // always known
        {"install: v7\nlanguages: FRENCH\n", false, "DUTCH", true},    // the older key
        {"install: v8\nlanguages: FRENCH\n", false, "french", true},   // exact comparison
        {"install: v8\nlanguages: FRENCH\n", false, "NEW_LANG9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + c.language);
        // A registry and a window for each case: an autostart.lng left by an earlier case would
        // count as a pending announcement in the next.
        OwnRegistry own;
        FakeWindow window;
        ASSERT_TRUE(window.open(kProject + QString::fromLatin1(c.header)));
        const QString folder = ProjectBuilder::installFolder(window.folder());
        if (c.removeStrings) {
            ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/strings.dbf")));
        }
        // Taken after strings.dbf is removed, so that the removal does not count as a change made
        // by the call.
        const Files before = snapshot(window.folder());
        RegisterArboLanguage(window, QString::fromLatin1(c.language));
        EXPECT_TRUE(window.questions.asked.isEmpty());
        const QStringList changed = changedFiles(before, snapshot(window.folder()));
        if (!c.announced) {
            EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char(' ')).toStdString();
            continue;
        }
        // Exactly one changed name is accepted, so a leftover autostart.dbf would fail here too.
        EXPECT_EQ(changed, QStringList{QStringLiteral("Arbo Install/autostart.lng")});
        const QString lng = folder + QStringLiteral("/autostart.lng");
        // The comparison with the known languages is exact, but the field name is upper-cased:
        // "french" is announced although FRENCH is known, and gives CFRENCH.
        EXPECT_EQ(fieldsOf(lng), (QStringList{"CORIGINAL C 240 0",
                                              "C" + QString::fromLatin1(c.language).toUpper() + " C 240 0"}));
    }
}

TEST_F(RegisterArboLanguageTest, APendingAnnouncementIsNotReplacedAndTheUserIsTold)
{
    ASSERT_TRUE(w.open(kProject + QStringLiteral("install: v8\n")));
    RegisterArboLanguage(w, QStringLiteral("DUTCH"));
    // Taken between the two calls, so the equality below covers the second one alone. The message
    // names GERMAN, the refused language, while the pending file keeps DUTCH.
    const Files before = snapshot(w.folder());
    RegisterArboLanguage(w, QStringLiteral("GERMAN"));
    EXPECT_EQ(snapshot(w.folder()), before);
    ASSERT_EQ(w.questions.asked.size(), 1);
    EXPECT_EQ(w.questions.asked.value(0),
              "There is already a new language operation pending...\r\n\r\nYou must complete the addition of "
              "GERMAN by using Arbo's File > Language > Customize command");
    // The second field carries the language. If it were missing, value(1) would give an empty
    // string and the check would fail without reading past the list.
    EXPECT_EQ(fieldsOf(pending()).value(1), "CDUTCH C 240 0");
}

TEST_F(RegisterArboLanguageTest, AStartUpTableLeftFromAFailedNamingIsReplaced)
{
    ASSERT_TRUE(w.open(kProject + QStringLiteral("install: v8\n")));
    QFile stale(install() + QStringLiteral("/autostart.dbf"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // These bytes cannot be opened as a table, so the call has to replace the file rather than
    // build on it.
    stale.write("not a table");
    stale.close();
    RegisterArboLanguage(w, QStringLiteral("DUTCH"));
    EXPECT_FALSE(QFile::exists(install() + QStringLiteral("/autostart.dbf")));
    EXPECT_EQ(fieldsOf(pending()).value(1), "CDUTCH C 240 0");
}

// The name becomes a field name in Arbo's folder. Only an install that
// lacks the language looks at it: there a name Arbo cannot take is told to
// the user, what to do with it, and nothing is written; without an install
// nothing happens at all. No name raises.
TEST_F(RegisterArboLanguageTest, NamesUnfitForAFieldNameAreLeftToTheUser)
{
    // PORTUGUESE is one letter over the limit of nine. The last literal is split because a hex
    // escape takes in all hex digits after it: without the break, the A of "AIS" would become part
    // of \x87.
    const char* const names[] = {"",
                                 "PORTUGUESE",
                                 "FRENCH-CA",
                                 "NEW LANG",
                                 "../X",
                                 "FR\xc3\x89NCH",
                                 "FRAN\xc3\x87"
                                 "AIS"};
    for (const char* header : {"", "install: v8\n"}) {
        OwnRegistry own;
        FakeWindow window;
        ASSERT_TRUE(window.open(kProject + QString::fromLatin1(header)));
        const Files before = snapshot(window.folder());
        for (const char* name : names) {
            const QString language = QString::fromUtf8(name);
            SCOPED_TRACE(std::string(header) + name);
            // Cleared for each name, so that the count of one below belongs to this name only.
            window.questions.asked.clear();
            EXPECT_NO_THROW(RegisterArboLanguage(window, language));
            if (!*header) {
                EXPECT_TRUE(window.questions.asked.isEmpty());
                continue;
            }
            ASSERT_EQ(window.questions.asked.size(), 1);
            EXPECT_EQ(window.questions.asked.value(0),
                      "The language \"" + language +
                          "\" cannot be announced to Arbo: its name must be 1 to 9 of the letters A-Z (no "
                          "accented letters), digits 0-9 or \"_\".\r\n\r\nThe sentences are saved. Give the "
                          "language such a name with Rename "
                          "Language, or add it by using Arbo's File > Language > Customize command");
        }
        // One comparison after the loop covers all the names tried with this header.
        EXPECT_EQ(snapshot(window.folder()), before);
    }
}

TEST_F(RegisterArboLanguageTest, AStartUpFileThatCannotBeNamedIsReported)
{
    ASSERT_TRUE(w.open(kProject + QStringLiteral("install: v8\n")));
    // A folder in the way of the new name.
    ASSERT_TRUE(QDir(install()).mkdir(QStringLiteral("autostart.lng")));
    // Caught by hand instead of with a throw macro, so that the description can be checked for the
    // language name.
    try {
        RegisterArboLanguage(w, QStringLiteral("DUTCH"));
        ADD_FAILURE() << "no error";
    } catch (const ArbouError& error) {
        EXPECT_TRUE(error.description().contains("\"DUTCH\"")) << error.description().toStdString();
    }
    // The table is written as autostart.dbf and then renamed. When the rename fails it stays
    // behind, which is the state that AStartUpTableLeftFromAFailedNamingIsReplaced starts from.
    EXPECT_TRUE(QFile::exists(install() + QStringLiteral("/autostart.dbf")));
}

} // namespace
