#include "core/ExceptionTable.h"

void ExceptionTable::Clear()
{
    for (QStringList& row : m_rows)
        row.clear();
}

bool ExceptionTable::Add(int row, const QString& entry)
{
    QStringList& entries = m_rows.at(row);
    if (entries.size() >= m_capacity)
        return false;
    entries.append(entry);
    return true;
}
