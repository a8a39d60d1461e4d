#include "core/ArbouError.h"
#include "core/CStrings.h"

#include "tests/support/ErrorNumber.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <functional>

namespace
{

const CStrings& strings()
{
    static const CStrings instance;
    return instance;
}

QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

struct Case {
    const char16_t* input;
    const char16_t* expected;
};

void expectAll(const std::function<QString(const QString&)>& member, std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(member(q(c.input)), q(c.expected)) << "input: " << q(c.input).toStdString();
}

} // namespace

TEST(CStringsMarkup, RemoveBraces)
{
    expectAll([](const QString& t) { return strings().RemoveBraces(t); },
              {
                  {u"a {x} b", u"a b"},
                  {u"{x} b", u"b"},
                  {u"a}b", u"ab"},
                  {u"a{b{c}d}e", u"ae"},
                  {u"a {x", u"a"},
                  {u" abc ", u" abc "}, // untouched text is not trimmed
                  {u"a\\{x\\}", u"a\\"},
              });
}

TEST(CStringsMarkup, RemoveBracesEscaped)
{
    expectAll([](const QString& t) { return strings().RemoveBracesEscaped(t); },
              {
                  {u"a \\{x\\} b", u"a \\{x\\} b"},
                  {u"a {x\\}y} b", u"a b"},
                  {u"\\\\{x}y", u"\\\\y"},
                  {u"{a\\}b}c", u"c"},
              });
}

TEST(CStringsMarkup, TagsAndBodies)
{
    EXPECT_EQ(strings().LeftHTML("<b>Hello</b> world", 3), QStringLiteral("<b>Hel</b>"));
    EXPECT_EQ(strings().LeftHTML(" ab ", 10), QStringLiteral(" ab "));
    EXPECT_EQ(strings().LeftHTML("<a<b>c>de", 1), QStringLiteral("<a<b>c>d"));

    expectAll([](const QString& t) { return strings().RemoveTags(t); }, {
                                                                            {u"a <b>c</b> d", u"a c d"},
                                                                            {u"3 > 2", u"3 > 2"},
                                                                            {u"x<a<b>c>y", u"xy"},
                                                                            {u"ab <unclosed", u"ab"},
                                                                        });

    EXPECT_EQ(strings().RemoveSuperscriptNumbers("Smith<SUP>1,2</sup> and<sup>x</sup>"),
              QStringLiteral("Smith and<sup>x</sup>"));

    expectAll([](const QString& t) { return strings().ExtractBody(t); },
              {
                  {u"<html><BODY class=x>Hi</Body></html>", u"Hi"},
                  {u"<body></body>", u""},
                  {u"<p>no body</p>", u"<p>no body</p>"},
                  {u"<body class=x", u"<body class=x"},
                  {u"<body>tail only", u"tail only"},
              });

    EXPECT_TRUE(strings().LooksLikeHTML("x<BR>y"));
    EXPECT_TRUE(strings().LooksLikeHTML("<Div class=a>"));
    EXPECT_FALSE(strings().LooksLikeHTML("a < b > c"));
    EXPECT_FALSE(strings().LooksLikeHTML(""));
}

TEST(CStringsMarkup, DecodeDecimalEntities)
{
    expectAll([](const QString& t) { return strings().DecodeDecimalEntities(t); },
              {
                  {u"a&#65;b", u"aAb"},
                  {u"a&b&#x41;", u"a&b&#x41;"},
                  {u"&#233;&#38;&#", u"\u00e9&&#"},
                  {u"&#12a;", u"&#12a;"},
                  {u"&#32767;", u"\u7fff"},
              });
    EXPECT_EQ(strings().DecodeDecimalEntities("x&#;"), QStringLiteral("x") + QChar(0));
    EXPECT_EQ(ErrorNumberOf([] { strings().DecodeDecimalEntities("&#32768;"); }), 6);
}

TEST(CStringsMarkup, DecodeNumericEntities)
{
    expectAll([](const QString& t) { return strings().DecodeNumericEntities(t); },
              {
                  {u"&#65;&#x42;&#65;", u"ABA"},
                  {u"x&#1114112;y", u"x&#1114112;y"},
                  {u"&#65;&#99999999999;&#66;", u"A&#99999999999;&#66;"},
                  {u"&#X41;", u"&#X41;"},
                  {u"&#x20ac;", u"\u20ac"},
                  {u"plain", u"plain"},
              });
}

TEST(CStringsMarkup, Escapers)
{
    EXPECT_EQ(strings().EscapeAngleBrackets("a << b"), QStringLiteral("a &lt; b"));
    EXPECT_EQ(strings().EscapeAngleBrackets("<x> \"&\""), QStringLiteral("&lt;x&gt; &quot;&&quot;"));
    EXPECT_EQ(strings().MakeAttribute("alt", "say \"<hi>\""), QStringLiteral("alt=\"say 'hi'\""));
    EXPECT_EQ(strings().HTMLEncode("a<b & c", false), QStringLiteral("a&lt;b &amp; c"));
    EXPECT_EQ(strings().HTMLEncode("\"&lt;\"", true), QStringLiteral("&quot;&amp;lt;&quot;"));
    EXPECT_EQ(strings().EncodeURLSpaces(q(u"C:\\My Files\\50%.jpg \u00e9")),
              q(u"C:\\My%20Files\\50%25.jpg%20\u00e9"));
    EXPECT_EQ(ErrorNumberOf([] { strings().EncodeURLSpaces(QString(32768, u'a')); }), 6);
    EXPECT_EQ(strings().EncodeURLSpaces(QString(32767, u'a')).size(), 32767);
}

