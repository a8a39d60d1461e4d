/*
 * The tests feed HTML text to the image map class and to the tokenizer and compare what comes out.
 * Map text is read into a list of areas and written again in one fixed form, so the main table
 * pairs each input with its complete output, and a second test checks that this form no longer
 * changes. Further tests add, change and delete areas directly, convert single coordinate fields,
 * and list the tokens of short texts. The tables hold the rules; the loops after them only apply
 * these.
 */
#include "tools/sources/CImageMap.h"
#include "tools/sources/HtmlTokenizer.h"

#include <gtest/gtest.h>

namespace
{

// A picture of 200 by 150 pixels.
QString readAndWrite(const QString& text)
{
    // The size is set before the text is loaded, because the expected results depend on it:
    // "180,130,250,200" has to come out as "180,130,200,150".
    CImageMap map;
    map.SetPictureSize(200, 150);
    map.LoadMapHTML(text);
    return map.MapHTML();
}

// name only labels a failure. written is the complete output, and an empty one means that not even
// a map tag is written.
struct MapCase {
    const char* name;
    const char* read;
    const char* written;
};

// A rectangle needs at least 14 pixels each way, measured after clipping: "190,10,250,60" is cut
// at 200, leaves 10 in width and is dropped. Unreadable and missing fields count as 0, which is
// harmless in "10,x,50,50", where the top becomes 0, but drops "10,10,50", where the bottom 0 lies
// above the top 10. In a rewritten area, shape and coords follow the other attributes. An area
// without a shape is no rectangle here, so it is kept as it was written, behind the rectangles.
const MapCase kMapCases[] = {
    {"one area with a name", R"(<map name="m"><area href="a.htm" shape="rect" coords="10,20,110,80"></map>)",
     R"(<map name="m"><area href="a.htm" shape="rect" coords="10,20,110,80"/></map>)"},
    {"capitals: names lower-cased, the map tag as written",
     R"(<MAP NAME="x"><AREA SHAPE=RECT COORDS="5,5,40,40" HREF="a.htm"></MAP>)",
     R"(<MAP NAME="x"><area href="a.htm" shape="rect" coords="5,5,40,40"/></map>)"},
    {"a bare MAP tag is written as map", R"(<MAP><AREA SHAPE="Rect" COORDS="5,5,40,40"></MAP>)",
     R"(<map><area shape="rect" coords="5,5,40,40"/></map>)"},
    {"right before left is dropped", R"(<map><area shape=rect coords="10,20,5,80"></map>)", ""},
    {"13 wide is dropped", R"(<map><area shape=rect coords="0,0,13,100"></map>)", ""},
    {"14 by 14 is kept", R"(<map><area shape=rect coords="0,0,14,14"></map>)",
     R"(<map><area shape="rect" coords="0,0,14,14"/></map>)"},
    {"clipped to the picture",
     R"(<map><area shape=rect coords="-5,-5,30,30"><area shape=rect coords="180,130,250,200"></map>)",
     R"(<map><area shape="rect" coords="0,0,30,30"/><area shape="rect" coords="180,130,200,150"/></map>)"},
    {"too little left inside the picture",
     R"(<map><area shape=rect coords="190,10,250,60"><area shape=rect coords="300,300,400,400"></map>)", ""},
    {"a fifth field is ignored", R"(<map><area shape=rect coords="10,10,50,50,99"></map>)",
     R"(<map><area shape="rect" coords="10,10,50,50"/></map>)"},
    {"an unreadable field is 0", R"(<map><area shape=rect coords="10,x,50,50"></map>)",
     R"(<map><area shape="rect" coords="10,0,50,50"/></map>)"},
    {"a missing field is 0", R"(<map><area shape=rect coords="10,10,50"></map>)", ""},
    {"halves round to even, blanks allowed",
     R"(<map><area shape=rect coords=" 10.5 ,11.5,+50.5, 60.4"></map>)",
     R"(<map><area shape="rect" coords="10,12,50,60"/></map>)"},
    {"only the first map",
     R"(<p>before</p><map name=a><area shape=rect coords=0,0,20,20></map><map name=b><area shape=rect coords=30,30,60,60></map>)",
     R"(<map name=a><area shape="rect" coords="0,0,20,20"/></map>)"},
    {"another element ends the map",
     R"(<map><area shape=rect coords=0,0,20,20><p><area shape=rect coords=30,30,60,60></map>)",
     R"(<map><area shape="rect" coords="0,0,20,20"/></map>)"},
    {"an area's end tag does not end the map",
     R"(<map><area shape=rect coords=0,0,20,20></area><area shape=rect coords=30,30,60,60></AREA></map>)",
     R"(<map><area shape="rect" coords="0,0,20,20"/><area shape="rect" coords="30,30,60,60"/></map>)"},
    {"text and comments between areas",
     "<map>\r\n  <area shape=rect coords=0,0,20,20>\r\n<!-- <p> -->\r\n  <area shape=rect "
     "coords=30,30,60,60/>\r\n</map>",
     R"(<map><area shape="rect" coords="0,0,20,20"/><area shape="rect" coords="30,30,60,60"/></map>)"},
    {"attribute order kept, names lower-cased, values as written",
     R"(<map><area HREF="x.htm?a=1&amp;b=2" Target=_top shape=rect coords=0,0,20,20 ALT="y"/></map>)",
     R"(<map><area href="x.htm?a=1&amp;b=2" target="_top" alt="y" shape="rect" coords="0,0,20,20"/></map>)"},
    {"a double quote in a single-quoted value",
     R"(<map><area shape=rect coords=0,0,20,20 title='say "hi"' alt=plain></map>)",
     R"(<map><area title="say &quot;hi&quot;" alt="plain" shape="rect" coords="0,0,20,20"/></map>)"},
    {"areas that are not rectangles are kept after the rectangles",
     R"(<map name="m"><area shape="circle" coords="50,50,10" href="c.htm"><area shape="rect" coords="0,0,20,20"><AREA COORDS='1,2,3,4' /></map>)",
     R"(<map name="m"><area shape="rect" coords="0,0,20,20"/><area shape="circle" coords="50,50,10" href="c.htm"><AREA COORDS='1,2,3,4' /></map>)"},
    {"a map of other shapes only is not empty",
     R"(<map name="m"><area shape="poly" coords="1,1,5,5,1,9"/></map>)",
     R"(<map name="m"><area shape="poly" coords="1,1,5,5,1,9"/></map>)"},
    {"a tag left open at the end is dropped",
     R"(<map><area shape=rect coords=0,0,20,20><area shape=circle title="x)",
     R"(<map><area shape="rect" coords="0,0,20,20"/></map>)"},
    {"no map element", R"(<area shape=rect coords=0,0,20,20>)", ""},
    {"a map without areas", R"(<map name="m"></map>)", ""},
    {"nothing at all", "", ""},
};

