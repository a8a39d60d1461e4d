/*
 * Pins down how a sentence memo is parsed into language blocks holding roles, edited, and written
 * back as text. LoadSentences fills the Languages collection, whose entries each own a Roles
 * collection, and MemoText builds the memo again from that tree, so what the parser drops is
 * missing from the written form. Names are looked up without regard to case but written as stored.
 * Edits such as adding a language or renaming a role set Changed, which loading alone leaves
 * false.
 */
#include "loaders/CArboSentences.h"

#include "core/ArbouError.h"

#include <gtest/gtest.h>

namespace
{

CArboSentences load(const QString& memo)
{
    // The two empty arguments are the language and role filters; left empty, they let the whole
    // memo through.
    CArboSentences s;
    s.LoadSentences(memo, QString(), QString());
    return s;
}

// Both names must exist, because the results of Find are dereferenced unchecked. The returned
// reference points into s, so s has to outlive it.
const CArboSentenceRole& roleOf(const CArboSentences& s, const QString& language, const QString& role)
{
    return **(*s.Languages.Find(language))->Roles.Find(role);
}

} // namespace

TEST(CArboSentencesTest, CleanMemosRoundTripCharacterForCharacter)
{
    // These memos are already in written form: markers stand only in the ENGLISH block and no line
    // break ends an entry. The last one shows that a break inside a sentence survives, unlike the
    // trailing breaks dropped in the next test.
    const char* memos[] = {
        "[L=ENGLISH][R=Principal][P] <was|is> born< [D]>< [L]>[R=Witness][W] saw it",
        "[L=ENGLISH]text",
        "[L=ENGLISH][R=x][C=y]text[L=FRENCH][R=x]texte",
        "[L=GERMAN][R=Principal][P] wurde geboren[L=ENGLISH][R=Principal][P] was born",
        "[LABELS:][R=Principal]Person[R=Witness]Observer[:LABELS][L=ENGLISH][R=Principal][P] was there",
        "[L=ENGLISH][R=a]line one\nline two",
    };
    for (const char* memo : memos) {
        const CArboSentences s = load(QString::fromUtf8(memo));
        EXPECT_EQ(s.MemoText(), QString::fromUtf8(memo));
        EXPECT_FALSE(s.Changed);
    }
}

