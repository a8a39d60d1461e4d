#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One match of a regular expression: its 0-based position and length in code
// units of the searched text, its text, and the texts of its groups in order
// (a group that took no part in the match is a null QString).
struct RegExpMatch {
    qsizetype FirstIndex = 0;
    qsizetype Length = 0;
    QString Value;
    QStringList SubMatches;
};

using RegExpMatches = QList<RegExpMatch>;

// The program's regular-expression object: patterns in JavaScript's language
// as the script engine's RegExp object takes them (ECMAScript 5 with the web
// browsers' extensions, no "u" flag), translated for PCRE2's 16-bit library.
//
// As in JavaScript: a text is a sequence of 16-bit code units, so each half
// of a surrogate pair is a character of its own; \w, \d and \b are ASCII;
// \s is JavaScript's white space and line terminators; "." and the line
// anchors of MultiLine know four line ends (LF, CR, U+2028, U+2029); a
// back-reference to a group that took no part matches the empty text; and
// IgnoreCase joins a character only with those of the same upper case, never
// a non-ASCII character with an ASCII one.
//
// Where PCRE2 cannot follow JavaScript, only the groups captured differ, or
// the match in rare patterns:
// - a repeated item that can match the empty text ends the repetition after
//   an empty pass among two or more required ones ("(a|){2,}"), or after an
//   empty first pass when not greedy ("(|a)+?"), where JavaScript goes on;
// - a group inside a repeated item that matched the empty text at the very
//   start of the last pass is kept from an earlier pass;
// - a back-reference inside a repetition may see a group from an earlier pass;
// - a back-reference ignoring case folds ASCII letters only;
// - a group (not a single character) repeated more than 65,535 times takes at
//   most 65,535 as its least count and has no upper bound.
// Lookbehind and named groups, which later JavaScript added, are syntax
// errors as in the script engine.
//
// The pattern is compiled at its first use after a change of Pattern,
// IgnoreCase or MultiLine, and kept for every later call: matching the same
// pattern against many texts costs no recompilation. Texts of any length
// match: a long one gets a larger stack or the interpreter.
//
// Errors (ArbouError, source RegExpError::Source):
// - a pattern JavaScript refuses: 5018 (a quantifier with nothing to repeat
//   or out of order), 5019 (unclosed "["), 5017 (anything else, also a valid
//   pattern too large for the engine), raised by the first Test, Execute or
//   Replace, not by the setters;
// - a match that exceeds the engine's backtracking or memory limits: 5020.
class RegExp
{
  public:
    RegExp();
    ~RegExp();
    RegExp(const RegExp&) = delete;
    RegExp& operator=(const RegExp&) = delete;

    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);
    bool Global() const { return m_global; }
    void setGlobal(bool global) { m_global = global; }
    bool IgnoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool ignoreCase);
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool multiLine);

    // True when the pattern matches anywhere in the text (Global plays no part).
    bool Test(const QString& text) const;
    // The first match (Global off) or every match from left to right, not
    // overlapping (Global on). After an empty match the search goes on one
    // character further.
    RegExpMatches Execute(const QString& text) const;
    // The text with the first (Global off) or every match replaced. In the
    // replacement, $1..$99 stand for a group, $& for the match, $` and $' for
    // the text before and after it, $$ for "$"; "$12" is group 12 when the
    // pattern has that many groups, else group 1 followed by "2"; any other
    // "$" is taken literally.
    QString Replace(const QString& text, const QString& replacement) const;

    // The number of capturing groups of the pattern (compiles it).
    int GroupCount() const;

  private:
    class Compiled;
    const Compiled& compiled() const;
    void invalidate();

    QString m_pattern;
    bool m_global = false;
    bool m_ignoreCase = false;
    bool m_multiLine = false;
    mutable std::unique_ptr<Compiled> m_compiled;
};

namespace RegExpError
{
inline const QString Source = QStringLiteral("RegExp");
enum : int {
    Syntax = 5017,
    UnexpectedQuantifier = 5018,
    MissingBracket = 5019,
    MatchLimit = 5020,
};
} // namespace RegExpError
