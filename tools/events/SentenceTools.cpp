/*
 * Keeps the last sentence file name for the running program and writes sentence memos with a check
 * of every character first.
 */
#include "tools/events/SentenceTools.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"
#include "platform/xbase/CodeBase.h"
#include "projectdb/CArboDB.h"

namespace SentenceTools
{

// Returns a reference to the one stored name, so callers set it by assigning to the result.
QString& SentenceFileName()
{
    static QString name;
    return name;
}

QString OfferedFileName()
{
    return SentenceFileName().isEmpty() ? QStringLiteral("sentence.txt") : SentenceFileName();
}

void WriteMemo(CArboDB& db, FIELD4* field, const QString& text, const QString& context)
{
    // The whole text is checked before the field is touched, so a refused memo keeps its former
    // content. The first unfit character ends the check and is the one named, with its code padded
    // to four hex digits, such as U+0416.
    for (const QChar c : text)
        if (Windows1252::fromUnicode(c.unicode()) < 0)
            throw ArbouError(
                -1, QStringLiteral("[SentenceTools.WriteMemo]"),
                QStringLiteral("The character \"") + c + QStringLiteral("\" (U+") +
                    QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                    QStringLiteral(") cannot be stored in ") + context + QStringLiteral("."));
    const int rc = CodeBase::AssignField(field, text);
    db.CheckError(rc, QStringLiteral("writing ") + context);
    // Covers a negative code that CheckError returned from without raising, so callers never take
    // a failed write for a finished one.
    if (rc < 0)
        throw ArbouError(-1, QStringLiteral("[SentenceTools.WriteMemo]"),
                         QStringLiteral("Error (") + QString::number(rc) + QStringLiteral(") writing ") +
                             context);
}

} // namespace SentenceTools
