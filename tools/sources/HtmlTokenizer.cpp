/*
 * Splits the whole text into a token list in one pass; afterwards only an index moves over that
 * list. SetText scans for "<", turns the stretch before each recognised tag or comment into a text
 * token and hands the tag to readTag, which appends a tag token and returns where scanning
 * resumes. The accessors go through current(), which is null past the last token, so at the end
 * they answer false, zero or an empty string. A new SetText clears the list and starts again at
 * the first token.
 */
#include "tools/sources/HtmlTokenizer.h"

namespace
{

// Limited to these five characters, so a no-break space counts as part of a name or value.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// ASCII letters only, so "<é" and "<3" stay text.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

void HtmlTokenizer::SetText(const QString& text)
{
    m_tokens.clear();
    m_current = 0;
    const qsizetype length = text.size();
    qsizetype textStart = 0;
    qsizetype pos = 0;
    // Adds the pending text up to end, or nothing when it is empty, so adjoining tags get no empty
    // token between them. It leaves textStart alone; the callers move it. For "a<b>c" the calls
    // are flushText(1) for "a" and, with textStart at 4, flushText(5) for "c".
    auto flushText = [&](qsizetype end) {
        if (end > textStart) {
            Token token;
            token.text = text.mid(textStart, end - textStart);
            m_tokens.append(token);
        }
    };
    while (pos < length) {
        if (text.at(pos) != QLatin1Char('<') || pos + 1 >= length) {
            ++pos;
            continue;
        }
        const QChar next = text.at(pos + 1);
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            // Comments, declarations and processing instructions are dropped.
            flushText(pos);
            qsizetype end;
            if (text.mid(pos, 4) == QLatin1String("<!--")) {
                // The search starts behind the four opening characters, so the dashes of "<!-->"
                // cannot also close it. Without a closing "-->" the rest of the text is skipped.
                end = text.indexOf(QLatin1String("-->"), pos + 4);
                end = end < 0 ? length : end + 3;
            } else {
                end = text.indexOf(QLatin1Char('>'), pos + 2);
                end = end < 0 ? length : end + 1;
            }
            pos = textStart = end;
            continue;
        }
        const bool endTag = next == QLatin1Char('/') && pos + 2 < length && isLetter(text.at(pos + 2));
        if (!isLetter(next) && !endTag) {
            ++pos;
            continue;
        }
        flushText(pos);
        pos = textStart = readTag(text, pos);
    }
    flushText(length);
}

qsizetype HtmlTokenizer::readTag(const QString& text, qsizetype start)
{
    const qsizetype length = text.size();
    Token token;
    token.isTag = true;
    qsizetype pos = start + 1;
    const qsizetype nameStart = pos;
    if (text.at(pos) == QLatin1Char('/'))
        ++pos;
    while (pos < length && !isBlank(text.at(pos)) && text.at(pos) != QLatin1Char('>') &&
           text.at(pos) != QLatin1Char('/'))
        ++pos;
    token.name = text.mid(nameStart, pos - nameStart).toLower();

    while (pos < length) {
        const QChar c = text.at(pos);
        if (isBlank(c) || c == QLatin1Char('/')) {
            // Blanks, and a slash that is not part of a value (that of a
            // self-closing tag among them), separate attributes.
            ++pos;
            continue;
        }
        if (c == QLatin1Char('>'))
            break;

        AttributeToken attribute;
        const qsizetype attributeStart = pos;
        ++pos; // a name is at least one character, even a stray "="
        while (pos < length && !isBlank(text.at(pos)) && text.at(pos) != QLatin1Char('>') &&
               text.at(pos) != QLatin1Char('/') && text.at(pos) != QLatin1Char('='))
            ++pos;
        attribute.name = text.mid(attributeStart, pos - attributeStart);

        // Looks past blanks without moving pos, so "shape = rect" is one attribute, while in
        // "nohref alt=x" the first name gets an empty value and alt is read on the next round.
        qsizetype look = pos;
        while (look < length && isBlank(text.at(look)))
            ++look;
        if (look < length && text.at(look) == QLatin1Char('=')) {
            pos = look + 1;
            while (pos < length && isBlank(text.at(pos)))
                ++pos;
            if (pos < length && (text.at(pos) == QLatin1Char('"') || text.at(pos) == QLatin1Char('\''))) {
                const QChar quote = text.at(pos);
                qsizetype close = text.indexOf(quote, pos + 1);
                // An unclosed quote takes everything to the end, which leaves pos at length and
                // makes the check after the loop drop the tag.
                if (close < 0)
                    close = length;
                attribute.value = text.mid(pos + 1, close - pos - 1);
                pos = close < length ? close + 1 : length;
            } else {
                const qsizetype valueStart = pos;
                while (pos < length && !isBlank(text.at(pos)) && text.at(pos) != QLatin1Char('>'))
                    ++pos;
                qsizetype valueEnd = pos;
                // Only a slash directly before ">" is cut: "href=a/>" gives "a", while "href=a/b>"
                // keeps "a/b". The valueEnd > valueStart test keeps an empty value from looking at
                // the character before it.
                if (pos < length && text.at(pos) == QLatin1Char('>') && valueEnd > valueStart &&
                    text.at(valueEnd - 1) == QLatin1Char('/'))
                    --valueEnd;
                attribute.value = text.mid(valueStart, valueEnd - valueStart);
            }
        }
        token.attributes.append(attribute);
    }
    if (pos >= length)
        return length; // a tag left open at the end of the text is no tag
    token.text = text.mid(start + 1, pos - start - 1);
    m_tokens.append(token);
    return pos + 1;
}

void HtmlTokenizer::Next()
{
    if (m_current < m_tokens.size())
        ++m_current;
}

// The pointer refers into m_tokens, so it holds only until SetText rebuilds the list.
const HtmlTokenizer::Token* HtmlTokenizer::current() const
{
    return m_current < m_tokens.size() ? &m_tokens.at(m_current) : nullptr;
}

bool HtmlTokenizer::IsTag() const
{
    const Token* token = current();
    return token && token->isTag;
}

QString HtmlTokenizer::TagName() const
{
    const Token* token = current();
    return token && token->isTag ? token->name : QString();
}

QString HtmlTokenizer::TagText() const
{
    const Token* token = current();
    return token && token->isTag ? token->text : QString();
}

QString HtmlTokenizer::Text() const
{
    const Token* token = current();
    return token && !token->isTag ? token->text : QString();
}

QString HtmlTokenizer::Attribute(const QString& name) const
{
    const Token* token = current();
    if (!token)
        return QString();
    // Text tokens carry no attributes and fall through to the empty result. An attribute present
    // without a value gives the same answer; AttributeName can tell the two apart.
    for (const AttributeToken& attribute : token->attributes) {
        if (attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            return attribute.value;
    }
    return QString();
}

qint32 HtmlTokenizer::AttributeCount() const
{
    const Token* token = current();
    return token ? qint32(token->attributes.size()) : 0;
}

QString HtmlTokenizer::AttributeName(qint32 index) const
{
    const Token* token = current();
    return token && index >= 0 && index < token->attributes.size() ? token->attributes.at(index).name
                                                                   : QString();
}

QString HtmlTokenizer::AttributeValue(qint32 index) const
{
    const Token* token = current();
    return token && index >= 0 && index < token->attributes.size() ? token->attributes.at(index).value
                                                                   : QString();
}
