// Markup, escaping and encoders of CStrings.

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/VbFormat.h"

#include <QByteArray>
#include <limits>

namespace
{

constexpr int kEveryMatch = std::numeric_limits<int>::max();

// Removing members keep one copy of the text and move kept characters
// forward in it; the copy is detached only once something is dropped, so an
// untouched text comes back without a second copy.
class Compactor
{
  public:
    explicit Compactor(const QString& text) : m_result(text) {}
    void keep(QChar c)
    {
        if (m_out)
            m_out[m_written] = c;
        ++m_written;
    }
    void drop()
    {
        if (!m_out)
            m_out = m_result.data();
    }
    bool dropped() const { return m_out != nullptr; }
    qsizetype kept() const { return m_written; }
    // The kept characters; trimmed of spaces when anything was dropped.
    QString finish(bool trimWhenDropped)
    {
        if (!m_out)
            return m_result;
        m_result.truncate(m_written);
        return trimWhenDropped ? VbFormat::Trim(m_result) : m_result;
    }

  private:
    QString m_result;
    QChar* m_out = nullptr;
    qsizetype m_written = 0;
};

QString hexDigits(unsigned value, int width)
{
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

// The Windows-1252 code of the seven letters above U+00FF that the code page
// holds; 0 for every other character.
int windows1252Letter(char16_t c)
{
    switch (c) {
    case 0x0152:
        return 140;
    case 0x0153:
        return 156;
    case 0x0160:
        return 138;
    case 0x0161:
        return 154;
    case 0x0178:
        return 159;
    case 0x017D:
        return 142;
    case 0x017E:
        return 158;
    default:
        return 0;
    }
}

bool urlSafe(char16_t c)
{
    static const QString safe =
        QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!$()*,-.[^]_{|}~");
    return c < 128 && safe.contains(QChar(c));
}

} // namespace

QString CStrings::RemoveBraces(const QString& text) const
{
    return RemoveBracesCore(text, false);
}

QString CStrings::RemoveBracesEscaped(const QString& text) const
{
    return RemoveBracesCore(text, true);
}

QString CStrings::RemoveBracesCore(const QString& text, bool escapes) const
{
    Compactor result(text);
    int depth = 0;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        bool keep;
        if (escapes && escaped) {
            escaped = false;
            keep = depth == 0;
        } else if (escapes && c == u'\\') {
            escaped = true;
            keep = depth == 0;
        } else if (c == u'{') {
            ++depth;
            keep = false;
        } else if (c == u'}') {
            keep = false;
            if (depth > 0) {
                --depth;
                // "a {x} b" closes up to "a b" rather than "a  b".
                if (depth == 0 && result.kept() > 0 && i + 1 < text.size() && text.at(i + 1) == u' ')
                    ++i;
            }
        } else {
            keep = depth == 0;
        }
        if (keep)
            result.keep(c);
        else
            result.drop();
    }
    return result.finish(true);
}

QString CStrings::HexDump(const QString& text, int count) const
{
    const qsizetype n = std::min<qsizetype>(text.size(), std::max(count, 0));
    QString result;
    result.reserve(n * 5);
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned code = text.at(i).unicode();
        result += hexDigits(code, code < 256 ? 2 : 4);
        result += u' ';
    }
    return result;
}

QString CStrings::TranslateCharacters(const QString& text, const CharTable& table) const
{
    QString result = text;
    QChar* out = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        int index = c;
        if (c > 255)
            index = windows1252Letter(c);
        if (index < 1 || index > 255)
            continue;
        if (!out)
            out = result.data();
        out[i] = QChar(table[index]);
    }
    return result;
}

QString CStrings::LeftHTML(const QString& text, int count) const
{
    Compactor result(text);
    int depth = 0;
    int outside = 0;
    for (const QChar c : text) {
        bool keep = true;
        if (c == u'<') {
            ++depth;
        } else if (c == u'>' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            keep = outside < count;
            if (keep)
                ++outside;
        }
        if (keep)
            result.keep(c);
        else
            result.drop();
    }
    return result.finish(true);
}

QString CStrings::RemoveSuperscriptNumbers(const QString& text) const
{
    QString result = text;
    return result.remove(m_superscriptPattern);
}

QString CStrings::RemoveTags(const QString& text) const
{
    Compactor result(text);
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'<') {
            ++depth;
            result.drop();
        } else if (c == u'>' && depth > 0) {
            --depth;
            result.drop();
        } else if (depth > 0) {
            result.drop();
        } else {
            result.keep(c);
        }
    }
    return result.finish(true);
}

