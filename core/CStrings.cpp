#include "core/CStrings.h"

#include "core/ArbouError.h"
#include "core/VbFormat.h"
#include "core/Windows1252.h"

#include <QChar>
#include <algorithm>
#include <limits>
#include <memory>

namespace
{

struct Tables {
    std::array<char16_t, 65536> lower;
    std::array<char16_t, 65536> upper;
    std::array<bool, 256> xmlEscape;
    std::array<unsigned char, 256> charClass;

    Tables()
    {
        // Simple one-to-one mapping per code unit, so a case change never
        // alters the length of a text or moves a position.
        for (char32_t c = 0; c < 65536; ++c) {
            lower[c] = static_cast<char16_t>(QChar::toLower(c));
            upper[c] = static_cast<char16_t>(QChar::toUpper(c));
        }
        // The Windows-1252 letters above U+00FF pair up the same way whatever
        // the platform's tables say.
        lower[0x0160] = 0x0161;
        lower[0x0152] = 0x0153;
        lower[0x017D] = 0x017E;
        lower[0x0178] = 0x00FF;
        upper[0x0161] = 0x0160;
        upper[0x0153] = 0x0152;
        upper[0x017E] = 0x017D;
        upper[0x00FF] = 0x0178;
        // A letter of the code page whose other case the code page lacks
        // ("µ", "ƒ") keeps its case, so that a case change never makes text
        // a project table cannot hold.
        for (int b = 0; b < 256; ++b) {
            const char16_t c = Windows1252::toUnicode(static_cast<unsigned char>(b));
            if (Windows1252::fromUnicode(upper[c]) < 0)
                upper[c] = c;
            if (Windows1252::fromUnicode(lower[c]) < 0)
                lower[c] = c;
        }

        for (int c = 0; c < 256; ++c)
            xmlEscape[c] = (c < 32 && c != 10 && c != 13) || c >= 127;

        for (int c = 0; c < 256; ++c) {
            unsigned char cls = 0;
            if (c == ' ')
                cls = 1;
            else if (c >= '0' && c <= '9')
                cls = 2;
            else if (c >= 'A' && c <= 'Z')
                cls = 3;
            else if (c >= 'a' && c <= 'z')
                cls = 4;
            charClass[c] = cls;
        }
    }
};

// Built on first use and shared: the tables never change after construction.
const Tables& tables()
{
    static const auto instance = std::make_unique<const Tables>();
    return *instance;
}

const QString kDoubleBar = QStringLiteral("||");

// The items of a DoubleBarList by the Split rule (empty items between
// separators count, a trailing separator adds nothing), at most `limit`.
QStringList doubleBarItems(const QString& list, qsizetype limit)
{
    QStringList items;
    qsizetype pos = 0;
    while (items.size() < limit) {
        const qsizetype found = list.indexOf(kDoubleBar, pos);
        if (found < 0) {
            if (pos < list.size())
                items.append(list.mid(pos));
            break;
        }
        items.append(list.mid(pos, found - pos));
        pos = found + kDoubleBar.size();
    }
    return items;
}

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

CStrings::CStrings(QString tagClose)
    : m_superscriptPattern(QStringLiteral("<sup>[0-9,]+</sup>"), QRegularExpression::CaseInsensitiveOption),
      m_entityPattern(QStringLiteral("&(?:#\\d+|#x[a-fA-F0-9]+);")), m_tagClose(std::move(tagClose))
{
    const auto& t = tables();
    m_lower = t.lower.data();
    m_upper = t.upper.data();
    m_xmlEscape = &t.xmlEscape;
    m_charClass = &t.charClass;
}

CStrings::~CStrings() = default;

// ---------------------------------------------------------------------------
// Replace

QString CStrings::Replace(const QString& text, const QString& find, const QString& replacement, int start,
                          int count, int compare) const
{
    if (find.isEmpty() || count <= 0)
        return text;
    const qsizetype from = start < 2 ? 0 : qsizetype(start) - 1;
    if (from >= text.size())
        return text;

    // Lower-casing maps character to character, so positions found in the
    // lower-cased copy are positions in `text`.
    QString lowerText;
    QString lowerFind;
    const QString* searchText = &text;
    const QString* searchFind = &find;
    if (compare != 0) {
        lowerText = LowerCase(text);
        lowerFind = LowerCase(find);
        searchText = &lowerText;
        searchFind = &lowerFind;
    }
    const qsizetype first = searchText->indexOf(*searchFind, from, Qt::CaseSensitive);
    if (first < 0)
        return text;
    return ReplaceBuffered(text, *searchText, *searchFind, first, replacement, count);
}

QString CStrings::ReplaceBuffered(const QString& text, const QString& searchText, const QString& searchFind,
                                  qsizetype firstMatch, const QString& replacement, int count) const
{
    const qsizetype findLength = searchFind.size();
    const qsizetype replLength = replacement.size();
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* repl = reinterpret_cast<const char16_t*>(replacement.constData());

    if (findLength == replLength) {
        QString result = text;
        char16_t* out = reinterpret_cast<char16_t*>(result.data());
        qsizetype match = firstMatch;
        for (int done = 0; match >= 0 && done < count; ++done) {
            std::copy_n(repl, replLength, out + match);
            match = searchText.indexOf(searchFind, match + findLength, Qt::CaseSensitive);
        }
        return result;
    }

    const qsizetype wanted = replLength < findLength ? text.size() : 2 * (text.size() + replLength);
    if (m_replaceBuffer.size() < wanted)
        m_replaceBuffer.resize(wanted);
    char16_t* buffer = reinterpret_cast<char16_t*>(m_replaceBuffer.data());
    qsizetype filled = 0;
    auto ensureRoom = [&](qsizetype piece) {
        const qsizetype needed = filled + piece;
        if (needed > m_replaceBuffer.size()) {
            m_replaceBuffer.resize(m_replaceBuffer.size() + 2 * needed);
            buffer = reinterpret_cast<char16_t*>(m_replaceBuffer.data());
        }
    };

    qsizetype copyFrom = 0;
    qsizetype match = firstMatch;
    for (int done = 0; match >= 0 && done < count; ++done) {
        const qsizetype kept = match - copyFrom;
        ensureRoom(kept + replLength);
        std::copy_n(src + copyFrom, kept, buffer + filled);
        filled += kept;
        std::copy_n(repl, replLength, buffer + filled);
        filled += replLength;
        copyFrom = match + findLength;
        match = searchText.indexOf(searchFind, copyFrom, Qt::CaseSensitive);
    }
    const qsizetype tail = text.size() - copyFrom;
    ensureRoom(tail);
    std::copy_n(src + copyFrom, tail, buffer + filled);
    filled += tail;
    return QString(reinterpret_cast<const QChar*>(buffer), filled);
}

// ---------------------------------------------------------------------------
// Split family

int CStrings::SplitCore(const QString& text, QStringList& parts, const QString& delimiter, int maxCount,
                        SplitMode mode) const
{
    if (delimiter.isEmpty())
        return 0;
    const qsizetype capacity = parts.size();
    const qsizetype limit = maxCount == -1 ? capacity : maxCount;
    const bool restInLast = mode == SplitMode::Remainder || mode == SplitMode::Escaped;

    // Delimiters are sought in a copy where the delimiter's first character
    // after a backslash is masked; items are still cut from the text itself.
    QString masked;
    const QString* search = &text;
    if (mode == SplitMode::Escaped) {
        masked = text;
        const QChar lead = delimiter.front();
        for (qsizetype i = 0; i + 1 < masked.size(); ++i) {
            if (masked.at(i) == u'\\' && masked.at(i + 1) == lead) {
                masked[i + 1] = QChar(0);
                ++i;
            }
        }
        search = &masked;
    }

    int index = 0;
    auto put = [&](QString item) {
        if (index >= capacity)
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
        parts[index] = mode == SplitMode::Trimmed ? VbFormat::Trim(item) : std::move(item);
        ++index;
    };

    qsizetype pos = 0;
    while (index < limit) {
        // Index > 0 means the previous item ended at a found delimiter.
        if (restInLast && index > 0 && index == limit - 1) {
            put(text.mid(pos));
            break;
        }
        const qsizetype found = search->indexOf(delimiter, pos, Qt::CaseSensitive);
        if (found < 0) {
            if (pos < text.size())
                put(text.mid(pos));
            break;
        }
        put(text.mid(pos, found - pos));
        pos = found + delimiter.size();
    }
    return index;
}

namespace
{
void clearSlots(QStringList& parts)
{
    for (QString& slot : parts)
        slot = QString();
}
} // namespace

int CStrings::Split(const QString& text, QStringList& parts, const QString& delimiter, int maxCount,
                    bool eraseFirst) const
{
    if (eraseFirst)
        clearSlots(parts);
    return SplitCore(text, parts, delimiter, maxCount, SplitMode::Plain);
}

int CStrings::SplitRemainder(const QString& text, QStringList& parts, const QString& delimiter,
                             int maxCount) const
{
    clearSlots(parts);
    return SplitCore(text, parts, delimiter, maxCount, SplitMode::Remainder);
}

int CStrings::SplitEscaped(const QString& text, QStringList& parts, const QString& delimiter,
                           int maxCount) const
{
    clearSlots(parts);
    return SplitCore(text, parts, delimiter, maxCount, SplitMode::Escaped);
}

int CStrings::SplitTrimmed(const QString& text, QStringList& parts, const QString& delimiter,
                           int maxCount) const
{
    clearSlots(parts);
    return SplitCore(text, parts, delimiter, maxCount, SplitMode::Trimmed);
}

int CStrings::SplitOnAny(const QString& text, QStringList& parts, const QString& delimiters,
                         bool keepEmpty) const
{
    parts.clear();
    qsizetype itemStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!delimiters.contains(text.at(i)))
            continue;
        if (keepEmpty || i > itemStart)
            parts.append(text.mid(itemStart, i - itemStart));
        itemStart = i + 1;
    }
    if (keepEmpty || itemStart < text.size())
        parts.append(text.mid(itemStart));
    return int(parts.size());
}

