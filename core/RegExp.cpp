#include "core/RegExp.h"

#include "core/ArbouError.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace
{

// JavaScript's escapes (\xhh, \uhhhh, \u{...}), a back-reference to an unset
// group matching the empty text, "$" at the very end only. A "]" right after
// "[" or "[^" is a literal, as the script engine reads it: the program's own
// patterns depend on "[^]]" meaning "anything but ]". UTF mode makes case-insensitive matching fold all of
// Unicode; invalid-UTF mode keeps lone surrogates from failing the match. No
// PCRE2_UCP, so \w, \d and \b stay ASCII.
constexpr uint32_t kCompileOptions =
    PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;

PCRE2_SPTR16 units(const QString& text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

int errorNumberFor(int pcreError)
{
    switch (pcreError) {
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        return RegExpError::UnexpectedQuantifier;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return RegExpError::MissingBracket;
    default:
        return RegExpError::Syntax;
    }
}

QString descriptionFor(int number)
{
    switch (number) {
    case RegExpError::UnexpectedQuantifier:
        return QStringLiteral("Unexpected quantifier");
    case RegExpError::MissingBracket:
        return QStringLiteral("Expected ']' in regular expression");
    default:
        return QStringLiteral("Syntax error in regular expression");
    }
}

QString pcreMessage(int code)
{
    PCRE2_UCHAR16 buffer[256];
    const int n = pcre2_get_error_message(code, buffer, std::size(buffer));
    return n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n) : QString();
}

} // namespace

class RegExp::Compiled
{
  public:
    Compiled(const QString& pattern, bool ignoreCase, bool multiLine)
    {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        if (!context)
            throw ArbouError(RunTimeError::OutOfMemory, RegExpError::Source,
                             RunTimeError::description(RunTimeError::OutOfMemory));
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
        pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALT_BSUX);
        uint32_t options = kCompileOptions;
        if (ignoreCase)
            options |= PCRE2_CASELESS;
        if (multiLine)
            options |= PCRE2_MULTILINE;
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(units(pattern), static_cast<PCRE2_SIZE>(pattern.size()), options, &error,
                               &offset, context);
        pcre2_compile_context_free(context);
        if (!m_code) {
            m_errorNumber = errorNumberFor(error);
            return;
        }
        // JIT is only a speed-up: where it is not available the interpreter runs.
        pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        uint32_t captures = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &captures);
        m_groupCount = static_cast<int>(captures);
        m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
        if (!m_matchData)
            throw ArbouError(RunTimeError::OutOfMemory, RegExpError::Source,
                             RunTimeError::description(RunTimeError::OutOfMemory));
    }
    ~Compiled()
    {
        pcre2_match_data_free(m_matchData);
        pcre2_code_free(m_code);
    }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    void throwIfInvalid() const
    {
        if (!m_code)
            throw ArbouError(m_errorNumber, RegExpError::Source, descriptionFor(m_errorNumber));
    }

    int groupCount() const { return m_groupCount; }

    // Calls found(ovector, pairs) for the first match, or for every match when
    // global, left to right and not overlapping; found returns false to stop.
    template <typename Found> void forEachMatch(const QString& text, bool global, Found found) const
    {
        throwIfInvalid();
        const PCRE2_SPTR16 subject = units(text);
        const auto length = static_cast<PCRE2_SIZE>(text.size());
        PCRE2_SIZE start = 0;
        while (start <= length) {
            const int rc = pcre2_match(m_code, subject, length, start, 0, m_matchData, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH)
                return;
            if (rc < 0)
                throw ArbouError(RegExpError::MatchLimit, RegExpError::Source,
                                 QStringLiteral("The regular expression cannot be matched: ") +
                                     pcreMessage(rc));
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData);
            // rc 0 would mean the match data is too small; it is made for the pattern.
            const int pairs = rc > 0 ? rc : static_cast<int>(pcre2_get_ovector_count(m_matchData));
            if (!found(ovector, pairs) || !global)
                return;
            const PCRE2_SIZE matchStart = ovector[0];
            const PCRE2_SIZE matchEnd = std::max(ovector[1], matchStart);
            if (matchEnd > matchStart) {
                start = matchEnd;
            } else {
                // An empty match: go on one character further, keeping a
                // surrogate pair whole.
                start = matchEnd + 1;
                if (start < length && QChar::isHighSurrogate(subject[matchEnd]) &&
                    QChar::isLowSurrogate(subject[start]))
                    ++start;
            }
        }
    }

  private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    int m_groupCount = 0;
    int m_errorNumber = 0;
};

