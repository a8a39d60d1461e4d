/*
 * Builds the five-character surety code from separate values and checks an edited code before it
 * is written. Build and RequireWritable share the fixed order of positions.
 */
#include "loaders/SuretyCode.h"

#include "core/ArbouError.h"
#include "core/Windows1252.h"

namespace SuretyCode
{

namespace
{

QChar position(const QString& value)
{
    return value.isEmpty() ? QLatin1Char('.') : value.at(0);
}

} // namespace

// Only the first character of each value counts: "3", "", "2", "", "" gives "3.2..".
QString Build(const QString& p1, const QString& p2, const QString& date, const QString& place,
              const QString& memo)
{
    QString code;
    code.reserve(kLength);
    code += position(p1);
    code += position(p2);
    code += position(date);
    code += position(place);
    code += position(memo);
    return code == QLatin1String(".....") ? QString() : code;
}

void RequireWritable(const QString& code, const QString& source, std::initializer_list<int> written)
{
    if (code.size() != kLength)
        throw ArbouError(-1, source,
                         QStringLiteral("Surety code must have five characters: '") + code +
                             QLatin1Char('\''));
    // The length check above guarantees a character at positions 0 to 4. Messages count from 1, so
    // index 2 is reported as "position 3".
    for (const int i : written)
        Windows1252::requireStorable(code.mid(i, 1), source,
                                     QStringLiteral("position ") + QString::number(i + 1) +
                                         QStringLiteral(" of the surety code '") + code + QLatin1Char('\''));
}

} // namespace SuretyCode