// ---------------------------------------------------------------------------
// Case

QString CStrings::LowerCase(const QString& text) const
{
    QString result(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = m_lower[in[i]];
    return result;
}

QString CStrings::UpperCase(const QString& text) const
{
    QString result(text.size(), Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = m_upper[in[i]];
    return result;
}

// ---------------------------------------------------------------------------
// Small members

void CStrings::AppendDelimited(QString& list, const QString& item, const QString& separator) const
{
    if (item.isEmpty())
        return;
    if (list.isEmpty())
        list = item;
    else
        list += separator + item;
}

QString CStrings::WrapIfNotEmpty(const QString& prefix, const QString& text, const QString& suffix) const
{
    if (text.isEmpty())
        return QString();
    return prefix + text + suffix;
}

QString CStrings::PopField(QString& text, const QString& delimiter) const
{
    if (delimiter.isEmpty())
        return QString();
    const qsizetype found = text.indexOf(delimiter, 0, Qt::CaseSensitive);
    if (found < 0) {
        QString whole = text;
        text.clear();
        return whole;
    }
    QString field = found == 0 ? QString() : VbFormat::Trim(text.left(found));
    text = text.mid(found + delimiter.size());
    return field;
}

QString CStrings::CollapseSpaces(const QString& text) const
{
    QString result = text;
    QChar* out = nullptr;
    qsizetype written = 0;
    bool lastWasSpace = true; // drops leading spaces
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool space = c == u' ';
        if (space && lastWasSpace) {
            if (!out)
                out = result.data();
            continue;
        }
        if (out)
            out[written] = c;
        ++written;
        lastWasSpace = space;
    }
    if (written > 0 && result.at(written - 1) == u' ')
        --written;
    if (written != text.size())
        result.truncate(written);
    return result;
}

QString CStrings::RemoveControlChars(const QString& text, int maxCode) const
{
    QString result = text;
    QChar* out = nullptr;
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (int(c.unicode()) <= maxCode) {
            if (!out)
                out = result.data();
            continue;
        }
        if (out)
            out[written] = c;
        ++written;
    }
    if (written != text.size())
        result.truncate(written);
    return result;
}

