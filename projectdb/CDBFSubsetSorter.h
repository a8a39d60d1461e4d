#pragma once

#include "platform/xbase/CdxApi.h"
#include "platform/xbase/XbApi.h"

#include <QString>
#include <array>

// Sorts and groups rows through a temporary table: one character key of 64
// characters and up to six numeric columns (N 10 0), indexed on the key by
// the tag "BYKEY" and read back in key order, row by row or a group of
// equal keys at a time.
//
// Calling order: EngineSession and ColumnCount (names, Folder or TableName
// when the defaults do not suit), Create; per row NewRow, Key, one
// ColumnValue per column, AppendRow; Sort; then ReadNext or ReadNextGroup
// until the end, reading Key and ColumnValue after each call. GoToTop
// starts the reading again. The object deletes both files when released;
// the engine context must outlive it.
//
// The files are created anew each time, replacing files of the same name.
// Engine failures raise -1 from "CDBFSubsetSorter"; a column index outside
// 0 to 5 (and so a column count above 6 at creation) raises 9.
class CDBFSubsetSorter
{
  public:
    static constexpr qint16 kMaxColumns = 6;
    static constexpr int kKeyWidth = 64;

    // Folder: the per-user writable folder; table name "datatable".
    CDBFSubsetSorter();
    ~CDBFSubsetSorter();
    CDBFSubsetSorter(const CDBFSubsetSorter&) = delete;
    CDBFSubsetSorter& operator=(const CDBFSubsetSorter&) = delete;

    // Raises the engine context's pending error with the context text (the
    // code is left set); otherwise gives the result back.
    qint32 CheckError(qint32 result, const QString& context) const;
    bool CreateDataIndex();
    bool CreateDataTable();
    void Create();
    // Indexes the rows and goes to the first in key order.
    void Sort();
    // False at the end.
    bool ReadNext();
    // The number of rows sharing the key of the current row (whose values
    // are read), the position resting on the next group; 0 at the end.
    qint32 ReadNextGroup();
    void GoToTop();
    void NewRow();
    void AppendRow();

    void setEngineSession(CODE4* session) { m_session = session; }

    qint16 ColumnCount() const { return m_columnCount; }
    void setColumnCount(qint16 count) { m_columnCount = count; }
    // Of the row last read.
    qint32 ColumnValue(qint16 column) const;
    // Into the row being built.
    void setColumnValue(qint16 column, qint32 value);
    // A second name per column, kept for callers only; "Col" and the index
    // when not set, like ColumnName.
    QString ColumnTitle(qint16 column) const;
    void setColumnTitle(qint16 column, const QString& title);
    // The column's field name; "Col" and the index when not set.
    QString ColumnName(qint16 column) const;
    void setColumnName(qint16 column, const QString& name);

    // Always ends in a separator: "/" is added unless it ends in "\" or "/".
    QString Folder() const { return m_folder; }
    void setFolder(const QString& folder);
    QString TableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }

    // Of the row last read, at the field's full width, blanks kept.
    QString Key() const;
    // Into the row being built.
    void setKey(const QString& key);

  private:
    QString tablePath() const;
    QString indexPath() const;
    void readRow();
    static size_t checkedColumn(qint16 column);

    QString m_folder;
    QString m_tableName = QStringLiteral("datatable");
    qint16 m_columnCount = 0;
    std::array<QString, kMaxColumns> m_columnNames;
    std::array<QString, kMaxColumns> m_columnTitles;
    std::array<qint32, kMaxColumns> m_valuesRead{};
    // The key of the row last read, as stored.
    QByteArray m_keyRead;
    CODE4* m_session = nullptr;
    DATA4* m_table = nullptr;
    INDEX4* m_index = nullptr;
    std::array<FIELD4*, kMaxColumns> m_columnFields{};
    FIELD4* m_keyField = nullptr;
    qint16 m_position = 0;
};
