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