bool CStrings::BinaryEqual(const QString& a, const QString& b) const
{
    return a.size() == b.size() && QStringView(a).compare(QStringView(b), Qt::CaseSensitive) == 0;
}

QString CStrings::PadEnd(const QString& text, int width) const
{
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), u' ');
}

QString CStrings::PadStart(const QString& text, int width) const
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u' ') + text;
}

int CStrings::IndexOfString(const QStringList& items, int count, const QString& text) const
{
    for (int i = 0; i < count; ++i) {
        if (i >= items.size())
            RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
        if (BinaryEqual(items.at(i), text))
            return i;
    }
    return -1;
}

QString CStrings::GetListItem(const QString& list, int index) const
{
    if (index < 0)
        return QString();
    const QStringList items = doubleBarItems(list, qsizetype(index) + 1);
    return index < items.size() ? items.at(index) : QString();
}

int CStrings::FindListItem(const QString& list, const QString& item, int defaultIndex) const
{
    const QStringList items = doubleBarItems(list, std::numeric_limits<qsizetype>::max());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (equalIgnoringCase(items.at(i), item))
            return int(i);
    }
    return defaultIndex;
}

int CStrings::ListItemIndex(const QString& list, const QString& item) const
{
    QStringList items(129);
    const int n = Split(list, items, kDoubleBar, -1, true);
    for (int i = 0; i < n; ++i) {
        if (equalIgnoringCase(items.at(i), item))
            return i;
    }
    return 0;
}

int CStrings::ListItemPosition(const QString& list, const QString& item) const
{
    if (list.isEmpty())
        return 0;
    const QStringList items = list.split(kDoubleBar, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (equalIgnoringCase(items.at(i), item))
            return int(i);
    }
    return 0;
}
