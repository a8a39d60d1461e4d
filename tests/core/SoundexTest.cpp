#include "core/CSoundex.h"

#include <gtest/gtest.h>

namespace
{
struct SoundexCase {
    const char16_t* text;
    const char16_t* whole;
    const char16_t* firstWord;
};

const SoundexCase kCases[] = {
    {u"Robert", u"R163", u"R163"},
    {u"Rupert", u"R163", u"R163"},
    {u"Tymczak", u"T522", u"T522"},
    {u"Pfister", u"P236", u"P236"}, // first letter's digit suppresses the F
    {u"Lee", u"L000", u"L000"},
    {u"Ashcraft", u"A226", u"A226"}, // H separates S and C like a vowel
    {u"ashcraft", u"A226", u"A226"},
    {u"AB-BA", u"A100", u"A110"}, // the hyphen is skipped / resets the previous digit
    {u"VAN DYKE", u"V532", u"V500"},
    {u"O'Brien", u"O165", u"O165"},
    {u"7eleven", u"7415", u"7415"},
    {u"\u00C9mile", u"\u00C9540", u"\u00C9540"},
    {u"\u00E9mile", u"\u00C9540", u"\u00C9540"},
    {u"  Lee  ", u"L000", u"L000"},
    {u"", u"0000", u"0000"},
    {u"   ", u"0000", u"0000"},
    {u"Washington", u"W252", u"W252"}, // stops after four characters
    {u"Bb", u"B000", u"B000"},
    {u"\u00B5ller", u"\u00B5460", u"\u00B5460"}, // "µ" has no capital in the code page
};
} // namespace

TEST(CSoundex, CodesOfWholeTextAndFirstWord)
{
    const CSoundex soundex;
    for (const SoundexCase& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(soundex.Soundex(text), QString::fromUtf16(c.whole));
        EXPECT_EQ(soundex.SoundexFirstWord(text), QString::fromUtf16(c.firstWord));
    }
}

TEST(CSoundex, CharactersOutsideTheCodePageAreNoLetters)
{
    const CSoundex soundex;
    // A CJK character between two equal digits: skipped by Soundex, a break
    // for SoundexFirstWord.
    EXPECT_EQ(soundex.Soundex(QString::fromUtf16(u"AB\u4E2DB")), QStringLiteral("A100"));
    EXPECT_EQ(soundex.SoundexFirstWord(QString::fromUtf16(u"AB\u4E2DB")), QStringLiteral("A110"));
}
