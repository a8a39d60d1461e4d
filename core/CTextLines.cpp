#include "core/CTextLines.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/Utility.h"

#include <numeric>
#include <vector>

namespace
{
constexpr char16_t kCR = u'\r';
} // namespace

void CTextLines::setText(const QString& text)
{
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    stored.replace(u'\n', kCR);
    m_text = stored;
    CountLines();
    Rewind();
}

QString CTextLines::Text() const
{
    QString text = m_text;
    text.replace(kCR, QStringLiteral("\r\n"));
    return text;
}

void CTextLines::CountLines()
{
    qsizetype count = m_text.count(kCR);
    if (!m_text.isEmpty() && !m_text.endsWith(kCR))
        ++count;
    m_count = static_cast<qint32>(count);
}

QString CTextLines::NextLine()
{
    if (m_position < 0)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall);
    const qsizetype length = m_text.size();
    if (m_position >= length) {
        m_position = static_cast<qint32>(length);
        return QString();
    }
    const qsizetype cr = m_text.indexOf(kCR, m_position);
    if (cr < 0) {
        const QString rest = m_text.mid(m_position);
        m_position = static_cast<qint32>(length);
        return rest;
    }
    const QString line = m_text.mid(m_position, cr - m_position);
    m_position = static_cast<qint32>(cr + 1);
    return line;
}

void CTextLines::Sort(bool ignoreCase)
{
    if (m_count < 1)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);

    QStringList lines = m_text.split(kCR);
    if (m_text.endsWith(kCR))
        lines.removeLast();
    QStringList keys = lines;
    if (ignoreCase) {
        const CStrings& strings = Module1::Strings();
        for (QString& key : keys)
            key = strings.LowerCase(key);
    }
    std::vector<qint32> order(static_cast<std::size_t>(m_count));
    std::iota(order.begin(), order.end(), 0);
    Utility::QuickSortIndex(std::span<const QString>(keys.constData(), keys.size()), order, 0, m_count - 1);

    QString sorted;
    sorted.reserve(m_text.size() + 1);
    for (const qint32 line : order) {
        sorted += lines.at(line);
        sorted += kCR;
    }
    setText(sorted);
}
