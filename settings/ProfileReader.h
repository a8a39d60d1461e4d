#pragma once

#include <QByteArray>
#include <QString>

// Reads ini files with the rules of the system's profile reader
// (GetPrivateProfileString), which every ini file of the program and of the
// outside program was written for:
// - the file is Windows-1252 text (UTF-16LE when it starts with FF FE), with
//   CR LF or LF line ends;
// - lines are trimmed; "[name]" starts a section, "key=value" is a key (the
//   first "=" splits), a line starting with ";" is a comment, anything else
//   is a key without a value, which reads as missing;
// - sections and keys are found without regard to case; only the first
//   section of a name is searched, and the first key of a name in it wins;
// - a value enclosed in a pair of the same quotes (" or ') loses them;
// - the result is cut to the caller's buffer: at most bufferSize - 1
//   characters; the default (used when the key is missing) loses its
//   trailing blanks and is cut the same way.
class ProfileReader
{
  public:
    static QString GetPrivateProfileString(const QString& section, const QString& key,
                                           const QString& defaultValue, int bufferSize,
                                           const QString& fileName);

    // The value of section/key in the file's text, before the buffer cut;
    // false when the key is missing.
    static bool Lookup(const QString& text, const QString& section, const QString& key, QString* value);

    // The text of ini file bytes.
    static QString DecodeFile(const QByteArray& bytes);

    // Ini files are small; a larger file is not read at all.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
};
