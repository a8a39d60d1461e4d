#include "core/Module1.h"
#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/FileSystem.h"

#include <gtest/gtest.h>

TEST(Module1, ServicesAreOneInstanceEach)
{
    EXPECT_EQ(&Module1::Strings(), &Module1::Strings());
    EXPECT_EQ(&Module1::FileSystem(), &Module1::FileSystem());
    EXPECT_EQ(Module1::TagClose, QStringLiteral(">"));
    EXPECT_EQ(Module1::Strings().TagClose(), Module1::TagClose);
}

TEST(Module1, ErrorMessageText)
{
    struct Case {
        int number;
        const char* source;
        int subLoc;
        const char* expected;
    };
    const Case cases[] = {
        {-1, "[CArboDB.OpenTable]", 0, "Error -1 from [CArboDB.OpenTable]\r\nboom"},
        {53, "", 0, "Error 53\r\nboom"},
        {6, "", 12, "Error 6 (SubLoc=12)\r\nboom"},
        {9, "X", -3, "Error 9 from X (SubLoc=-3)\r\nboom"},
    };
    for (const Case& c : cases) {
        const ArbouError error(c.number, QString::fromLatin1(c.source), QStringLiteral("boom"));
        EXPECT_EQ(Module1::ErrorMessageText(error, c.subLoc), QString::fromLatin1(c.expected)) << c.expected;
    }
}