TEST(ImageMapText, ReadAndWritten)
{
    // EXPECT_EQ goes on after a failure, so one run names all failing cases.
    for (const MapCase& c : kMapCases)
        EXPECT_EQ(readAndWrite(QString::fromUtf8(c.read)), QString::fromUtf8(c.written)) << c.name;
}

TEST(ImageMapText, WrittenTextReadsBackTheSame)
{
    for (const MapCase& c : kMapCases) {
        // The first pass brings the input into the written form, and only that form has to be
        // stable. A value such as 10.5 is already 10 by then, and the &quot; of a converted title
        // must not be escaped a second time.
        const QString once = readAndWrite(QString::fromUtf8(c.read));
        EXPECT_EQ(readAndWrite(once), once) << c.name;
    }
}

TEST(ImageMapText, DrawnAreasAndAnEmptyMapTag)
{
    CImageMap map;
    map.SetPictureSize(640, 480);
    // Without areas there is no text at all, not an empty map element. The comparison does not
    // tell a null string from an empty one.
    EXPECT_EQ(map.MapHTML(), QString());
    EXPECT_TRUE(map.AddArea(AreaRect{10, 20, 110, 80}));
    // 13 by 13 is one pixel too small each way; a refused area must not appear in the text below.
    EXPECT_FALSE(map.AddArea(AreaRect{0, 0, 13, 13}));
    // Clipped to the 640 by 480 picture, this leaves 40 by 80 pixels, enough to be accepted.
    EXPECT_TRUE(map.AddArea(AreaRect{600, 400, 700, 500}));
    // No map text was loaded, so there is no map tag to repeat and a plain one is written.
    EXPECT_EQ(map.MapHTML(), QStringLiteral(R"(<map><area shape="rect" coords="10,20,110,80"/>)"
                                            R"(<area shape="rect" coords="600,400,640,480"/></map>)"));
    // A refused change keeps the rectangle the area had.
    EXPECT_FALSE(map.SetAreaRect(0, AreaRect{10, 20, 23, 80}));
    EXPECT_EQ(map.Areas().at(0).rect, (AreaRect{10, 20, 110, 80}));
    // Index 0 twice is intended: after the first deletion the second area moves up to index 0.
    map.DeleteArea(0);
    map.DeleteArea(0);
    EXPECT_EQ(map.MapHTML(), QString());
}

