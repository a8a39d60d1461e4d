/*
 * Turns style template strings into a flat run of tokens and then rewrites that run in place.
 * CompileTemplate gathers plain text in a pending buffer and appends a token when a special
 * character ends it; the resolve methods give fields a part number, and the optimize methods fuse
 * neighbouring tokens into one. They share one fixed-size store whose live length is m_count, so
 * group links must be corrected whenever tokens move. Optimizing also cuts the store after the
 * first end token it finds, so it must run before the next template is appended.
 */
#include "values/StyleTemplate.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"

#include <array>
#include <limits>

namespace
{

const QString kBlank = QStringLiteral(" ");

// The place part names in PlacePartIndex order, for the fields of project
// styles whose own part names do not resolve them.
const std::array<QString, 10> kPlacePartNames = {QStringLiteral("ADDRESSEE"), QStringLiteral("DETAIL"),
                                                 QStringLiteral("CITY"),      QStringLiteral("COUNTY"),
                                                 QStringLiteral("STATE"),     QStringLiteral("COUNTRY"),
                                                 QStringLiteral("POSTAL"),    QStringLiteral("PHONE"),
                                                 QStringLiteral("LATLONG"),   QStringLiteral("TEMPLE")};

// Names are lower case because ResolveDefaultFieldName lower-cases the field before comparing. The
// numbers differ from levelPart's: "l4" is part 2 here, while levelPart gives 3.
struct DefaultFieldName {
    const char* name;
    qint16 part;
};

// The field names of the built-in templates, searched in this order. "l3"
// selects the coordinates like "l10", as Arbo's own built-in styles do.
const DefaultFieldName kDefaultFieldNames[] = {
    {"l1", 0},        {"l2", 1},      {"l3", 8},     {"l4", 2},          {"l5", 3},
    {"l6", 4},        {"l7", 5},      {"l8", 6},     {"l9", 7},          {"l10", 8},
    {"addressee", 0}, {"detail", 1},  {"city", 2},   {"county", 3},      {"state", 4},
    {"country", 5},   {"postal", 6},  {"phone", 7},  {"latlong", 8},     {"title", 0},
    {"givenname", 2}, {"surname", 4}, {"suffix", 5}, {"sortsurname", 7}, {"sortgiven", 8},
};

// The level of "L<n>": n - 1 for a plain decimal n from 1 that fits the part
// number; -1 for anything else (signs, blanks, other characters).
qint16 levelPart(const QString& upperName)
{
    if (upperName.size() < 2 || upperName.at(0) != QLatin1Char('L'))
        return -1;
    qint64 n = 0;
    for (qsizetype i = 1; i < upperName.size(); ++i) {
        const QChar c = upperName.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - u'0');
        // Tested on each digit, so a long number cannot overflow n. The largest accepted value is
        // 32768, which gives part 32767.
        if (n > qint64(std::numeric_limits<qint16>::max()) + 1)
            return -1;
    }
    return n >= 1 ? qint16(n - 1) : qint16(-1);
}

// A group literal gets a blank in front unless it starts with one of these.
bool startsWithPunctuation(const QString& text)
{
    // The blank is in the set, so text that already starts with one does not get a second. The
    // text must not be empty.
    static const QString kKeep = QStringLiteral(".,'\" ;");
    return kKeep.contains(text.at(0));
}

} // namespace

void StyleTemplate::Tokens_Add(std::vector<StyleToken>& tokens, qint32& count, qint32 limit, qint32 kind,
                               const QString& text)
{
    if (count >= limit)
        throw ArbouError(-1, QStringLiteral("Tokens_Add"),
                         QStringLiteral("Token limit exceeded ") + QString::number(count));
    // Guards callers whose vector is shorter than the limit they pass; count is unchanged when
    // either check raises.
    if (count < 0 || size_t(count) >= tokens.size())
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange, QStringLiteral("Tokens_Add"));
    tokens[size_t(count)] = StyleToken{kind, text, 0, 0};
    ++count;
}

void StyleTemplate::Tokens_SetGroupEnd(std::vector<StyleToken>& tokens, qint32 count, qint32 target)
{
    // Walking back from the newest token reaches only the group just closed. For "<[City], >" at
    // the start of the store, count and target are 4, so the field at position 1 gets link 4.
    for (qint32 i = qMin<qint64>(count, qint64(tokens.size())) - 1; i >= 0; --i) {
        StyleToken& token = tokens[size_t(i)];
        if (token.link == -1)
            token.link = target;
        if (token.kind == GroupStart)
            break;
    }
}

// The store gets its full size once; m_count alone says how many slots are live, and Clear leaves
// old tokens behind it.
StyleTemplate::StyleTemplate() : m_tokens(size_t(kTokenLimit))
{
    for (const char16_t c : {u'[', u']', u'<', u'>', u'|'})
        m_special.set(c);
}

