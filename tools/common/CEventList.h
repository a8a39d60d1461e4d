#pragma once

#include <QString>
#include <QStringList>

class CArboDB;
class QListWidget;

// The ordered, checkable tag list of Set Sort Dates, kept by the main window
// while a project is open. Each entry of the bound list box is a tag name,
// its check mark and its tag type number (item data; 0 while no tag type of
// the data set matches it); its position is its estimation sequence.
//
// The saved form is a list state (Preferences::SaveListState) in which the
// "|1|"/"|0|" mark is the check mark; entries of the older form, "1" or "0"
// followed by the name, are read too.
class CEventList
{
  public:
    // The default tags, added checked where they are not listed.
    static const QStringList DefaultTags;

    // Binds the list box and empties it.
    void SetListBox(QListWidget* list);
    QListWidget* ListBox() const { return m_list; }

    // Adds the saved entries in saved order with their check marks (type
    // number 0). An empty or missing entry ends the reading. Reads only.
    void LoadTagOrder(const QString& keyPath, const QString& name);
    void AddDefaultTags();
    // Gives every listed name the type number of the data set's tag type of
    // that name, appends the data set's other tag types (relationship groups
    // left out) in name order, checked, and removes the entries that match no
    // tag type.
    void LoadTagTypes(CArboDB& db);
    // Writes the list state under keyPath\name, the check marks as its marks.
    void SaveTagOrder(const QString& keyPath, const QString& name) const;

    // The entry of the name: a new last entry when the name is not listed,
    // or when its entry already carries a type number; then its type number
    // is set. Returns the entry's position.
    qint32 AddTag(const QString& name, qint32 typeNumber, bool checked);

  private:
    qint32 appendEntry(const QString& name, bool checked);

    QListWidget* m_list = nullptr;
    // 16-character slots, one per entry made for a new name: the name's
    // first 15 characters padded with blanks, then "|".
    QString m_tagNames;
};