TEST(ImageMapText, CoordinateFields)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A field is read
    // as a whole or not at all, so "1e3" and "1.2.3" give 0 and not the 1 they begin with. Blanks
    // may stand around the number but not inside it, and digits other than 0 to 9 are refused.
    // Numbers beyond 32 bits stop at the nearest limit. The lowest one is written as a subtraction
    // because 2147483648 does not fit an int.
    const struct {
        const char* field;
        qint32 value;
    } cases[] = {{"12", 12},
                 {" -7 ", -7},
                 {"2.5", 2},
                 {"3.5", 4},
                 {"-2.5", -2},
                 {".5", 0},
                 {"1.51", 2},
                 {"5.", 5},
                 {"", 0},
                 {"1e3", 0},
                 {"0x10", 0},
                 {"1 2", 0},
                 {"--1", 0},
                 {"+", 0},
                 {"1.2.3", 0},
                 {"٣", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CImageMap::CoordinateValue(QString::fromUtf8(c.field)), c.value) << c.field;
}

// Each token as one line: "tag <name> [<text>] name=value|..." or "text <text>".
QStringList tokens(const QString& text)
{
    HtmlTokenizer tokenizer;
    tokenizer.SetText(text);
    QStringList lines;
    // SetText already stands on the first token, so the loop tests AtEnd before it moves on;
    // calling Next first would lose that token.
    for (; !tokenizer.AtEnd(); tokenizer.Next()) {
        if (!tokenizer.IsTag()) {
            lines << QStringLiteral("text ") + tokenizer.Text();
            continue;
        }
        QString line = QStringLiteral("tag ") + tokenizer.TagName() + QStringLiteral(" [") +
                       tokenizer.TagText() + QLatin1Char(']');
        // An attribute without a value and one with an empty value look the same here: "nohref"
        // and "data-x=" both end in "=".
        for (qint32 i = 0; i < tokenizer.AttributeCount(); ++i)
            line += QLatin1Char(' ') + tokenizer.AttributeName(i) + QLatin1Char('=') +
                    tokenizer.AttributeValue(i);
        lines << line;
    }
    return lines;
}

TEST(HtmlTokenizer, Tokens)
{
    // Tag names come out in lower case, with the slash as part of an end tag's name, while
    // attribute names stay as written: "Map" gives "/map", but "HREF" stays "HREF". Code that
    // compares names from AttributeName has to allow for this. A "=" with no name before it starts
    // a name itself, so the last case has an attribute called ="x" with no value.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {R"(a<MAP Name="x">b</Map>)",
         {"text a", R"(tag map [MAP Name="x"] Name=x)", "text b", "tag /map [/Map]"}},
        // The slash of a self-closing tag is no attribute, nor part of an
        // unquoted value before the ">".
        {R"(<area shape=rect coords=1,2,3,4/>)",
         {"tag area [area shape=rect coords=1,2,3,4/] shape=rect coords=1,2,3,4"}},
        {R"(<area href="a/" / >)", {R"(tag area [area href="a/" / ] href=a/)"}},
        {R"(<br/><area href=x/y>)", {"tag br [br/]", "tag area [area href=x/y] href=x/y"}},
        // Quotes: a ">" inside a value does not end the tag; references stay.
        {R"(<area title='a > "b"' alt="it's" href=a&amp;b>)",
         {R"(tag area [area title='a > "b"' alt="it's" href=a&amp;b] title=a > "b" alt=it's href=a&amp;b)"}},
        {R"(<area nohref HREF = "x" data-x=>)",
         {R"(tag area [area nohref HREF = "x" data-x=] nohref= HREF=x data-x=)"}},
        // Comments, declarations and processing instructions are dropped.
        {R"(<!DOCTYPE html><!-- <area> --><?xml x?>t)", {"text t"}},
        {"<!-- open", {}},
        // A "<" that opens no tag is text.
        {"a < b <3 </ c", {"text a < b <3 </ c"}},
        // A tag or a value left open at the end of the text is dropped.
        {R"(x<area title="open>)", {"text x"}},
        {"<map", {}},
        {R"(<area ="x">)", {R"(tag area [area ="x"] ="x"=)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(HtmlTokenizer, AttributeByNameIgnoresCaseAndTakesTheFirst)
{
    HtmlTokenizer tokenizer;
    tokenizer.SetText(QStringLiteral(R"(<AREA SHAPE="RECT" shape=circle>)"));
    // Both spellings match, and the first one in the tag wins, so the later "circle" is not seen.
    EXPECT_EQ(tokenizer.Attribute(QStringLiteral("shape")), QStringLiteral("RECT"));
    EXPECT_EQ(tokenizer.Attribute(QStringLiteral("coords")), QString());
    // An index past the last attribute gives an empty string, as does a name the tag does not
    // have.
    EXPECT_EQ(tokenizer.AttributeName(5), QString());
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.AtEnd());
    // After the last token nothing of it may remain: the tokenizer no longer reports a tag or its
    // two attributes.
    EXPECT_FALSE(tokenizer.IsTag());
    EXPECT_EQ(tokenizer.AttributeCount(), 0);
}

} // namespace
