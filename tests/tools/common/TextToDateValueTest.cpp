#include "tools/common/TextToDateValue.h"

#include "values/CDateParser.h"

#include <gtest/gtest.h>

namespace
{

struct Case {
    const char* text;
    const char* stored;
};

// Free text to the stored 21-character value, or "0" and the text as typed.
const Case kCases[] = {
    {"", "100000000030000000000"},
    {"12 Mar 1950", "119500312030000000000"},
    {"March 1950", "119500300030000000000"},
    {"1950", "119500000030000000000"},
    {"abt 1850", "118500000020000000000"},
    {"BEF 3 JAN 1801", "118010103000000000000"},
    {"Est 1700", "117000000010000000000"},
    {"after 1900", "119000000040000000000"},
    // A dual year keeps its later year and the flag.
    {"1750/51", "117510000130000000000"},
    {"12 Feb 1720/21", "117210212130000000000"},
    // What the parser rejects stays as typed, blanks and all.
    {"(about 1800)", "0(about 1800)"},
    {"  31 Feb 1900 ", "0  31 Feb 1900 "},
    {"Spring of the big flood, long ago, in the valley", "0Spring of the big flood, long ago, in the valley"},
    {"12 Foo 1900", "012 Foo 1900"},
    {"abt", "0abt"},
    // A year no stored value holds is kept as text, not raised.
    {"12345", "012345"},
    {"99999999999", "099999999999"},
};

TEST(TextToDateValueTest, TypedTextToStoredDate)
{
    CDateParser parser;
    for (const Case& c : kCases)
        EXPECT_EQ(TextToDateValue(parser, QString::fromLatin1(c.text)).toStdString(), c.stored) << c.text;
}

} // namespace
