#include "projectdb/CArboPackedField.h"

#include "core/ArbouError.h"

namespace
{
const QString kDelimiter = QStringLiteral("$!&");
} // namespace

QString CArboPackedField::FieldValue() const
{
    QString result;
    for (qint16 i = 0; i < m_parts; ++i)
        result += m_texts[i] + kDelimiter;
    if (RemoveTrailingDelim && m_parts > 0)
        result.chop(kDelimiter.size());
    return result;
}

void CArboPackedField::setFieldValue(const QString& value)
{
    m_parts = 0;
    qsizetype start = 0;
    while (m_parts < MaxParts) {
        const qsizetype found = value.indexOf(kDelimiter, start);
        if (found < 0) {
            if (start < value.size())
                m_texts[m_parts++] = value.mid(start);
            return;
        }
        m_texts[m_parts++] = value.mid(start, found - start);
        start = found + kDelimiter.size();
    }
}

QString CArboPackedField::Part(qint16 index) const
{
    if (index < 0)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    return index < m_parts ? m_texts[index] : QString();
}

void CArboPackedField::setPart(qint16 index, const QString& text)
{
    if (index < 0 || index >= MaxParts)
        RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
    m_texts[index] = text;
}
