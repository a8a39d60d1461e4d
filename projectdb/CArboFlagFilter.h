#pragma once

#include <QString>
#include <QStringList>
#include <array>

// Restricts a run to the people whose value in one custom flag field passes
// a rule: Include lets only the listed one-character values pass, Exclude
// every value but the listed ones. Only a value's first character counts;
// the empty value fails in Include mode and passes in Exclude mode.
//
// The pass table is rebuilt whenever the field, the mode or the values are
// set (also through SetFilter), but not by Reset or the constructor: a new
// filter lets nothing pass, not even the empty value, until a property is
// set. Characters are taken by their Windows-1252 code; no case is folded
// by the test.
class CArboFlagFilter
{
  public:
    CArboFlagFilter() = default;

    // The empty value passes TestValue until the next rebuild.
    void AllowEmptyValue() { m_pass[0] = true; }
    // True when at least one value is not empty and every non-empty value
    // passes; empty values are skipped.
    bool TestTwoValues(const QString& value1, const QString& value2) const;
    void Reset();
    // Stores the three unchanged (values not upper-cased), then rebuilds.
    void SetFilter(const QString& flagField, bool includeValues, const QString& flagValues);

    // Empty means no filter.
    QString FlagField() const { return m_flagField; }
    void setFlagField(const QString& flagField);
    bool IncludeValues() const { return m_includeValues; }
    void setIncludeValues(bool includeValues);
    // One character per value, no separators; stored upper-cased.
    QString FlagValues() const { return m_flagValues; }
    void setFlagValues(const QString& flagValues);

    void BuildTable();
    // "<No Filter>" when the field is not among flagFields (compared without
    // case); else e.g. "Living = 'Y'" or "Living <> ('Y' or 'N')" with the
    // label of the same index in flagLabels. Raises 9 when flagLabels is
    // shorter than that index.
    QString GetDescription(const QStringList& flagFields, const QStringList& flagLabels) const;
    bool TestValue(const QString& value) const;

  private:
    bool passes(QChar c) const;

    QString m_flagField;
    bool m_includeValues = true;
    QString m_flagValues;
    // Entry c: a value whose first character has code c passes; entry 0
    // stands for the empty value.
    std::array<bool, 256> m_pass{};
};
