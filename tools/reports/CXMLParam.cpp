/*
 * Texts and values stay in the order they were added; sorting rearranges only a list of positions,
 * through which both are read.
 */
#include "tools/reports/CXMLParam.h"

#include <algorithm>

void CXMLParam::AddOption(const QString& text, const QString& value)
{
    // Taken before the append, so the size is the new option's position.
    m_index.push_back(m_texts.size());
    m_texts << text;
    m_values << value;
}

void CXMLParam::SortOptions()
{
    std::stable_sort(m_index.begin(), m_index.end(), [this](qsizetype a, qsizetype b) {
        return QString::compare(m_texts.at(a), m_texts.at(b), Qt::CaseSensitive) < 0;
    });
}

bool CXMLParam::IsValid() const
{
    if (FullName.isEmpty() || Name.isEmpty())
        return false;
    if (ParameterType == Choice)
        return OptionCount() > 0;
    return ParameterType == Text;
}
