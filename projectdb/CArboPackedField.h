#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// One PackedPartsField value held as a list of parts: texts stored in one
// field, each followed by the delimiter "$!&" (the last one may be left off).
// Reading the stored value and writing it back gives the same parts again.
class CArboPackedField
{
  public:
    static constexpr qint16 MaxParts = 64;

    // Leaves the final "$!&" off what FieldValue returns.
    bool RemoveTrailingDelim = false;

    // The parts in order, each followed by "$!&"; "" without parts.
    QString FieldValue() const;
    // Replaces every part by those of the stored value. A part ends at each
    // "$!&" and text behind the last one is the last part; parts beyond the
    // 64th are dropped. "" gives no parts.
    void setFieldValue(const QString& value);

    // The number of parts, 0 to 64.
    qint16 Parts() const { return m_parts; }

    // The part at a 0-based index; "" at or above Parts. A negative index
    // raises 9.
    QString Part(qint16 index) const;
    // Replaces the text at an index from 0 to 63 (9 raised outside); the
    // number of parts stays as it was, so text at or above Parts is not
    // written back.
    void setPart(qint16 index, const QString& text);

  private:
    std::array<QString, MaxParts> m_texts;
    qint16 m_parts = 0;
};