TEST(CStringsMarkup, XMLEncode)
{
    expectAll([](const QString& t) { return strings().XMLEncode(t); },
              {
                  {u"plain", u"plain"},
                  {u"a<b", u"<![CDATA[a<b]]>"},
                  {u"a&b", u"<![CDATA[a&b]]>"},
                  {u"caf\u00e9", u"<![CDATA[caf&#233;]]>"},
                  {u"a\tb", u"<![CDATA[a&#9;b]]>"},
                  {u"line\r\nend", u"line\r\nend"},
                  {u"\u9000\u007f", u"<![CDATA[&#36864;&#127;]]>"},
                  {u"x\uffff", u"<![CDATA[x&#65535;]]>"},
              });
}

// "]]>" in the text must not end the section early or stand bare in
// element text: the output has to stay well-formed and read back unchanged.
TEST(CStringsMarkup, XMLEncodeKeepsCdataEndReadable)
{
    for (const QString& text : {QStringLiteral("a]]>b"), QStringLiteral("<x>]]></x>")}) {
        const QString encoded = strings().XMLEncode(text);
        QXmlStreamReader reader(QStringLiteral("<r>") + encoded + QStringLiteral("</r>"));
        ASSERT_TRUE(reader.readNextStartElement());
        EXPECT_EQ(reader.readElementText(), text) << encoded.toStdString();
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    }
}

TEST(CStringsMarkup, URLEncode)
{
    expectAll([](const QString& t) { return strings().URLEncode(t); },
              {
                  {u"a b&\u00e9", u"a+b%26%C3%A9"},
                  {u"\u20ac", u"%E2%82%AC"},
                  {u"safe!$()*,-.[^]_{|}~09azAZ", u"safe!$()*,-.[^]_{|}~09azAZ"},
                  {u"/?=#%", u"%2F%3F%3D%23%25"},
                  {u"\U0001F600", u"%F0%9F%98%80"},
              });
    EXPECT_EQ(strings().PercentEncodeChar(q(u"\u00e9")), QStringLiteral("%C3%A9"));
    EXPECT_EQ(strings().PercentEncodeChar("A"), QStringLiteral("%41"));
}

TEST(CStringsMarkup, JavaScriptEscape)
{
    expectAll([](const QString& t) { return strings().JavaScriptEscape(t); },
              {
                  {u"\u00e9", u"\\xE9"},
                  {u"\u20ac", u"\\u20AC"},
                  {u"\u0085", u"\\u0085"},
                  {u"\\", u"\\x5C"},
                  {u"\n", u"\\x0A"},
                  {u"say \"hi\"", u"say \\\"hi\\\""},
                  {u"\u007f~", u"\\x7F~"},
                  {u"plain text", u"plain text"},
              });
}

TEST(CStringsMarkup, CollectBracketNames)
{
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(strings().CollectBracketNames("[A] and [b] and [a]", crlf), QStringLiteral("A\r\nb"));
    EXPECT_EQ(strings().CollectBracketNames("no names ]", crlf), QString());
    EXPECT_EQ(strings().CollectBracketNames("[x[y] [z", crlf), QStringLiteral("y"));
}

TEST(CStringsMarkup, TextToHTML)
{
    const QString input = QStringLiteral("a\\\\b\\c\r\nd");
    EXPECT_EQ(strings().TextToHTML(input, false), QStringLiteral("a\\bc\r\n<br>d"));
    EXPECT_EQ(strings().TextToHTML(input, true), QStringLiteral("a\\bc\r\nd"));
    // A pending escape passes over the line break to the next character.
    EXPECT_EQ(strings().TextToHTML(QStringLiteral("x\\\r\\y"), false), QStringLiteral("x\r\n<br>\\y"));

    CStrings xhtml(QStringLiteral(" />"));
    EXPECT_EQ(xhtml.TextToHTML(QStringLiteral("a\rb"), false), QStringLiteral("a\r\n<br />b"));
    const QString longText = QStringLiteral("0123456789").repeated(100);
    EXPECT_EQ(strings().TextToHTML(longText, false), longText);
}

TEST(CStringsMarkup, CharacterTables)
{
    CStrings::CharTable table{};
    table['a'] = u'A';
    table[138] = u'S'; // the Windows-1252 slot of U+0160
    table[233] = u'e';

    EXPECT_EQ(strings().SubstituteCharacters(q(u"abc\u00e9\u0160"), table), q(u"Abce\u0160"));
    // TranslateCharacters takes every entry, 0 included, and maps the
    // Windows-1252 letters above U+00FF through their code page slots.
    EXPECT_EQ(strings().TranslateCharacters(q(u"ab\u00e9\u0160\u20ac"), table),
              QStringLiteral("A") + QChar(0) + q(u"eS\u20ac"));

    EXPECT_EQ(strings().HexDump(q(u"A\u00e9\u20ac"), 10), QStringLiteral("41 E9 20AC "));
    EXPECT_EQ(strings().HexDump("abc", 2), QStringLiteral("61 62 "));
}
