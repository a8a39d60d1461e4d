#pragma once

#include <QString>
#include <QStringList>

// Reading the lines of a sentence file (see CExportSentences for the
// format): how it splits into lines, which lines are comments, and the
// number in a line's first field.
namespace SentenceFileLine
{

// The file's text in lines; CR LF and LF both end a line, and the line
// ends are not kept.
QStringList Lines(const QString& text);
// Empty after trimming, or starting with "*".
bool IsComment(const QString& trimmedLine);
// The whole number of a field that must fit in `bits` (16 or 32) bits,
// rounded as the file's readers always have; a field that is no number
// raises 13 (Type mismatch), one out of range 6 (Overflow), each naming the
// line.
qint32 Number(const QString& field, int bits, qint32 lineNumber, const QString& source);

} // namespace SentenceFileLine
