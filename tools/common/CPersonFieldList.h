#pragma once

#include "tools/common/CSPFData.h"

#include <QStringList>

#include <vector>

class CArboDB;

// The fields Set Person Field offers, built when a project opens and mirrored
// entry for entry by the panel's field list (position = list index + 1):
// "<choose a field>", "Reference", "Last Edit Date", then the person table's
// custom flag fields.
//
// Names are the keys (compared without regard to case). A flag whose label
// is already a name (another flag's, or "Reference") keeps its entry under
// its label followed by " (" + its field name + ")", so every entry can be
// told apart in the list.
class CPersonFieldList
{
  public:
    // The first entry, which names no field.
    static const QString ChooseText;

    // Builds the list anew on the open project: opens the person table "$"
    // as "p", adds the entries and closes "p" again. An error ends the
    // building without a message; the entries added so far stay.
    void LoadPersonFieldList(CArboDB& db, const QStringList& flagLabels, const QStringList& flagNames,
                             qint16 flagCount);

    // Adds an entry: the width of the field (when fieldReference names one,
    // on the alias "p" of db) and the clear value cut to it. The entry
    // returned stays valid until the next one is added.
    const CSPFData& AddPersonFieldData(CArboDB& db, const QString& name, const QString& fieldReference,
                                       const QString& clearValue);

    qint32 Count() const { return qint32(m_entries.size()); }
    // The entry at a 1-based position; null outside the list.
    const CSPFData* At(qint32 position) const;
    // The entry of a name (without regard to case); null when none.
    const CSPFData* Find(const QString& name) const;
    // The names in list order.
    QStringList Names() const;

  private:
    std::vector<CSPFData> m_entries;
};