QString CStrings::SubstituteCharacters(const QString& text, const CharTable& table) const
{
    QString result = text;
    QChar* out = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 255 || table[c] == 0)
            continue;
        if (!out)
            out = result.data();
        out[i] = QChar(table[c]);
    }
    return result;
}

bool CStrings::ParseDecimalEntity(const QString& text, qsizetype& position, int& code) const
{
    // position is at the "&"; on success it moves to the closing ";".
    qsizetype i = position + 1;
    if (i >= text.size() || text.at(i) != u'#')
        return false;
    int value = 0;
    for (++i; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > 32767)
            RunTimeError::raise(RunTimeError::Overflow);
    }
    if (i >= text.size() || text.at(i) != u';')
        return false;
    code = value;
    position = i;
    return true;
}

QString CStrings::DecodeDecimalEntities(const QString& text) const
{
    Compactor result(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        int code = 0;
        if (c == u'&' && ParseDecimalEntity(text, i, code)) {
            // The reference is at least three characters, so the decoded
            // character always lands on a slot already read.
            result.drop();
            result.keep(QChar(char16_t(code)));
            continue;
        }
        result.keep(c);
    }
    return result.finish(false);
}

QString CStrings::ExtractBody(const QString& html) const
{
    const qsizetype tag = html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    if (tag < 0)
        return html;
    const qsizetype tagEnd = html.indexOf(u'>', tag + 5);
    if (tagEnd < 0)
        return html;
    const qsizetype close = html.indexOf(QStringLiteral("</body>"), tagEnd + 1, Qt::CaseInsensitive);
    if (close < 0)
        return html.mid(tagEnd + 1);
    return html.mid(tagEnd + 1, close - tagEnd - 1);
}

bool CStrings::LooksLikeHTML(const QString& text) const
{
    if (text.isEmpty())
        return false;
    for (const auto marker : {u"<p>", u"<div", u"<br>", u"<b>"}) {
        if (text.contains(QStringView(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString CStrings::EscapeAngleBrackets(const QString& text) const
{
    const QString lt = QStringLiteral("&lt;");
    const QString gt = QStringLiteral("&gt;");
    QString r = Replace(text, QStringLiteral("<<"), lt, 1, kEveryMatch, 0);
    r = Replace(r, QStringLiteral("<"), lt, 1, kEveryMatch, 0);
    r = Replace(r, QStringLiteral(">>"), gt, 1, kEveryMatch, 0);
    r = Replace(r, QStringLiteral(">"), gt, 1, kEveryMatch, 0);
    return Replace(r, QStringLiteral("\""), QStringLiteral("&quot;"), 1, kEveryMatch, 0);
}

QString CStrings::MakeAttribute(const QString& name, const QString& value) const
{
    QString v = Replace(value, QStringLiteral("\""), QStringLiteral("'"), 1, kEveryMatch, 0);
    v = Replace(v, QStringLiteral("<"), QString(), 1, kEveryMatch, 0);
    v = Replace(v, QStringLiteral(">"), QString(), 1, kEveryMatch, 0);
    return name + QStringLiteral("=\"") + v + u'"';
}

QString CStrings::EncodeURLSpaces(const QString& text) const
{
    if (text.size() > 32767)
        RunTimeError::raise(RunTimeError::Overflow);
    QString result;
    result.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u' ')
            result += QStringLiteral("%20");
        else if (c == u'%')
            result += QStringLiteral("%25");
        else
            result += c;
    }
    return result;
}

QString CStrings::DecodeNumericEntities(const QString& text) const
{
    QRegularExpressionMatchIterator it = m_entityPattern.globalMatch(text);
    if (!it.hasNext())
        return text;
    QString result = text;
    while (it.hasNext()) {
        const QString reference = it.next().captured(0);
        // "&#" digits ";" or "&#x" hex digits ";"
        const bool hex = reference.at(2) == u'x';
        const QStringView digits = QStringView(reference).mid(hex ? 3 : 2, reference.size() - (hex ? 4 : 3));
        qint64 value = 0;
        bool usable = true;
        for (const QChar d : digits) {
            const int digit = hex ? QStringLiteral("0123456789abcdef").indexOf(d.toLower()) : d.digitValue();
            value = value * (hex ? 16 : 10) + std::max(digit, 0);
            if (value > std::numeric_limits<qint32>::max()) {
                usable = false;
                break;
            }
        }
        // A reference that is no character code ends the decoding; what was
        // decoded so far stands.
        if (!usable || value > 0xFFFF)
            break;
        result = Replace(result, reference, QString(QChar(char16_t(value))), 1, kEveryMatch, 0);
    }
    return result;
}

QString CStrings::XMLEncode(const QString& text) const
{
    QString result;
    bool wrap = false;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 255 || (*m_xmlEscape)[c]) {
            if (runStart == 0 && result.isEmpty())
                result.reserve(text.size() + 16);
            result += QStringView(text).mid(runStart, i - runStart);
            result += QStringLiteral("&#") + QString::number(unsigned(c)) + u';';
            runStart = i + 1;
            wrap = true;
        } else if (c == u'&' || c == u'<') {
            wrap = true;
        }
    }
    if (runStart == 0)
        result = text;
    else
        result += QStringView(text).mid(runStart);

    // "]]>" may stand neither in element text nor inside a CDATA section, so
    // such a text is wrapped with the sequence split across two sections.
    const QString cdataEnd = QStringLiteral("]]>");
    if (result.contains(cdataEnd)) {
        wrap = true;
        result = Replace(result, cdataEnd, QStringLiteral("]]]]><![CDATA[>"), 1, kEveryMatch, 0);
    }
    if (!wrap)
        return result;
    return QStringLiteral("<![CDATA[") + result + cdataEnd;
}

QString CStrings::URLEncode(const QString& text) const
{
    QString result;
    result.reserve(text.size() + 16);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (urlSafe(c.unicode()))
            continue;
        result += QStringView(text).mid(runStart, i - runStart);
        if (c == u' ') {
            result += u'+';
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A character above U+FFFF is one UTF-8 sequence, not two.
            result += PercentEncodeChar(text.mid(i, 2));
            ++i;
        } else {
            result += PercentEncodeChar(QString(c));
        }
        runStart = i + 1;
    }
    if (runStart == 0)
        return text;
    result += QStringView(text).mid(runStart);
    return result;
}