const StyleToken& StyleTemplate::Token(qint32 position) const
{
    // Checked against m_count, not the vector's size, because slots past the count exist but hold
    // leftovers.
    if (position < 0 || position >= m_count)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_tokens[size_t(position)];
}

StyleToken& StyleTemplate::Token(qint32 position)
{
    if (position < 0 || position >= m_count)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return m_tokens[size_t(position)];
}

void StyleTemplate::AddToken(qint32 kind, const QString& text)
{
    Tokens_Add(m_tokens, m_count, kTokenLimit, kind, text);
}

void StyleTemplate::SetNameTemplate(bool nameTemplate)
{
    m_special.set(u'(', nameTemplate);
    m_special.set(u')', nameTemplate);
}

void StyleTemplate::flushPending(QString& pending, bool& hasPending, qint32 kind)
{
    if (hasPending)
        AddToken(kind, pending);
    pending.clear();
    hasPending = false;
}

// No bracket state is kept: whatever text is pending when "]" arrives becomes the field name, and
// an unclosed "[" leaves literal text. If the token limit is hit midway, the tokens already added
// stay in the store.
void StyleTemplate::CompileTemplate(const QString& templateText)
{
    QString pending;
    bool hasPending = false;
    bool inGroup = false;
    for (const QChar c : templateText) {
        if (!isSpecial(c)) {
            pending += c;
            hasPending = true;
            continue;
        }
        switch (c.unicode()) {
        case u'(':
        case u')':
            flushPending(pending, hasPending, Literal);
            AddToken(Literal, QString(c));
            break;
        case u'<':
            // One blank before a group is dropped, so an unprinted group leaves no stray blank.
            // The "[" case puts it back inside: "born <in [City]>" gives "born", then the group
            // literal " in ".
            if (pending.endsWith(QLatin1Char(' ')))
                pending.chop(1);
            // The chop may have emptied the text, and an empty literal must not be added.
            hasPending = !pending.isEmpty();
            flushPending(pending, hasPending, Literal);
            AddToken(GroupStart, QString());
            inGroup = true;
            break;
        case u'>':
            // Outside a group the character is dropped and the text goes on.
            if (!inGroup)
                break;
            flushPending(pending, hasPending, GroupLiteral);
            AddToken(GroupEnd, QString());
            Tokens_SetGroupEnd(m_tokens, m_count, m_count);
            inGroup = false;
            break;
        case u'[':
            if (hasPending && inGroup) {
                if (!startsWithPunctuation(pending))
                    pending.prepend(QLatin1Char(' '));
                flushPending(pending, hasPending, GroupLiteral);
            } else {
                flushPending(pending, hasPending, Literal);
            }
            break;
        case u']':
            if (!hasPending)
                break;
            if (inGroup) {
                flushPending(pending, hasPending, GroupField);
                // Marks the field as waiting for its group's end; Tokens_SetGroupEnd replaces the
                // -1 when ">" arrives.
                m_tokens[size_t(m_count - 1)].link = -1;
            } else {
                flushPending(pending, hasPending, Field);
            }
            break;
        // Pending text is not flushed, so "a|b" becomes the single literal "ab".
        default: // "|" never reaches a token
            break;
        }
    }
    flushPending(pending, hasPending, Literal);
    // Added even for an empty template, since FindTemplateEnd relies on it to separate templates.
    AddToken(End, QString());
}

// The entries of names must already be upper case, as only the field's name is converted. The
// style's own names win: a part called "L2" at index 5 gives 5, not 1. A level number is not
// checked against nameCount.
void StyleTemplate::ResolveFieldName(qint32 position, const QStringList& names, qint32 nameCount)
{
    StyleToken& token = Token(position);
    token.part = -1;
    const QString name = Module1::Strings().UpperCase(token.text);
    const qint32 available = qMin<qint32>(nameCount, qint32(names.size()));
    for (qint32 i = 0; i < available; ++i) {
        if (names.at(i) == name) {
            token.part = qint16(i);
            return;
        }
    }
    if (const qint16 level = levelPart(name); level >= 0) {
        token.part = level;
        return;
    }
    for (size_t i = 0; i < kPlacePartNames.size(); ++i) {
        if (kPlacePartNames[i] == name) {
            token.part = qint16(i);
            return;
        }
    }
}

void StyleTemplate::ResolveDefaultFieldName(qint32 position)
{
    StyleToken& token = Token(position);
    const QString name = Module1::Strings().LowerCase(token.text);
    token.part = 0;
    for (const DefaultFieldName& entry : kDefaultFieldNames) {
        if (name == QLatin1String(entry.name)) {
            token.part = entry.part;
            return;
        }
    }
}

