#pragma once

#include "core/ExceptionTable.h"

#include <QString>
#include <QtGlobal>

// Capitalization of names and places: character classes, case styles,
// capitalized words, the place rules, and the exception lists that override
// the rules.
//
// Characters are classed by their code in the Windows-1252 code page:
// 1 upper-case letter, 2 lower-case letter (the sharp s included), 0 anything
// else, a character outside the code page included. The character walks
// (GetCaseStyle, CapitalizeWords, CapitalizePlace) count positions in 16 bits
// and raise run-time error 6 for a text longer than 32,767 characters.
namespace Capitalize
{

// Loaded once at start-up from "surnames", "givnames", "titles", "suffixes"
// and "places" (+ ".txt") in the program's data folder.
extern ExceptionTable SurnameExceptions;   // 1024 entries a row
extern ExceptionTable GivenNameExceptions; // 512
extern ExceptionTable TitleExceptions;     // 128
extern ExceptionTable SuffixExceptions;    // 128
extern ExceptionTable PlaceExceptions;     // 128

// Raised by one for every entry FindException compares; the capitalization
// tools reset it before a run and log it afterwards.
extern qint32 ExceptionCompares;

// Builds the character-class table; the start-up does it before anything
// else here (the classifying members also build it on first use).
void InitCharClasses();
// 0, 1 or 2 as above.
int CharClass(QChar c);

// The row of a text: 1-26 for a first letter A-Z in either case, 0 for any
// other first character, 1 for the empty text.
int ExceptionRow(const QString& text);

// The stored form of the first entry of the word's row equal to the word
// trimmed of blanks, case ignored; "" when there is none.
QString FindException(const ExceptionTable& table, const QString& word);

// Empties the table and fills it from name + ".txt" in the program's data
// folder (Windows-1252, one entry a line, each trimmed of blanks; an empty
// line is an empty entry). A missing file leaves the table empty. A file that
// cannot be read raises the file-system error. A row that overflows raises
// -1 from "[Capitalize.LoadExceptions]" with the description name +
// " exceptions table size exceeded at " + the trimmed line, and leaves the
// table empty: the start-up shows that text in a message box with the
// program's title and ends the program.
void LoadExceptions(ExceptionTable& table, const QString& name);

// 0 no letters, 1 all upper case, 2 all lower case, 4 mixed.
qint16 GetCaseStyle(const QString& text);

// Every run of letters with its first letter upper case and the others lower
// case; any other character ends a run ("o'neil" -> "O'Neil", "3rd" -> "3Rd").
QString CapitalizeWords(const QString& text);

// CapitalizeWords keeping a possessive "'s" followed by a blank in lower case,
// then "A", "And", "In", "Near", "Of" and "Or" in lower case as whole words.
QString CapitalizePlace(const QString& text);

// The text with the word lower-cased at its start (when a blank follows it)
// and wherever it stands between two blanks; comparisons are exact.
QString LowercaseWord(const QString& text, const QString& word);

} // namespace Capitalize
