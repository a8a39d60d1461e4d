#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One parameter of an export stylesheet that the user may set: its label,
// the name of the stylesheet's top-level xsl:param, its current value, its
// kind (a list of choices or free text) and, for a choice, its options.
class CXMLParam
{
  public:
    enum Type : int { Other = 0, Choice = 1, Text = 2 };

    QString FullName;
    QString Name;
    QString Value;
    bool Sort = false;
    bool All = false;
    int ParameterType = Other;
    QString Default;

    // Appends an option; it stands at its own position until SortOptions.
    void AddOption(const QString& text, const QString& value);
    int OptionCount() const { return int(m_texts.size()); }
    // The text and value of the option at a list position from 0.
    QString OptionText(int position) const { return m_texts.at(m_index.at(size_t(position))); }
    QString OptionValue(int position) const { return m_values.at(m_index.at(size_t(position))); }
    // Lists the options by their text in character-code order (capitals
    // before small letters); options of equal text keep their order.
    void SortOptions();
    // A choice needs a label, a name and an option; a text a label and a
    // name; nothing else is valid.
    bool IsValid() const;

  private:
    QStringList m_texts;
    QStringList m_values;
    std::vector<qsizetype> m_index;
};
