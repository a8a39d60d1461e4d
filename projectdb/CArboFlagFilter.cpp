#include "projectdb/CArboFlagFilter.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"

namespace
{

// The code page's code of a character; one it cannot hold counts as "?", as
// the system's conversion makes it.
int codeOf(QChar c)
{
    const int code = Windows1252::fromUnicode(c.unicode());
    return code < 0 ? '?' : code;
}

} // namespace

void CArboFlagFilter::Reset()
{
    m_flagField.clear();
    m_flagValues.clear();
    m_includeValues = true;
}

void CArboFlagFilter::SetFilter(const QString& flagField, bool includeValues, const QString& flagValues)
{
    m_flagField = flagField;
    m_includeValues = includeValues;
    m_flagValues = flagValues;
    BuildTable();
}

void CArboFlagFilter::setFlagField(const QString& flagField)
{
    m_flagField = flagField;
    BuildTable();
}

void CArboFlagFilter::setIncludeValues(bool includeValues)
{
    m_includeValues = includeValues;
    BuildTable();
}

void CArboFlagFilter::setFlagValues(const QString& flagValues)
{
    m_flagValues = flagValues.toUpper();
    BuildTable();
}

void CArboFlagFilter::BuildTable()
{
    m_pass.fill(!m_includeValues);
    for (const QChar c : m_flagValues)
        m_pass[size_t(codeOf(c))] = m_includeValues;
}

bool CArboFlagFilter::passes(QChar c) const
{
    return m_pass[size_t(codeOf(c))];
}

bool CArboFlagFilter::TestValue(const QString& value) const
{
    return value.isEmpty() ? m_pass[0] : passes(value.front());
}

bool CArboFlagFilter::TestTwoValues(const QString& value1, const QString& value2) const
{
    if (value1.isEmpty() && value2.isEmpty())
        return false;
    bool result = true;
    if (!value1.isEmpty()) {
        result = passes(value1.front());
        if (!result)
            return false;
    }
    if (!value2.isEmpty())
        result = passes(value2.front());
    return result;
}

QString CArboFlagFilter::GetDescription(const QStringList& flagFields, const QStringList& flagLabels) const
{
    QString label;
    const QString wanted = m_flagField.toUpper();
    for (qsizetype i = 0; i < flagFields.size(); ++i) {
        if (flagFields[i].toUpper() == wanted) {
            if (i >= flagLabels.size())
                RunTimeError::raise(RunTimeError::SubscriptOutOfRange);
            label = flagLabels[i];
            break;
        }
    }
    if (label.isEmpty())
        return QStringLiteral("<No Filter>");

    QString text = label + (m_includeValues ? QStringLiteral(" = ") : QStringLiteral(" <> "));
    if (m_flagValues.size() < 2)
        return text + QLatin1Char('\'') + m_flagValues + QLatin1Char('\'');
    text += QLatin1Char('(');
    for (qsizetype i = 0; i < m_flagValues.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(" or ");
        text += QLatin1Char('\'') + m_flagValues[i] + QLatin1Char('\'');
    }
    return text + QLatin1Char(')');
}
