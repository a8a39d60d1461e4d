#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// A growable list of texts (the DNA test identifiers of a person), compared
// exactly (case-sensitive, by character code). Storage starts with room for 8
// entries and grows by 8 when full; indexes are checked against the storage
// only (run-time error 9 outside it), as for CSetLong.
class CSetString
{
  public:
    CSetString();

    void Clear();
    bool Contains(const QString& value) const;
    qint32 IndexOf(const QString& value) const;
    qint32 Add(const QString& value);
    qint32 AddUnique(const QString& value);
    qint32 Count() const { return m_count; }
    QString Item(qint32 index) const;

  private:
    std::vector<QString> m_storage;
    qint32 m_count = 0;
};
