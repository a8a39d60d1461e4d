#pragma once

#include <QString>
#include <QtGlobal>

// A multi-line text held with CR as its only line end, read one line at a
// time from a reading position, countable and sortable.
//
// The position is the number of characters already read; the next line
// starts right after it. A final CR adds no empty line: "A" CR has one line,
// a lone CR one (empty) line, CR CR two.
class CTextLines
{
  public:
    // Stores the text with CR LF and then lone LF turned into CR; counts the
    // lines and rewinds.
    void setText(const QString& text);
    // The text with every CR turned into CR LF.
    QString Text() const;

    void CountLines();
    qint32 Count() const { return m_count; }
    qint32 LineCount() const { return m_count; }

    void Rewind() { m_position = 0; }
    // Set and read without checks; NextLine checks.
    qint32 Position() const { return m_position; }
    void setPosition(qint32 position) { m_position = position; }

    // The next line without its CR; the CR counts as read. At (or past) the
    // end: the empty text, position at the end. A negative position raises
    // run-time error 5.
    QString NextLine();
    bool AtEnd() const { return m_position >= m_text.size(); }

    // Sorts the lines ascending by character code (of their lower-case forms
    // when ignoreCase is true); equal lines end in no fixed order. Every line,
    // the last included, then ends with CR, and the text is rewound. A text
    // with no lines raises run-time error 9.
    void Sort(bool ignoreCase);

  private:
    QString m_text;
    qint32 m_count = 0;
    qint32 m_position = 0;
};