QString CStrings::PercentEncodeChar(const QString& character) const
{
    const QByteArray bytes = character.toUtf8();
    QString result;
    result.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        result += u'%';
        result += hexDigits(static_cast<unsigned char>(b), 2);
    }
    return result;
}

QString CStrings::HTMLEncode(const QString& text, bool quotes) const
{
    QString r = Replace(text, QStringLiteral("&"), QStringLiteral("&amp;"), 1, kEveryMatch, 0);
    r = Replace(r, QStringLiteral("<"), QStringLiteral("&lt;"), 1, kEveryMatch, 0);
    r = Replace(r, QStringLiteral(">"), QStringLiteral("&gt;"), 1, kEveryMatch, 0);
    if (quotes)
        r = Replace(r, QStringLiteral("\""), QStringLiteral("&quot;"), 1, kEveryMatch, 0);
    return r;
}

QString CStrings::JavaScriptEscape(const QString& text) const
{
    QString result;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 32 && c <= 126 && c != u'"' && c != u'\\')
            continue;
        if (result.isEmpty())
            result.reserve(text.size() + 16);
        result += QStringView(text).mid(runStart, i - runStart);
        if (c == u'"')
            result += QStringLiteral("\\\"");
        else if (c < 128 || (c >= 160 && c <= 255))
            result += QStringLiteral("\\x") + hexDigits(c, 2);
        else
            result += QStringLiteral("\\u") + hexDigits(c, 4);
        runStart = i + 1;
    }
    if (runStart == 0)
        return text;
    result += QStringView(text).mid(runStart);
    return result;
}

QString CStrings::CollectBracketNames(const QString& text, const QString& separator) const
{
    QString collection = separator;
    QString name;
    bool inName = false;
    for (const QChar c : text) {
        if (c == u'[') {
            inName = true;
            name.clear();
        } else if (c == u']') {
            if (!inName)
                continue;
            inName = false;
            if (!collection.contains(separator + name + separator, Qt::CaseInsensitive))
                collection += name + separator;
        } else if (inName) {
            name += c;
        }
    }
    // Drop the separators at both ends; nothing collected gives "".
    const qsizetype sep = separator.size();
    if (collection.size() < 2 * sep + 1)
        return QString();
    return collection.mid(sep, collection.size() - 2 * sep);
}

QString CStrings::TextToHTML(const QString& text, bool keepLineEnds) const
{
    const QString lineBreak = QStringLiteral("\r\n<br") + m_tagClose;
    QString result;
    result.reserve(text.size() + 16);
    bool escaped = false;
    for (const QChar c : text) {
        if (!escaped && c == u'\\') {
            escaped = true;
            continue;
        }
        if (!keepLineEnds && c == u'\r') {
            result += lineBreak;
            continue;
        }
        if (!keepLineEnds && c == u'\n')
            continue;
        result += c;
        escaped = false;
    }
    return result;
}