// Both passes run backwards, so a deletion after p never shifts a position still to be visited.
// Blanks are joined first, so in "([a] )" the field is no longer a plain Field and the parentheses
// stay separate.
void StyleTemplate::OptimizeNameTokens(qint32 first)
{
    for (qint32 p = m_count - 2; p >= first; --p) {
        StyleToken& token = m_tokens[size_t(p)];
        const StyleToken& next = m_tokens[size_t(p + 1)];
        if (p + 1 < m_count && token.kind == Field && next.kind == Literal && next.text == kBlank) {
            token.kind = FieldAndBlank;
            token.link = 0;
            DeleteTokens(p + 1, 1);
        }
    }
    for (qint32 p = m_count - 3; p >= first; --p) {
        // A join can remove three tokens while p drops by one, so p + 2 may now lie past the live
        // tokens.
        if (p + 2 >= m_count)
            continue;
        StyleToken& open = m_tokens[size_t(p)];
        const StyleToken& field = m_tokens[size_t(p + 1)];
        if (open.kind != Literal || open.text != QLatin1String("(") || field.kind != Field ||
            m_tokens[size_t(p + 2)].text != QLatin1String(")"))
            continue;
        // Copied before DeleteTokens, which overwrites the slot that field refers to.
        open.text = field.text;
        open.part = field.part;
        open.link = 0;
        if (p < m_count - 3 && m_tokens[size_t(p + 3)].text == kBlank) {
            open.kind = FieldInParenthesesAndBlank;
            DeleteTokens(p + 1, 3);
        } else {
            open.kind = FieldInParentheses;
            DeleteTokens(p + 1, 2);
        }
    }
    m_count = FindTemplateEnd(first);
}

// "<[City], >[State]" shrinks from six tokens, end token included, to three: FieldAndComma, Field,
// End. The literal must be exactly ", " and follow the field.
void StyleTemplate::OptimizePlaceTokens(qint32 first)
{
    for (qint32 p = m_count - 4; p >= first; --p) {
        if (p + 3 >= m_count)
            continue;
        StyleToken& start = m_tokens[size_t(p)];
        const StyleToken& field = m_tokens[size_t(p + 1)];
        const StyleToken& literal = m_tokens[size_t(p + 2)];
        if (start.kind != GroupStart || field.kind != GroupField || literal.kind != GroupLiteral ||
            literal.text != QLatin1String(", ") || m_tokens[size_t(p + 3)].kind != GroupEnd)
            continue;
        start.text = field.text;
        start.part = field.part;
        // The joined token stands outside any group, so the field's group link is not carried
        // over.
        start.link = 0;
        start.kind = FieldAndComma;
        DeleteTokens(p + 1, 3);
    }
    m_count = FindTemplateEnd(first);
}

void StyleTemplate::DeleteTokens(qint32 position, qint32 n)
{
    if (position < 0 || n <= 0 || position + n > m_count)
        return;
    for (qint32 i = position + n; i < m_count; ++i)
        m_tokens[size_t(i - n)] = std::move(m_tokens[size_t(i)]);
    m_count -= n;
    // Links of groups that end before the removed tokens must not change. The joins delete outside
    // groups or remove a whole group's remainder, so starting at position - 1 is enough for them.
    for (qint32 i = qMax(position - 1, 0); i < m_count; ++i) {
        if (m_tokens[size_t(i)].link > 0)
            m_tokens[size_t(i)].link -= n;
    }
}

void StyleTemplate::InsertTokens(qint32 position, qint32 n)
{
    // Tokens pushed past the end of the store would be lost.
    if (position < 0 || n <= 0 || position > m_count || position + n > kTokenLimit ||
        m_count + n > kTokenLimit)
        return;
    // Moves from the top down so that no token is overwritten before it has been moved.
    for (qint32 i = m_count - 1; i >= position; --i)
        m_tokens[size_t(i + n)] = std::move(m_tokens[size_t(i)]);
    for (qint32 i = position; i < position + n; ++i)
        m_tokens[size_t(i)] = StyleToken{};
    m_count += n;
    for (qint32 i = 0; i < m_count; ++i) {
        // A link follows the token it points at: inserting 2 at position 4 turns link 4 into 6.
        // The test above 0 keeps unlinked tokens at 0 when inserting at position 0.
        if (m_tokens[size_t(i)].link >= position && m_tokens[size_t(i)].link > 0)
            m_tokens[size_t(i)].link += n;
    }
}

qint32 StyleTemplate::FindTemplateEnd(qint32 position) const
{
    for (qint32 i = qMax(position, 0); i < m_count; ++i) {
        if (m_tokens[size_t(i)].kind == End)
            return i + 1;
    }
    return m_count;
}
