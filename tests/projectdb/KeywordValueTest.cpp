#include "projectdb/KeywordValue.h"
#include "projectdb/TagTypeGroups.h"

#include <gtest/gtest.h>

namespace
{

TEST(KeywordValueTest, ReadsEntriesOneByOneAndConsumesThem)
{
    QString text = QStringLiteral("junk[rl=00001][L=ENGLISH]Husband[RL=\\00002]Wife");
    KeywordValue first = Arbo_Utilities::NextKeywordValue(text, QStringLiteral("RL"));
    EXPECT_EQ(first.Keyword, QStringLiteral("00001"));
    EXPECT_EQ(first.Value.toString(), QStringLiteral("[L=ENGLISH]Husband"));
    EXPECT_EQ(text, QStringLiteral("[RL=\\00002]Wife"));

    KeywordValue second = Arbo_Utilities::NextKeywordValue(text, QStringLiteral("RL"));
    EXPECT_EQ(second.Keyword, QStringLiteral("\\00002"));
    EXPECT_EQ(second.Value.toString(), QStringLiteral("Wife"));
    EXPECT_TRUE(text.isEmpty());
}

TEST(KeywordValueTest, MalformedEntries)
{
    struct Case {
        const char* text;
        const char* keyword;
        bool hasValue;
        const char* textAfter;
    };
    const Case cases[] = {
        // No entry: the text is left alone.
        {"plain [L=x]", "", false, "plain [L=x]"},
        // No closing bracket: nothing more can be read.
        {"[RL=00001 and so on", "", false, ""},
        // Empty keyword or one running into another entry.
        {"[RL=]Name[RL=2]x", "", false, ""},
        {"[RL=[L=ENGLISH]x]y", "[L=ENGLISH", false, ""},
        // A value running to the end.
        {"[RL=7]", "7", true, ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        const KeywordValue kv = Arbo_Utilities::NextKeywordValue(text, QStringLiteral("RL"));
        EXPECT_EQ(kv.Keyword, QString::fromLatin1(c.keyword)) << c.text;
        EXPECT_EQ(kv.Value.isValid(), c.hasValue) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.textAfter)) << c.text;
    }
}

TEST(KeywordValueTest, TagGroupIndexPutsOtherLast)
{
    EXPECT_EQ(Arbo_Utilities::TagGroupIndex(99), 13);
    EXPECT_EQ(Arbo_Utilities::TagGroupIndex(4), 4);
    EXPECT_EQ(Arbo_Utilities::TagGroupIndex(12), 12);
}

} // namespace
