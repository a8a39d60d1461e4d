#pragma once

#include <QByteArray>
#include <QString>

// The system's single-byte code page: Windows-1252, used for tables, logs,
// ini files, list files and rule files.
//
// Decoding maps every byte to one code unit (the five bytes the code page
// leaves undefined map to the control code of the same value, as Windows
// does). Encoding maps each code unit back; a code unit the code page cannot
// hold becomes "?". Text bound for a project table goes through encodeStored
// instead, which refuses such text rather than change it.
namespace Windows1252 {
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

QByteArray encode(const QString& text);
// Encodes into a caller's buffer of exactly `size` bytes, cutting the text
// or padding it with `pad`.
void encodeInto(const QString& text, char* out, qsizetype size, char pad = ' ');

// Where text meant for a project table must pass: the bytes the table will
// hold, or an ArbouError (-1, source) when a character of the text is not in
// the code page. The description names that character, the text and `what`
// it was meant for, so a tool can log the change as skipped.
QByteArray encodeStored(const QString& text, const QString& source, const QString& what);
// The same check without the bytes.
void requireStorable(const QString& text, const QString& source, const QString& what);

char16_t toUnicode(unsigned char byte);
// The byte for a code unit, or -1 when the code page has none.
int fromUnicode(char16_t unit);
} // namespace Windows1252
