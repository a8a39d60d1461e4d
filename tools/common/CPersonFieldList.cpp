/*
 * Builds and searches an ordered list of settable person fields. Loading empties the list, opens
 * the person table under one alias, adds three fixed entries and then one for each flag, and
 * closes the alias. Each addition reads its width through that alias, so it needs the table open.
 * Lookups by position or name hand out pointers into the vector, which the next load or addition
 * can invalidate.
 */
#include "tools/common/CPersonFieldList.h"

#include "core/ArbouError.h"
#include "platform/xbase/XbApi.h"
#include "projectdb/CArboDB.h"

const QString CPersonFieldList::ChooseText = QStringLiteral("<choose a field>");

namespace
{

const QString kAlias = QStringLiteral("p");

} // namespace

void CPersonFieldList::LoadPersonFieldList(CArboDB& db, const QStringList& flagLabels,
                                           const QStringList& flagNames, qint16 flagCount)
{
    m_entries.clear();
    try {
        db.OpenTable(QStringLiteral("$"), kAlias);
        AddPersonFieldData(db, ChooseText, QString(), QString());
        // The 255 blanks are cut to the field's real width when the entry is added.
        AddPersonFieldData(db, QStringLiteral("Reference"), QStringLiteral("p.Reference"), QString(255, ' '));
        AddPersonFieldData(db, QStringLiteral("Last Edit Date"), QStringLiteral("p.Last_Edit"), QString());
        // Cut to the width in the same way: a one-character flag is cleared with "?" alone.
        const QString flagClear = QLatin1Char('?') + QString(23, ' ');
        // Stops at the shortest of the count and the two lists, so neither at() can run past its
        // end.
        for (qint16 i = 0; i < flagCount && i < flagLabels.size() && i < flagNames.size(); ++i) {
            QString name = flagLabels.at(i);
            // Only entries already added are searched, so the first holder of a label keeps it
            // bare.
            if (Find(name))
                name += QStringLiteral(" (") + flagNames.at(i) + QLatin1Char(')');
            AddPersonFieldData(db, name, QStringLiteral("p.") + flagNames.at(i), flagClear);
        }
    } catch (const ArbouError&) {
        // The list keeps what was added; the panel offers those entries.
    }
    // Stands after the handler so that the alias is closed whether or not the building was cut
    // short.
    db.CloseTable(kAlias);
}

const CSPFData& CPersonFieldList::AddPersonFieldData(CArboDB& db, const QString& name,
                                                     const QString& fieldReference, const QString& clearValue)
{
    CSPFData entry;
    entry.Name = name;
    entry.FieldName = fieldReference;
    if (!fieldReference.isEmpty()) {
        entry.MaxLength = qint32(f4len_v(db.GetField(fieldReference)));
        if (!clearValue.isEmpty())
            entry.ClearValue = clearValue.left(entry.MaxLength);
    }
    // Added last, so an error while the width is read leaves no half-filled entry.
    m_entries.push_back(entry);
    return m_entries.back();
}

const CSPFData* CPersonFieldList::At(qint32 position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return &m_entries[size_t(position - 1)];
}

const CSPFData* CPersonFieldList::Find(const QString& name) const
{
    for (const CSPFData& entry : m_entries)
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QStringList CPersonFieldList::Names() const
{
    QStringList names;
    for (const CSPFData& entry : m_entries)
        names << entry.Name;
    return names;
}
