#include "core/RegExp.h"

#include "core/ArbouError.h"
#include "core/RegExpTranslator.h"

#include <QVarLengthArray>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace
{

// 16-bit code units without UTF: a surrogate half is a character of its own,
// as in JavaScript, and no text is ever invalid. The translated pattern says
// everything else itself.
constexpr uint32_t kCompileOptions =
    PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;

// Backtracking allowed per match, far above what a linear pattern needs on
// a text of several megabytes.
constexpr uint32_t kMatchLimit = 100'000'000;
// The JIT stack may grow to this size; past it, the interpreter, which keeps
// its backtracking on the heap, takes over.
constexpr PCRE2_SIZE kJitStackMax = 256u << 20;
constexpr uint32_t kHeapLimitKiB = 2u << 20;

PCRE2_SPTR16 units(const QString& text)
{
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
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

[[noreturn]] void throwOutOfMemory()
{
    throw ArbouError(RunTimeError::OutOfMemory, RegExpError::Source,
                     RunTimeError::description(RunTimeError::OutOfMemory));
}

// Fails a pass of a repeated item that matched the empty text. The callout
// "n" names the group that spans the pass; "n,s" also the empty group where
// the repetition starts, where an empty first pass is taken; "=n" asks the
// opposite, a pass that matched the empty text only.
int refuseEmptyPass(pcre2_callout_block* block, void*)
{
    if (!block->callout_string || block->callout_string_length == 0)
        return 0;
    // "=n": the pass must be empty.
    const bool mustBeEmpty = block->callout_string[0] == u'=';
    PCRE2_SIZE groups[2] = {0, 0};
    int count = 0;
    for (PCRE2_SIZE k = mustBeEmpty ? 1 : 0; k < block->callout_string_length && count < 2; ++k) {
        const PCRE2_UCHAR16 c = block->callout_string[k];
        if (c == u',')
            ++count;
        else
            groups[count] = groups[count] * 10 + (c - u'0');
    }
    const PCRE2_SIZE pass = groups[0];
    if (mustBeEmpty)
        return pass < block->capture_top && block->offset_vector[2 * pass] == block->current_position ? 0 : 1;
    if (pass >= block->capture_top || block->offset_vector[2 * pass] != block->current_position)
        return 0;
    const PCRE2_SIZE start = groups[1];
    if (count > 0 && start < block->capture_top && block->offset_vector[2 * start] == block->current_position)
        return 0;
    return 1;
}

// The match settings of one thread: a JIT stack that grows as a long text
// needs it, and the limits for JIT and interpreter alike.
class MatchSettings
{
  public:
    MatchSettings()
    {
        m_context = pcre2_match_context_create(nullptr);
        if (!m_context)
            throwOutOfMemory();
        pcre2_set_match_limit(m_context, kMatchLimit);
        pcre2_set_heap_limit(m_context, kHeapLimitKiB);
        pcre2_set_callout(m_context, refuseEmptyPass, nullptr);
        m_stack = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
        if (m_stack)
            pcre2_jit_stack_assign(m_context, nullptr, m_stack);
    }
    ~MatchSettings()
    {
        pcre2_jit_stack_free(m_stack);
        pcre2_match_context_free(m_context);
    }
    MatchSettings(const MatchSettings&) = delete;
    MatchSettings& operator=(const MatchSettings&) = delete;

    pcre2_match_context* context() const { return m_context; }

    static MatchSettings& forThisThread()
    {
        thread_local MatchSettings settings;
        return settings;
    }

  private:
    pcre2_match_context* m_context = nullptr;
    pcre2_jit_stack* m_stack = nullptr;
};

} // namespace

class RegExp::Compiled
{
  public:
    Compiled(const QString& pattern, bool ignoreCase, bool multiLine)
        : m_translation(RegExpTranslator::translate(pattern, ignoreCase, multiLine))
    {
        if (m_translation.errorNumber != 0) {
            m_errorNumber = m_translation.errorNumber;
            return;
        }
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        if (!context)
            throwOutOfMemory();
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
        pcre2_set_parens_nest_limit(context, 4000);
        const QString& translated = m_translation.pattern;
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(units(translated), static_cast<PCRE2_SIZE>(translated.size()),
                               kCompileOptions | (ignoreCase ? PCRE2_CASELESS : 0) |
                                   (m_translation.emptyBranch ? PCRE2_NO_START_OPTIMIZE : 0),
                               &error, &offset, context);
        pcre2_compile_context_free(context);
        if (!m_code) {
            // A valid pattern beyond what the engine can hold, such as a
            // group repeated a great many times.
            m_errorNumber = RegExpError::Syntax;
            return;
        }
        // JIT is only a speed-up: where it is not available the interpreter runs.
        pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
        m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
        if (!m_matchData)
            throwOutOfMemory();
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

    int groupCount() const { return m_translation.groupCount; }

    // Calls found(spans) for the first match, or for every match when
    // global, left to right and not overlapping; found returns false to stop.
    // spans holds start and end of the match and of each group in turn,
    // PCRE2_UNSET for a group that took no part.
    template <typename Found> void forEachMatch(const QString& text, bool global, Found found) const
    {
        throwIfInvalid();
        const PCRE2_SPTR16 subject = units(text);
        const auto length = static_cast<PCRE2_SIZE>(text.size());
        pcre2_match_context* context = MatchSettings::forThisThread().context();
        QVarLengthArray<PCRE2_SIZE, 32> pcreSpans;
        QVarLengthArray<PCRE2_SIZE, 32> spans(2 * (groupCount() + 1));
        PCRE2_SIZE start = 0;
        while (start <= length) {
            int rc = pcre2_match(m_code, subject, length, start, 0, m_matchData, context);
            if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
                rc = pcre2_match(m_code, subject, length, start, PCRE2_NO_JIT, m_matchData, context);
            if (rc == PCRE2_ERROR_NOMATCH)
                return;
            if (rc < 0)
                throw ArbouError(RegExpError::MatchLimit, RegExpError::Source,
                                 QStringLiteral("The regular expression cannot be matched: ") +
                                     pcreMessage(rc));
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData);
            // rc 0 would mean the match data is too small; it is made for the pattern.
            const int pairs = rc > 0 ? rc : static_cast<int>(pcre2_get_ovector_count(m_matchData));
            pcreSpans.resize(2 * (m_translation.pcreGroupCount + 1));
            for (qsizetype k = 0; k < pcreSpans.size(); ++k)
                pcreSpans[k] = k < 2 * pairs ? ovector[k] : PCRE2_UNSET;
            dropEarlierPasses(pcreSpans);
            spans[0] = pcreSpans[0];
            spans[1] = pcreSpans[1];
            for (int group = 1; group <= groupCount(); ++group) {
                const int n = m_translation.groupNumbers[group - 1];
                spans[2 * group] = pcreSpans[2 * n];
                spans[2 * group + 1] = pcreSpans[2 * n + 1];
            }
            if (!found(spans.constData()) || !global)
                return;
            const PCRE2_SIZE matchStart = ovector[0];
            const PCRE2_SIZE matchEnd = std::max(ovector[1], matchStart);
            // After an empty match the search goes on one code unit further.
            start = matchEnd > matchStart ? matchEnd : matchEnd + 1;
        }
    }

  private:
    // Empties every group of a repeated item that was captured before the
    // item's last pass began: JavaScript starts each pass with them empty.
    void dropEarlierPasses(QVarLengthArray<PCRE2_SIZE, 32>& spans) const
    {
        for (const RegExpTranslator::Repetition& repetition : m_translation.repetitions) {
            const PCRE2_SIZE lastPass = spans[2 * repetition.marker];
            for (const int group : repetition.groups) {
                if (spans[2 * group] != PCRE2_UNSET &&
                    (lastPass == PCRE2_UNSET || spans[2 * group] < lastPass)) {
                    spans[2 * group] = PCRE2_UNSET;
                    spans[2 * group + 1] = PCRE2_UNSET;
                }
            }
        }
    }

    RegExpTranslator::Result m_translation;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_matchData = nullptr;
    int m_errorNumber = 0;
};

namespace
{

QString groupText(const QString& text, const PCRE2_SIZE* spans, int group)
{
    if (spans[2 * group] == PCRE2_UNSET)
        return QString();
    return text.mid(static_cast<qsizetype>(spans[2 * group]),
                    static_cast<qsizetype>(spans[2 * group + 1] - spans[2 * group]));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Appends the replacement for one match, with the substitution codes of
// JavaScript's String.prototype.replace.
void appendReplacement(QString& out, const QString& replacement, const QString& text, const PCRE2_SIZE* spans,
                       int groupCount)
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
            out += groupText(text, spans, 0);
            ++i;
        } else if (next == QLatin1Char('`')) {
            out += text.left(static_cast<qsizetype>(spans[0]));
            ++i;
        } else if (next == QLatin1Char('\'')) {
            out += text.mid(static_cast<qsizetype>(std::max(spans[0], spans[1])));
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
            out += groupText(text, spans, group);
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
    compiled().forEachMatch(text, false, [&](const PCRE2_SIZE*) {
        matched = true;
        return false;
    });
    return matched;
}

RegExpMatches RegExp::Execute(const QString& text) const
{
    const Compiled& c = compiled();
    RegExpMatches matches;
    c.forEachMatch(text, m_global, [&](const PCRE2_SIZE* spans) {
        RegExpMatch match;
        match.FirstIndex = static_cast<qsizetype>(spans[0]);
        match.Value = groupText(text, spans, 0);
        match.Length = match.Value.size();
        match.SubMatches.reserve(c.groupCount());
        for (int group = 1; group <= c.groupCount(); ++group)
            match.SubMatches.append(groupText(text, spans, group));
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
    c.forEachMatch(text, m_global, [&](const PCRE2_SIZE* spans) {
        const auto matchStart = static_cast<qsizetype>(spans[0]);
        out += QStringView(text).mid(copied, matchStart - copied);
        appendReplacement(out, replacement, text, spans, c.groupCount());
        copied = std::max(matchStart, static_cast<qsizetype>(spans[1]));
        return true;
    });
    if (copied == 0 && out.isEmpty())
        return text;
    out += QStringView(text).mid(copied);
    return out;
}
