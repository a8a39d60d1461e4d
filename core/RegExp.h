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

// The program's regular-expression object: JavaScript-style patterns as the
// script engine's RegExp object takes them, on PCRE2's 16-bit library.
//
// Syntax that users rely on: \xhh and \uhhhh escapes, ASCII-only \w, \d and
// \b, "." matching anything but a line feed, "$" only at the very end of the
// text unless MultiLine (then also before every line feed), a back-reference
// to a group that did not take part matching the empty text.
// Case-insensitive matching folds all of Unicode.
// Texts are taken as UTF-16; a lone surrogate never causes an error, but no
// pattern item matches it.
//
// The pattern is compiled at its first use after a change of Pattern,
// IgnoreCase or MultiLine, and kept for every later call: matching the same
// pattern against many texts costs no recompilation.
//
// Errors (ArbouError, source RegExpError::Source):
// - a pattern that does not compile: 5017 (syntax), 5018 (a quantifier with
//   nothing to repeat or out of order), 5019 (unclosed "["), raised by the
//   first Test, Execute or Replace, not by the setters;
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
