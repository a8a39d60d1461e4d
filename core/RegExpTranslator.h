#pragma once

#include <QList>
#include <QString>

// Reads a pattern in JavaScript's regular-expression language, as the script
// engine's RegExp object takes it (ECMAScript 5 with the web browsers'
// extensions, no "u" flag: a surrogate half is a character of its own), and
// writes the PCRE2 pattern that matches the same texts.
//
// The result is meant for PCRE2's 16-bit library without UTF or UCP, with
// PCRE2_MATCH_UNSET_BACKREF, and with PCRE2_CASELESS when case is ignored:
// PCRE2 then folds the ASCII letters, and the translation spells out every
// other case pair that JavaScript's case-insensitive matching joins.
//
// JavaScript empties the groups inside a repeated item at the start of each
// pass; PCRE2 keeps what an earlier pass captured. Each such repetition is
// listed with a group that marks its last pass (a hidden group where the
// item is not a group itself), so that a caller can drop, after the match,
// every inner group captured before the start of that last pass.
//
// JavaScript also refuses a pass of a repeated item that matches the empty
// text when no more passes are required; PCRE2 takes it and ends the
// repetition. Where that can happen with no pass required, the pass ends in a
// string callout "(?C{n})": the caller's callout function must fail it (return
// non-zero) when group n starts at the current position. With one pass
// required the callout is "(?C{n,s})": an empty pass is taken where group s,
// an empty group before the repetition, starts (the first pass).
class RegExpTranslator
{
  public:
    struct Repetition {
        int marker = 0;    // PCRE2 number of the group that spans the last pass
        QList<int> groups; // PCRE2 numbers of the groups inside it
    };
    struct Result {
        int errorNumber = 0; // 0 when the pattern is valid, else 5017, 5018 or 5019
        QString pattern;     // for PCRE2
        int groupCount = 0;  // capturing groups of the JavaScript pattern
        int pcreGroupCount = 0;
        QList<int> groupNumbers;       // PCRE2 number of group 1, 2, ...
        QList<Repetition> repetitions; // outer repetitions before inner ones
        // An alternation with a branch that can match the empty text: PCRE2
        // 10.42's JIT can miss matches of such a pattern unless it is
        // compiled with PCRE2_NO_START_OPTIMIZE.
        bool emptyBranch = false;
    };

    static Result translate(const QString& pattern, bool ignoreCase, bool multiLine);
};
