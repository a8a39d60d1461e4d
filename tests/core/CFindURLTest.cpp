#include "core/CFindURL.h"

#include <gtest/gtest.h>

namespace
{

QStringList linesOf(CTextLines lines)
{
    QStringList out;
    lines.Rewind();
    while (!lines.AtEnd())
        out << lines.NextLine();
    EXPECT_EQ(out.size(), lines.Count());
    return out;
}

} // namespace

TEST(CFindURL, WebAddresses)
{
    CFindURL finder;
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"no address here", {}},
        {"See HTTP://EXAMPLE.COM", {}}, // "http" is looked for case-sensitively
        {"Visit http://example.com/a_b?x=1. Or (https://ex.org/p~q)",
         {"http://example.com/a_b?x=1", "https://ex.org/p~q"}},
        {"http://a.org/x http://a.org/x", {"http://a.org/x", "http://a.org/x"}},
        {"http://a.org/page#top.", {"http://a.org/page#top"}},
        {"httpx://a.org and http:/a.org", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(finder.FindURLs(QString::fromLatin1(c.text))), c.expected) << c.text;
}

TEST(CFindURL, EmailAddresses)
{
    CFindURL finder;
    const struct {
        const char16_t* text;
        QStringList expected;
    } cases[] = {
        {u"no at sign", {}},
        {u"write to jo.smith@example.com, or x@bad.com", {"jo.smith@example.com"}},
        {u"ren\u00e9@example.com", {QString::fromUtf16(u"ren\u00e9@example.com")}},
        {u"ab@dom-. ab@dom.org.", {"ab@dom", "ab@dom.org"}}, // the domain ends in a letter or digit
        {u"ab@c", {}},
        {u"a@b.c", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(finder.FindEmailAddresses(QString::fromUtf16(c.text))), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(CFindURL, ResultTextHasOneAddressPerLine)
{
    CFindURL finder;
    const CTextLines lines = finder.FindURLs(QStringLiteral("http://a.org and https://b.org"));
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Text(), QStringLiteral("http://a.org\r\nhttps://b.org\r\n"));
}