TEST(CArboSentencesTest, WrittenFormNormalisesWhatTheRulesDrop)
{
    // The "stray" case combines several rules: text before the first block and "pre" before the
    // first role are dropped, "  a  " is trimmed to "a", [R=X] loses to the earlier [R=x] because
    // case is ignored, and the empty FRENCH block is not written.
    struct Case {
        const char* memo;
        const char* written;
    } cases[] = {
        {"[L=ENGLISH][R=Principal][P] ", "[L=ENGLISH][R=Principal][P]"},
        {"[L=ENGLISH]\r\n[R=a]one\r\n[R=b]two\r\n", "[L=ENGLISH][R=a]one[R=b]two"},
        {"[l=english][r=x]a", "[L=english][R=x]a"},
        {"stray[L=ENGLISH]pre[R=x]  a  [R=X]dropped[L=FRENCH]", "[L=ENGLISH][R=x]a"},
        {"[L=ENGLISH][R=x]text$!&", "[L=ENGLISH][R=x]text"},
        // Markers are written only in a block named exactly "ENGLISH".
        {"[L=English][R=x][C=y]text", "[L=English][R=x]text"},
        {"[L=FRENCH][R=x][C=y]text", "[L=FRENCH][R=x]text"},
        // Malformed names end the parse.
        {"[L=ENGLISH][R=a]one[L=]lost[L=GERMAN]lost", "[L=ENGLISH][R=a]one"},
        {"[L=ENGLISH][R=a]one[L=A[B]lost", "[L=ENGLISH][R=a]one"},
        {"[L=ENGLISH][R=a]one[R=]lost[R=b]lost", "[L=ENGLISH][R=a]one"},
        {"[L=ENGLISH][R=a]one[R=b", "[L=ENGLISH][R=a]one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(QString::fromUtf8(c.memo)).MemoText(), QString::fromUtf8(c.written)) << c.memo;
}

TEST(CArboSentencesTest, EntriesSplitIntoMarkerAndSentence)
{
    // Only the first marker is kept, so [C=a][C=bb]text gives "[C=a]" and "text", and text ahead
    // of a marker is dropped. Without a closing bracket, or with a stray "]" before it, the marker
    // stays part of the sentence. A space after the marker is kept, whereas an entry of blanks
    // alone becomes empty.
    struct Case {
        const char* entry;
        const char* consistency;
        const char* sentence;
    } cases[] = {
        {"[R=x][C=y]text$!&", "[C=y]", "text"},
        {"[R=x][C=y] text", "[C=y]", " text"},
        {"[R=x][C=a][C=bb]text", "[C=a]", "text"},
        {"[R=x][C=abc", "", "[C=abc"},
        {"[R=x]pre[C=y]text", "[C=y]", "text"},
        {"[R=x]a]b[C=y]", "", "a]b[C=y]"},
        {"[R=x]   ", "", ""},
    };
    for (const Case& c : cases) {
        // The object is kept in a named variable because roleOf returns a reference into it.
        const CArboSentences s = load(QStringLiteral("[L=ENGLISH]") + QString::fromUtf8(c.entry));
        const CArboSentenceRole& role = roleOf(s, QStringLiteral("english"), QStringLiteral("X"));
        EXPECT_EQ(role.Consistency, QString::fromUtf8(c.consistency)) << c.entry;
        EXPECT_EQ(role.Sentence, QString::fromUtf8(c.sentence)) << c.entry;
    }
}

TEST(CArboSentencesTest, LabelsHeaderIsKeptAsStoredAndWrittenBack)
{
    const QString memo =
        QStringLiteral("[LABELS:]\r\n[R=Principal]Person\r\n[:LABELS]\r\n[L=ENGLISH][R=Principal][P] "
                       "was born\r\n[R=Witness][W] saw it");
    const CArboSentences s = load(memo);
    // The header runs from [LABELS:] to [:LABELS] with its inner line breaks. The break that
    // follows the closing tag is not part of it and is gone from the written memo.
    EXPECT_EQ(s.Header, QStringLiteral("[LABELS:]\r\n[R=Principal]Person\r\n[:LABELS]"));
    // The labels are no block and no role.
    EXPECT_EQ(s.Languages.Count(), 1);
    EXPECT_EQ(s.GetRoleNames(), (QStringList{QStringLiteral("Principal"), QStringLiteral("Witness")}));
    EXPECT_EQ(s.MemoText(),
              s.Header + QStringLiteral("[L=ENGLISH][R=Principal][P] was born[R=Witness][W] saw it"));

    // A reload of the written text gives the same text.
    EXPECT_EQ(load(s.MemoText()).MemoText(), s.MemoText());
}

TEST(CArboSentencesTest, LookupsIgnoreCaseAndKeepNamesAsWritten)
{
    // The FRENCH block holds Witness twice, differing only in case; the first entry wins, so
    // lookups give "w1" and "w2" is lost.
    CArboSentences s = load(QStringLiteral("[l=english][r=x]a[L=FRENCH][R=Witness]w1[R=witness]w2[R=y]b"));
    EXPECT_TRUE(s.HasLanguage(QStringLiteral("ENGLISH")));
    EXPECT_FALSE(s.HasLanguage(QStringLiteral("GERMAN")));
    EXPECT_EQ((*s.Languages.Find(QStringLiteral("ENGLISH")))->Language, QStringLiteral("english"));
    EXPECT_EQ(s.GetSentence(QStringLiteral("French"), QStringLiteral("WITNESS")), QStringLiteral("w1"));
    EXPECT_EQ(s.GetSentence(QStringLiteral("French"), QStringLiteral("none")), QString());
    // Names are collected across the blocks in the order they are first met.
    EXPECT_EQ(s.GetRoleNames(),
              (QStringList{QStringLiteral("x"), QStringLiteral("Witness"), QStringLiteral("y")}));
    // Text that follows a language tag with no role tag is stored under a role with an empty name,
    // so the list has one empty string rather than no entries.
    EXPECT_EQ(load(QStringLiteral("[L=ENGLISH]text")).GetRoleNames(), QStringList{QString()});
    EXPECT_EQ(s.LanguageText(QStringLiteral("french")), QStringLiteral("[L=FRENCH][R=Witness]w1[R=y]b"));
    // A language without a block still yields its bare tag.
    EXPECT_EQ(s.LanguageText(QStringLiteral("GERMAN")), QStringLiteral("[L=GERMAN]"));
    EXPECT_EQ(s.RolesText(QStringLiteral("FRENCH")), QStringLiteral("[R=Witness]w1[R=y]b"));

    const auto byRole = s.GetSentencesByRole(QStringLiteral("FRENCH"));
    ASSERT_EQ(byRole.Count(), 2);
    // Keys are the role names in upper case, and KeyAt counts from 1.
    EXPECT_EQ(byRole.KeyAt(1), QStringLiteral("WITNESS"));
    EXPECT_EQ(*byRole.Find(QStringLiteral("y")), QStringLiteral("b"));
    // For a missing language the result is not empty: it holds a single entry with an empty key,
    // which callers that loop over it will meet.
    const auto missing = s.GetSentencesByRole(QStringLiteral("GERMAN"));
    ASSERT_EQ(missing.Count(), 1);
    EXPECT_EQ(missing.KeyAt(1), QString());

    // Renaming finds the role without regard to case and keeps its sentence and its place in the
    // block.
    s.RenameRole(QStringLiteral("WITNESS"), QStringLiteral("Observer"));
    EXPECT_TRUE(s.Changed);
    EXPECT_EQ(s.LanguageText(QStringLiteral("FRENCH")), QStringLiteral("[L=FRENCH][R=Observer]w1[R=y]b"));
}

TEST(CArboSentencesTest, FiltersKeepOneBlockAndOneRole)
{
    CArboSentences s;
    // Both filters ignore case, while the output keeps the stored spelling. MemoText then holds
    // only what passed, so storing it in place of the full memo would lose the other three
    // entries.
    s.LoadSentences(QStringLiteral("[L=ENGLISH][R=a]1[R=b]2[L=FRENCH][R=a]3[R=b]4"), QStringLiteral("french"),
                    QStringLiteral("B"));
    EXPECT_EQ(s.MemoText(), QStringLiteral("[L=FRENCH][R=b]4"));
}

TEST(CArboSentencesTest, DuplicateLanguagesRaise457WithKeyAndMemo)
{
    // "English" collides with "ENGLISH" because the keys ignore case. The error names the key in
    // upper case and ends with the complete memo, so the faulty text can be found from the
    // message.
    const QString memo = QStringLiteral("[L=ENGLISH][R=a]1[L=English][R=a]2");
    CArboSentences s;
    try {
        s.LoadSentences(memo, QString(), QString());
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 457);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Key=ENGLISH, ")))
            << qPrintable(e.description());
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\n") + memo));
        EXPECT_TRUE(e.source().startsWith(QStringLiteral("[CArboSentences.LoadSentences]")));
    }
    // The blocks before the duplicate stay.
    EXPECT_EQ(s.Languages.Count(), 1);
    // An empty block of the same name does not count.
    EXPECT_EQ(load(QStringLiteral("[L=ENGLISH]a[L=English]")).MemoText(), QStringLiteral("[L=ENGLISH]a"));
}

TEST(CArboSentencesTest, AddingLanguagesAndRoles)
{
    CArboSentences s = load(QStringLiteral("[L=ENGLISH][R=Principal][C=p]born[L=FRENCH][R=Principal]né"));
    // Unlike an empty block met while loading, a language added this way counts as a block at
    // once, so adding it again in another case raises.
    s.AddLanguage(QStringLiteral("German"));
    EXPECT_TRUE(s.Changed);
    try {
        s.AddLanguage(QStringLiteral("GERMAN"));
        FAIL() << "no error";
    } catch (const ArbouError& e) {
        EXPECT_EQ(e.number(), 457);
    }

    CArboSentenceRole witness;
    witness.Role = QStringLiteral("Witness");
    witness.Consistency = QStringLiteral("[C=w]");
    witness.Sentence = QStringLiteral("saw");
    // The role goes into every block, but the sentence only into the language named here: ENGLISH
    // gets "saw", while FRENCH and German get an empty Witness entry. The caller's object keeps
    // its own sentence.
    s.AddRole(witness, QStringLiteral("english"));
    EXPECT_EQ(witness.Sentence, QStringLiteral("saw"));
    EXPECT_EQ(s.MemoText(), QStringLiteral("[L=ENGLISH][R=Principal][C=p]born[R=Witness][C=w]saw"
                                           "[L=FRENCH][R=Principal]né[R=Witness][L=German][R=Witness]"));
    // The marker is copied only into an entry owned by "ENGLISH".
    EXPECT_EQ(roleOf(s, QStringLiteral("FRENCH"), QStringLiteral("witness")).Consistency, QString());
    EXPECT_EQ(roleOf(s, QStringLiteral("ENGLISH"), QStringLiteral("witness")).Consistency,
              QStringLiteral("[C=w]"));

    // A block that holds the role raises; the blocks before it keep their copy.
    CArboSentenceRole principal;
    principal.Role = QStringLiteral("principal");
    EXPECT_THROW(s.AddRole(principal, QStringLiteral("ENGLISH")), ArbouError);
}

TEST(CArboSentencesTest, EnsureLanguageCopiesEnglishSentencesWhenAsked)
{
    CArboSentences s = load(QStringLiteral("[L=ENGLISH][R=a]one[R=b]two[R=c][L=FRENCH][R=a]un"));
    // With copying off, no sentences are taken over from ENGLISH and the memo does not count as
    // changed.
    s.EnsureLanguage(QStringLiteral("GERMAN"));
    EXPECT_EQ(s.LanguageText(QStringLiteral("GERMAN")), QStringLiteral("[L=GERMAN]"));
    EXPECT_FALSE(s.Changed);

    s.setCopyEnglishSentences(true);
    // With copying on, an existing block is filled up rather than replaced: "a" keeps "un", "b" is
    // copied as "two", and "c" is left out because its English sentence is empty.
    s.EnsureLanguage(QStringLiteral("FRENCH"));
    EXPECT_EQ(s.LanguageText(QStringLiteral("FRENCH")), QStringLiteral("[L=FRENCH][R=a]un[R=b]two"));
}

TEST(CArboSentencesTest, DebugDumpIndentsEachLevel)
{
    const CArboSentences s = load(QStringLiteral("[L=ENGLISH][R=x][C=y]text"));
    // Each level is indented by one more space, from none for Changed to three for the role's
    // fields, and every line ends in a carriage return and line feed, including the last.
    EXPECT_EQ(s.DebugDump(0), QStringLiteral("Changed=False\r\n Language=ENGLISH\r\n  Role=x\r\n"
                                             "   Consistency='[C=y]'\r\n   Sentence='text'\r\n"));
}
