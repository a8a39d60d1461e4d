/*
 * Translates text through 256-entry tables indexed by Windows-1252 code, to sort, compare and
 * group it by a configurable alphabet. The Add calls define the alphabet, and their order matters,
 * as each new character takes the next sorting weight. Text is then prepared by the replacement
 * pairs, and for sort keys by the expansions as well, before each character is looked up.
 * Characters outside the code page are treated as a question mark.
 */
#include "checker/CTranslateAscii.h"

#include "core/Windows1252.h"

namespace
{

// The code page's code of a character; "?" for one it cannot hold.
int codeOf(QChar c)
{
    const int code = Windows1252::fromUnicode(c.unicode());
    return code < 0 ? int('?') : code;
}

QChar characterOf(char16_t code)
{
    // Values up to 0xFF are code page codes and need converting; larger ones, which SetLetter and
    // SetSearchLetter can store, are taken as UTF-16 units.
    return code <= 0xFF ? QChar(Windows1252::toUnicode(static_cast<unsigned char>(code))) : QChar(code);
}

} // namespace

void CTranslateAscii::add(int code)
{
    const int c = code & 0xFF;
    m_weight[c] = m_nextWeight++;
    m_letter[c] = char16_t(c);
    m_searchLetter[c] = char16_t(c);
    m_code[c] = DefaultCode;
}

void CTranslateAscii::AddRange(int first, int last)
{
    for (int code = first; code <= last; ++code)
        add(code);
}

void CTranslateAscii::AddCharacter(int code)
{
    add(code);
    m_baseCharacter = char16_t(code & 0xFF);
}

// Shares the weight given last and the letter of the last AddCharacter, so it belongs directly
// after that call. If "A" got weight 5, adding "a" as its equivalent gives it weight 5 and the
// letter "A". An AddRange in between would pair the range's last weight with the older letter.
void CTranslateAscii::AddEquivalent(int code)
{
    const int c = code & 0xFF;
    m_weight[c] = char16_t(m_nextWeight - 1);
    m_letter[c] = m_baseCharacter;
    m_searchLetter[c] = m_baseCharacter;
    m_code[c] = DefaultCode;
}

void CTranslateAscii::AddExpansion(int code, const QString& text)
{
    add(code);
    // Beyond MaxPairs the pair is dropped without notice, though the character has its weight by
    // then.
    if (m_expansions.size() < MaxPairs)
        m_expansions.append({QString(characterOf(char16_t(code & 0xFF))), text});
}

void CTranslateAscii::CompleteTables()
{
    for (int code = 1; code <= 255; ++code) {
        // Weight 0 marks a code not yet added. Such codes follow the defined ones, in ascending
        // order, so this call belongs after the other Add calls.
        if (m_weight[code] == 0)
            add(code);
    }
}

void CTranslateAscii::AddReplacement(const QString& find, const QString& replacement)
{
    if (m_replacements.size() < MaxPairs)
        m_replacements.append({find, replacement});
}

void CTranslateAscii::ClearTables()
{
    m_weight.fill(0);
    m_letter.fill(0);
    m_searchLetter.fill(0);
    m_code.fill(0);
    m_replacements.clear();
    m_expansions.clear();
    m_nextWeight = 0;
    m_baseCharacter = 0;
}

QChar CTranslateAscii::LetterOf(QChar character) const
{
    return characterOf(m_letter[codeOf(character)]);
}

void CTranslateAscii::SetLetter(int code, int value)
{
    m_letter[code & 0xFF] = char16_t(value);
}

QString CTranslateAscii::SearchLetterOf(const QString& text) const
{
    const QString replaced = applyReplacements(text);
    // A space stands in when the text is empty, or when the replacements have emptied it, so that
    // there is always a character to look up.
    const QChar first = replaced.isEmpty() ? QChar(u' ') : replaced.front();
    return QString(characterOf(m_searchLetter[codeOf(first)]));
}

void CTranslateAscii::SetSearchLetter(int code, int value)
{
    m_searchLetter[code & 0xFF] = char16_t(value);
}

QChar CTranslateAscii::CodeOf(QChar character) const
{
    return characterOf(m_code[codeOf(character)]);
}

void CTranslateAscii::SetCode(int code, int number)
{
    // Just the first character of the number is kept: 12 is stored as "1".
    m_code[code & 0xFF] = QString::number(number).front().unicode();
}

QString CTranslateAscii::applyReplacements(const QString& text) const
{
    QString result = text;
    // Pairs apply in the order they were added, each to the result of the one before, so an
    // earlier replacement can create text that a later one matches.
    for (const auto& pair : m_replacements)
        result = m_strings.Replace(result, pair.first, pair.second, 1, 2147483647, 0);
    return result;
}

QString CTranslateAscii::WeightText(const QString& text) const
{
    return m_strings.TranslateCharacters(text, m_weight);
}

QString CTranslateAscii::SortKey(const QString& text) const
{
    QString result = text;
    if (!m_replacements.isEmpty() || !m_expansions.isEmpty()) {
        result = applyReplacements(result);
        // Expansions come after the replacements and so also act on characters the replacements
        // brought in.
        for (const auto& pair : m_expansions)
            result = m_strings.Replace(result, pair.first, pair.second, 1, 2147483647, 0);
    }
    return WeightText(result);
}

int CTranslateAscii::CompareTexts(const QString& a, const QString& b, bool ignoreCase) const
{
    if (a == b)
        return 0;
    // Upper-casing comes before the replacements, so with ignoreCase a pair whose search text is
    // in lower case may no longer match.
    const QString keyA = SortKey(ignoreCase ? a.toUpper() : a);
    const QString keyB = SortKey(ignoreCase ? b.toUpper() : b);
    // The keys hold weights, not letters, so they are compared unit by unit. Different texts can
    // compare as 0, for example when they differ only in equivalent characters.
    const int order = QString::compare(keyA, keyB, Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString CTranslateAscii::CodeText(const QString& text) const
{
    QString result = applyReplacements(text);
    for (QChar& c : result)
        c = characterOf(m_code[codeOf(c)]);
    return result;
}

// Maps character by character without the replacements that CodeText applies, so the length stays
// the same.
QString CTranslateAscii::LetterText(const QString& text) const
{
    QString result = text;
    for (QChar& c : result)
        c = characterOf(m_letter[codeOf(c)]);
    return result;
}

void CTranslateAscii::DumpTables() const {}

QString CTranslateAscii::WeightTrace(const QString& text) const
{
    QString trace;
    // Shows the weights of the text as given, before replacements and expansions, so it can differ
    // from what SortKey uses. An "A" of weight 5 appears as "A(5)".
    for (const QChar c : text)
        trace += c + QStringLiteral("(") + QString::number(m_weight[codeOf(c)]) + QStringLiteral(")");
    return trace;
}
