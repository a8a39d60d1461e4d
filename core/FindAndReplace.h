#pragma once

#include "core/ArbouError.h"
#include "core/RegExp.h"

#include <QString>
#include <memory>

// Finds, tests and replaces one search text in any number of texts. The
// search text is a regular expression or plain text found literally (then
// optionally as a whole word only); case matters unless MatchCase is set
// False. The settings may be made in any order and stay until changed.
//
// A pattern that does not compile raises, from the first find, test or
// replace, the regular-expression error number (5017, 5018 or 5019) with the
// description "Invalid Pattern: " and the pattern as the caller set it.
class FindAndReplace
{
  public:
    FindAndReplace();
    ~FindAndReplace();
    FindAndReplace(const FindAndReplace&) = delete;
    FindAndReplace& operator=(const FindAndReplace&) = delete;

    // The first match only (0 or 1 entries).
    RegExpMatches FindFirst(const QString& text);
    // Every match, left to right, not overlapping.
    RegExpMatches FindAll(const QString& text);
    // The replacement text takes the regular expression's substitution codes
    // ($1, $&, $$ ...) also when the pattern is plain text.
    QString ReplaceFirst(const QString& text, const QString& replacement);
    bool IsMatch(const QString& text);
    QString ReplaceAll(const QString& text, const QString& replacement);

    bool UseRegExp() const { return m_useRegExp; }
    void setUseRegExp(bool useRegExp);
    bool MatchCase() const { return !m_expression->IgnoreCase(); }
    void setMatchCase(bool matchCase) { m_expression->setIgnoreCase(!matchCase); }
    bool WholeWord() const { return m_wholeWord; }
    void setWholeWord(bool wholeWord);
    // The search text as set, not as it is handed to the expression.
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);

    // The pattern as the expression gets it: unchanged for a regular
    // expression; otherwise escaped, and between "\b" and "\b" for whole words.
    QString EffectivePattern() const;
    // Puts a backslash before each of the fourteen characters \^$*+?.()|{}[].
    static QString EscapePattern(const QString& pattern);

  private:
    [[noreturn]] void CheckError(const ArbouError& error) const;
    void resetEffectivePattern();

    QString m_pattern;
    bool m_wholeWord = false;
    bool m_useRegExp = false;
    std::unique_ptr<RegExp> m_expression;
};
