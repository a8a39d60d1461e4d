#include "projectdb/CParseIDValue.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"

#include <QStringList>

void CParseIDValue::ParseIDValue(const QString& line, qint32& id, QString& value) const
{
    id = 0;
    value.clear();

    // ID, value and the ignored rest.
    QStringList pieces(3);
    int count;
    if (Delimiter.isEmpty()) {
        // Without a delimiter the whole line is the ID.
        count = line.isEmpty() ? 0 : 1;
        pieces[0] = line;
    } else {
        count = Module1::Strings().SplitRemainder(line, pieces, Delimiter, 3);
    }
    if (count == 0)
        return;

    id = VbFormat::CLng(CleanPart(pieces.at(0)));
    if (count >= 2)
        value = CleanPart(pieces.at(1));

    if (value.size() > MaxLength)
        throw ArbouError(RunTimeError::Overflow, QString(),
                         QStringLiteral("Field value exceeds maximum field length"));
}

QString CParseIDValue::CleanPart(const QString& part) const
{
    const QString trimmed = VbFormat::Trim(part);
    if (!StripQuotes || trimmed.isEmpty())
        return trimmed;

    const QChar quote = trimmed.front();
    if (quote != u'"' && quote != u'\'')
        return trimmed;
    if (trimmed.back() != quote)
        throw ArbouError(321, QString(), QStringLiteral("No trailing quote"));
    // A lone quote is its own first and last character: no text between them.
    if (trimmed.size() < 2)
        RunTimeError::raise(RunTimeError::InvalidProcedureCall);
    return trimmed.mid(1, trimmed.size() - 2);
}
