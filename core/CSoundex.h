#pragma once

#include <QString>
#include <array>

// The four-character sound code of a name (`SoundexCode`): the first
// character of the trimmed, upper-cased text, then up to three digits taken
// from the letters that follow, filled with "0". The name loader writes the
// first-word code into the outside program's name table, so the codes must
// match that program's exactly (H and W separate equal digits like vowels:
// "Ashcraft" gives "A226"). The empty text gives "0000".
class CSoundex
{
  public:
    CSoundex();

    // The code of the whole text; blanks and other non-letters are skipped.
    QString Soundex(const QString& text) const;
    // The code of the text up to its first blank; a non-letter breaks a run
    // of equal digits, so the same digit after it is written again.
    QString SoundexFirstWord(const QString& text) const;

  private:
    // Entry per single-byte character: the digit character of A to Z, -1 for
    // the blank, 0 for everything else.
    qint16 entry(QChar c) const;
    QString code(const QString& text, bool firstWordOnly) const;

    std::array<qint16, 256> m_table{};
};
