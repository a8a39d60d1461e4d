#pragma once

#include "core/CStrings.h"

#include <QList>
#include <QPair>
#include <QString>

// A configurable collation over the 8-bit codes of the Windows code page:
// sort weights, letters, search letters and code characters per code, with
// text replacements applied before translation and character expansions
// applied before ranking. The adding operations are called in the desired
// sort order; CompleteTables then ranks every code not yet added after them.
class CTranslateAscii
{
  public:
    static constexpr int MaxPairs = 32;
    static constexpr char16_t DefaultCode = 53; // the digit "5"

    void AddRange(int first, int last);
    void AddCharacter(int code);
    void AddEquivalent(int code);
    void AddExpansion(int code, const QString& text);
    void CompleteTables();
    void AddReplacement(const QString& find, const QString& replacement);
    void ClearTables();

    QChar LetterOf(QChar character) const;
    void SetLetter(int code, int value);
    QString SearchLetterOf(const QString& text) const;
    void SetSearchLetter(int code, int value);
    QChar CodeOf(QChar character) const;
    void SetCode(int code, int number);

    QString WeightText(const QString& text) const;
    QString SortKey(const QString& text) const;
    // -1, 0 or 1.
    int CompareTexts(const QString& a, const QString& b, bool ignoreCase) const;
    QString CodeText(const QString& text) const;
    QString LetterText(const QString& text) const;
    void DumpTables() const;
    QString WeightTrace(const QString& text) const;

    char16_t Weight(int code) const { return m_weight[code & 0xFF]; }

  private:
    void add(int code);
    QString applyReplacements(const QString& text) const;

    CStrings m_strings;
    CStrings::CharTable m_weight{};
    CStrings::CharTable m_letter{};
    CStrings::CharTable m_searchLetter{};
    CStrings::CharTable m_code{};
    char16_t m_nextWeight = 0;
    char16_t m_baseCharacter = 0;
    QList<QPair<QString, QString>> m_replacements;
    QList<QPair<QString, QString>> m_expansions;
};
