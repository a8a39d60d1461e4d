#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class CArboDB;

// The template elements of a project (table U): each token as templates
// write it ("[Title]") with the group whose value it stands for. Several
// tokens may share a group. Only groups 1 to 48 exist: rows of any other
// group are passed over, so that no later lookup falls outside the value
// tables.
class CArboSourceElements
{
  public:
    static constexpr int kGroupCount = 48;

    CArboSourceElements();

    void ClearElements();
    // Reads U once (while no element is held): live rows of the database's
    // data set or of data set 0. A read error is shown in the program's error
    // box; the elements read until then stay.
    void LoadElements(CArboDB& db);
    // The group of a token, compared without regard to case; -1 when the
    // table does not hold it.
    qint32 ElementGroup(const QString& token) const;
    qint32 ElementCount() const { return qint32(m_elements.size()); }
    qint32 MaxGroup() const { return m_maxGroup; }

    // Expands a citation template: the value of group g is values[g - 1],
    // its placeholder placeholders[g].
    QString ExpandTemplate(const QString& text, const QStringList& values,
                           const QStringList& placeholders) const;

  private:
    struct Element {
        QString token;
        qint32 group = 0;
    };
    QString expandPlace(const QString& place, const QStringList& values,
                        const QStringList& placeholders) const;

    std::vector<Element> m_elements;
    qint32 m_maxGroup = 0;
    QString m_lookup;
    int m_entryWidth = 0;
};
