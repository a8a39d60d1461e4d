#include "core/ArbouError.h"
#include "core/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, RoundTripsEveryByte)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = Windows1252::decode(all);
    EXPECT_EQ(text.at(0x80).unicode(), 0x20AC);
    EXPECT_EQ(text.at(0x8A).unicode(), 0x0160);
    EXPECT_EQ(text.at(0xE9).unicode(), 0x00E9);
    EXPECT_EQ(Windows1252::encode(text), all);
}

TEST(Windows1252, UnmappableBecomesQuestionMark)
{
    EXPECT_EQ(Windows1252::encode(QString::fromUtf8("a\u4E2Db")), QByteArray("a?b"));
    char buf[4];
    Windows1252::encodeInto(QStringLiteral("xy"), buf, 4);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("xy  "));
}

TEST(ArbouError, OuterSourceGoesFirst)
{
    const ArbouError inner(-1, QStringLiteral("[CArboDB.OpenTable]"), QStringLiteral("x"));
    const ArbouError outer = inner.withOuterSource(QStringLiteral("[CArboTagTypes.LoadTags]"));
    EXPECT_EQ(outer.source(), QStringLiteral("[CArboTagTypes.LoadTags] [CArboDB.OpenTable]"));
    EXPECT_EQ(outer.number(), -1);
    EXPECT_EQ(outer.description(), QStringLiteral("x"));
}

TEST(Windows1252, StoredTextIsRefusedNamingTheCharacter)
{
    struct Case {
        const char* text;
        const char* named; // null when the code page holds the text
    };
    const Case cases[] = {{"Caf\xC3\xA9 \xE2\x82\xAC", nullptr},
                          {"\xC5\x81ukasz", "\"\xC5\x81\" (U+0141)"},
                          {"a\xF0\x9F\x98\x80", "(U+1F600)"},
                          {"\xE2\x80\xA8", "(U+2028)"}};
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (!c.named) {
            EXPECT_EQ(Windows1252::encodeStored(text, "[T.M]", "the field"), Windows1252::encode(text));
            continue;
        }
        try {
            Windows1252::encodeStored(text, "[T.M]", "the field");
            ADD_FAILURE() << c.text;
        } catch (const ArbouError& e) {
            EXPECT_EQ(e.number(), -1);
            EXPECT_EQ(e.source(), "[T.M]");
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named)))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("the field")) << e.description().toStdString();
        }
    }
}
