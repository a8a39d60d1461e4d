/*
 * Parses typed text and builds the stored date from the parser's parts; the irregular form is made
 * first, so that a failure anywhere after it can return it.
 */
#include "tools/common/TextToDateValue.h"

#include "core/ArbouError.h"
#include "values/CArboDate.h"
#include "values/CDateParser.h"

QString TextToDateValue(CDateParser& parser, const QString& text)
{
    const QString irregular = QLatin1Char('0') + text;
    try {
        parser.Parse(text);
        if (!parser.IsRegular)
            return irregular;
        // Building a value reads no word of the locale.
        static const CArboDate dates(QLocale::c());
        // A dual year whose Year1 is 1699 is stored as 1700.
        const qint32 year = parser.IsDualYear ? parser.Year1 + 1 : parser.Year1;
        return dates.ArboValuePartial(QString::number(parser.DateType), year, parser.Month1, parser.Day1, 0, 0,
                                      0, parser.IsDualYear ? 1 : 0, 0);
    } catch (const std::exception&) {
        return irregular;
    }
}
