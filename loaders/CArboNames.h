#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class CArboDB;
class CArboNameLoader;

// All names of one person in memory, the primary name first, each as the
// nine name parts (NamePartIndex) with the name's style id, tag type and
// record number. Reads through a name loader the caller opened.
//
// Rows 0 to Count() - 1 are in use. The storage starts with four rows and
// grows, keeping its rows, to Count() + 4 rows when a row is added at its
// last index; Clear keeps the storage and its old rows. A row outside the
// storage, or a part outside 0 to 8, raises 9.
class CArboNames
{
  public:
    CArboNames();

    void setNameLoader(CArboNameLoader* loader) { m_loader = loader; }
    // Kept with its data set; the list itself does not use it.
    void setDatabase(CArboDB* db);

    // Replaces the rows with the person's names: the primary name, then the
    // others in the loader's walk order. Returns the count.
    qint32 LoadNames(qint32 perNo);
    qint32 Count() const { return m_count; }
    // Rows the storage holds (the highest row index plus one).
    qint32 Capacity() const { return qint32(m_rows.size()); }

    QString PartValue(qint32 row, qint32 part) const;
    // In memory only.
    void setPartValue(qint32 row, qint32 part, const QString& value);
    // PreSurname, a blank and Surname; Surname alone without PreSurname.
    QString FullSurname(qint32 row) const;
    qint32 StyleID(qint32 row) const { return at(row).styleId; }
    qint32 ALType(qint32 row) const { return at(row).alType; }
    qint32 RecNo(qint32 row) const { return at(row).recNo; }

    void Clear() { m_count = 0; }
    // Appends the loader's current name.
    void AddCurrentName();

  private:
    struct Row {
        std::array<QString, 9> parts;
        qint32 styleId = 0;
        qint32 alType = 0;
        qint32 recNo = 0;
    };

    const Row& at(qint32 row) const;
    Row& at(qint32 row);
    static void checkPart(qint32 part);

    std::vector<Row> m_rows;
    qint32 m_count = 0;
    CArboNameLoader* m_loader = nullptr;
    CArboDB* m_db = nullptr;
    qint32 m_dataSet = 0;
};
