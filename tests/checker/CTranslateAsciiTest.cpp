/*
 * Checks a character table that ranks, encodes and compares texts, and a timer that waits and
 * measures. The table is filled in steps, and the order of the Add calls sets the ranking.
 * CompleteTables then ranks the characters not yet named, before texts are compared or turned into
 * sort keys.
 */
#include "checker/CTranslateAscii.h"
#include "checker/CTimingPC.h"
#include "core/VbFormat.h"

#include <gtest/gtest.h>

namespace
{

TEST(CTranslateAsciiTest, EquivalentsShareTheWeightOfTheCharacterBefore)
{
    CTranslateAscii table;
    // The ten digits take weights 0 to 9, so "a" gets 10. "A" shares it without using up a number,
    // and "b" gets 11.
    table.AddRange('0', '9');
    table.AddCharacter('a');
    table.AddEquivalent('A');
    table.AddCharacter('b');
    EXPECT_EQ(table.Weight('a'), 10);
    EXPECT_EQ(table.Weight('A'), 10);
    EXPECT_EQ(table.Weight('b'), 11);
    EXPECT_EQ(table.LetterOf('A'), QChar('a'));
    EXPECT_EQ(table.CodeOf('A'), QChar('5'));
    EXPECT_EQ(table.WeightTrace("ab"), "a(10)b(11)");
    table.CompleteTables();
    // Character 1 was not added above, so it gets the next free weight after "b".
    EXPECT_EQ(table.Weight(1), 12);
    EXPECT_EQ(table.CompareTexts("Ab", "ab", false), 0); // "A" and "a" rank alike
    EXPECT_EQ(table.CompareTexts("b", "a", false), 1);
    EXPECT_EQ(table.CompareTexts("a", "b", true), -1);
    EXPECT_EQ(table.CompareTexts("x", "x", false), 0);
}

TEST(CTranslateAsciiTest, ReplacementsAndExpansions)
{
    CTranslateAscii table;
    table.AddRange('a', 'z');
    table.AddExpansion(0xE6, "ae"); // æ
    table.AddReplacement("ph", "f");
    table.CompleteTables();
    EXPECT_EQ(table.SortKey(QString::fromUtf8("\u00e6")), table.SortKey("ae"));
    EXPECT_EQ(table.SortKey("phil"), table.SortKey("fil"));
    EXPECT_EQ(table.SearchLetterOf("phil"), "f");
    EXPECT_EQ(table.SearchLetterOf(""), " ");
    table.SetCode('f', 1);
    // "ph" is replaced by "f", whose code is now 1, and "i" still has the starting code 5.
    EXPECT_EQ(table.CodeText("phi"), "15");

    // A 33rd pair is ignored.
    CTranslateAscii full;
    // The pairs run from "A" up to the character 32 places later, which is "a", the 33rd.
    for (int i = 0; i < 33; ++i)
        full.AddReplacement(QString(QChar('A' + i)), "x");
    full.AddRange(1, 255);
    EXPECT_EQ(full.CodeText(QString(QChar('A' + 32))), "5");
    EXPECT_EQ(full.LetterText(QString(QChar('A' + 31))), QString(QChar('A' + 31)));
    full.ClearTables();
    EXPECT_EQ(full.Weight('A'), 0);
}

TEST(CTimingPCTest, WaitsAndMeasures)
{
    CTimingPC timing;
    ASSERT_TRUE(timing.Available());
    timing.WaitMilliseconds(3);
    // Only a lower limit is checked, as a busy machine may wait longer.
    EXPECT_GE(timing.ElapsedMilliseconds(), 3.0);
    EXPECT_TRUE(timing.ElapsedText().endsWith(" msec"));
    EXPECT_TRUE(timing.ElapsedText().contains('.'));
    // The picture of ElapsedText groups thousands and keeps three decimals.
    EXPECT_EQ(VbFormat::Format(1234.5678, "#,0.000", QLocale(QLocale::English, QLocale::UnitedStates)),
              "1,234.568");
}

} // namespace
