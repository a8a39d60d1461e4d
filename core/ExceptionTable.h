#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

// One capitalization exception list in memory: 27 rows (0 for texts that do
// not start with a letter A-Z, 1-26 for A-Z), each holding at most
// Capacity() entries in file order.
class ExceptionTable
{
  public:
    static constexpr int RowCount = 27;

    explicit ExceptionTable(int capacity) : m_capacity(capacity) {}

    int Capacity() const { return m_capacity; }
    qint16 Count(int row) const { return static_cast<qint16>(m_rows.at(row).size()); }
    const QStringList& Row(int row) const { return m_rows.at(row); }

    void Clear();
    // Appends an entry to its row; false (and nothing stored) when the row is
    // already full.
    bool Add(int row, const QString& entry);

  private:
    int m_capacity;
    std::array<QStringList, RowCount> m_rows;
};