namespace
{

QString groupText(const QString& text, const PCRE2_SIZE* ovector, int pairs, int group)
{
    if (group >= pairs || ovector[2 * group] == PCRE2_UNSET)
        return QString();
    return text.mid(static_cast<qsizetype>(ovector[2 * group]),
                    static_cast<qsizetype>(ovector[2 * group + 1] - ovector[2 * group]));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Appends the replacement for one match, with the substitution codes of
// JavaScript's String.prototype.replace.
void appendReplacement(QString& out, const QString& replacement, const QString& text,
                       const PCRE2_SIZE* ovector, int pairs, int groupCount)
{
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        if (c != QLatin1Char('$') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next == QLatin1Char('$')) {
            out += QLatin1Char('$');
            ++i;
        } else if (next == QLatin1Char('&')) {
            out += groupText(text, ovector, pairs, 0);
            ++i;
        } else if (next == QLatin1Char('`')) {
            out += text.left(static_cast<qsizetype>(ovector[0]));
            ++i;
        } else if (next == QLatin1Char('\'')) {
            out += text.mid(static_cast<qsizetype>(std::max(ovector[0], ovector[1])));
            ++i;
        } else if (isDigit(next)) {
            const int one = next.digitValue();
            int group = 0;
            qsizetype used = 0;
            if (i + 2 < n && isDigit(replacement.at(i + 2))) {
                const int two = one * 10 + replacement.at(i + 2).digitValue();
                if (two >= 1 && two <= groupCount) {
                    group = two;
                    used = 2;
                }
            }
            if (used == 0 && one >= 1 && one <= groupCount) {
                group = one;
                used = 1;
            }
            if (used == 0) {
                out += c;
                continue;
            }
            out += groupText(text, ovector, pairs, group);
            i += used;
        } else {
            out += c;
        }
    }
}

} // namespace

RegExp::RegExp() = default;
RegExp::~RegExp() = default;

void RegExp::setPattern(const QString& pattern)
{
    if (pattern == m_pattern && pattern.isNull() == m_pattern.isNull())
        return;
    m_pattern = pattern;
    invalidate();
}

void RegExp::setIgnoreCase(bool ignoreCase)
{
    if (ignoreCase == m_ignoreCase)
        return;
    m_ignoreCase = ignoreCase;
    invalidate();
}

void RegExp::setMultiLine(bool multiLine)
{
    if (multiLine == m_multiLine)
        return;
    m_multiLine = multiLine;
    invalidate();
}

void RegExp::invalidate()
{
    m_compiled.reset();
}

const RegExp::Compiled& RegExp::compiled() const
{
    if (!m_compiled)
        m_compiled = std::make_unique<Compiled>(m_pattern, m_ignoreCase, m_multiLine);
    return *m_compiled;
}

int RegExp::GroupCount() const
{
    const Compiled& c = compiled();
    c.throwIfInvalid();
    return c.groupCount();
}

bool RegExp::Test(const QString& text) const
{
    bool matched = false;
    compiled().forEachMatch(text, false, [&](const PCRE2_SIZE*, int) {
        matched = true;
        return false;
    });
    return matched;
}

RegExpMatches RegExp::Execute(const QString& text) const
{
    const Compiled& c = compiled();
    RegExpMatches matches;
    c.forEachMatch(text, m_global, [&](const PCRE2_SIZE* ovector, int pairs) {
        RegExpMatch match;
        match.FirstIndex = static_cast<qsizetype>(ovector[0]);
        match.Value = groupText(text, ovector, pairs, 0);
        match.Length = match.Value.size();
        match.SubMatches.reserve(c.groupCount());
        for (int group = 1; group <= c.groupCount(); ++group)
            match.SubMatches.append(groupText(text, ovector, pairs, group));
        matches.append(std::move(match));
        return true;
    });
    return matches;
}

QString RegExp::Replace(const QString& text, const QString& replacement) const
{
    const Compiled& c = compiled();
    QString out;
    qsizetype copied = 0;
    c.forEachMatch(text, m_global, [&](const PCRE2_SIZE* ovector, int pairs) {
        const auto matchStart = static_cast<qsizetype>(ovector[0]);
        out += QStringView(text).mid(copied, matchStart - copied);
        appendReplacement(out, replacement, text, ovector, pairs, c.groupCount());
        copied = std::max(matchStart, static_cast<qsizetype>(ovector[1]));
        return true;
    });
    if (copied == 0 && out.isEmpty())
        return text;
    out += QStringView(text).mid(copied);
    return out;
}
