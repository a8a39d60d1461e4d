#include "core/CStringBuilder.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr qint32 kDefaultChunkSize = 4096;
} // namespace

CStringBuilder::CStringBuilder() : m_chunkSize(kDefaultChunkSize)
{
    ResetIndent();
}

QString CStringBuilder::Text() const
{
    if (m_length == 0)
        return QString();
    return QString(reinterpret_cast<const QChar*>(m_buffer.data()), m_length);
}

void CStringBuilder::setText(const QString& text)
{
    m_length = 0;
    if (!text.isEmpty())
        Append(text);
}

void CStringBuilder::Clear()
{
    m_length = 0;
    ResetIndent();
}

void CStringBuilder::ensureRoom(qsizetype extra)
{
    if (m_length + extra <= m_capacity)
        return;
    const qint64 grown = static_cast<qint64>(m_capacity) + std::max<qint64>(m_chunkSize, extra);
    if (grown > std::numeric_limits<qint32>::max())
        RunTimeError::raise(RunTimeError::Overflow);
    m_capacity = static_cast<qint32>(grown);
    // The vector's own reserve grows geometrically underneath, so the
    // additive capacity above still costs amortized linear copying.
    m_buffer.resize(static_cast<std::size_t>(m_capacity));
}

void CStringBuilder::Append(const QString& text)
{
    if (text.isEmpty())
        return;
    ensureRoom(text.size());
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), m_buffer.begin() + m_length);
    m_length += static_cast<qint32>(text.size());
}

void CStringBuilder::AppendLine(const QString& text)
{
    Append(text);
    Append(QStringLiteral("\r\n"));
}

void CStringBuilder::AddElement(const QString& name, const QString& value, const QString& attributes)
{
    Append(m_indent);
    Append(QStringLiteral("<"));
    Append(name);
    if (!attributes.isEmpty()) {
        Append(QStringLiteral(" "));
        Append(attributes);
    }
    if (value.isEmpty()) {
        Append(QStringLiteral("/>"));
    } else {
        Append(QStringLiteral(">"));
        Append(m_encode ? Module1::Strings().XMLEncode(value) : value);
        Append(QStringLiteral("</"));
        Append(name);
        Append(QStringLiteral(">"));
    }
    Append(m_lineEnd);
}

void CStringBuilder::AddAttribute(const QString& name, const QString& value)
{
    Append(name);
    Append(QStringLiteral("=\""));
    Append(value);
    Append(QStringLiteral("\""));
}

void CStringBuilder::StartElement(const QString& name, const QString& attributes)
{
    Append(m_indent);
    Append(QStringLiteral("<"));
    Append(name);
    if (!attributes.isEmpty()) {
        Append(QStringLiteral(" "));
        Append(attributes);
    }
    Append(QStringLiteral(">"));
    Append(m_lineEnd);
    if (m_prettyPrint)
        setLevel(m_level + 1);
}

void CStringBuilder::EndElement(const QString& name)
{
    if (m_prettyPrint)
        setLevel(std::max(m_level - 1, 0));
    Append(m_indent);
    Append(QStringLiteral("</"));
    Append(name);
    Append(QStringLiteral(">"));
    Append(m_lineEnd);
}

void CStringBuilder::Insert(qint32 index, const QString& text)
{
    if (index < 0 || index > m_length)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    if (text.isEmpty())
        return;
    ensureRoom(text.size());
    const auto at = m_buffer.begin() + index;
    std::copy_backward(at, m_buffer.begin() + m_length, m_buffer.begin() + m_length + text.size());
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), at);
    m_length += static_cast<qint32>(text.size());
}

void CStringBuilder::Remove(qint32 index, qint32 count)
{
    if (index < 0 || count < 0 || static_cast<qint64>(index) + count > m_length)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    std::copy(m_buffer.begin() + index + count, m_buffer.begin() + m_length, m_buffer.begin() + index);
    m_length -= count;
}

qint32 CStringBuilder::Find(const QString& text, qint32 start, qint32 compare) const
{
    const qsizetype from = start > 0 ? start - 1 : 0;
    if (from > m_length)
        return 0;
    const QStringView held(m_buffer.data(), m_length);
    const qsizetype found = held.indexOf(text, from, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return found < 0 ? 0 : static_cast<qint32>(found + 1);
}

void CStringBuilder::Compact()
{
    // A chunk below one character could never bring the spare room down.
    if (m_chunkSize < 1 || m_capacity - m_length <= m_chunkSize)
        return;
    while (m_capacity - m_length > m_chunkSize)
        m_capacity -= m_chunkSize;
    m_buffer.resize(static_cast<std::size_t>(m_capacity));
    m_buffer.shrink_to_fit();
}

void CStringBuilder::setPrettyPrint(bool prettyPrint)
{
    m_prettyPrint = prettyPrint;
    ResetIndent();
}

void CStringBuilder::ResetIndent()
{
    m_lineEnd = m_prettyPrint ? QStringLiteral("\r\n") : QString();
    m_indentUnit = m_prettyPrint ? QStringLiteral(" ") : QString();
    m_level = 0;
    m_indent.clear();
}

void CStringBuilder::setLevel(qint32 level)
{
    m_level = level;
    m_indent = m_indentUnit.repeated(level);
}
