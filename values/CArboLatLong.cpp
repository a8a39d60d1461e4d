#include "values/CArboLatLong.h"

#include "core/ArbouError.h"
#include "core/CStrings.h"
#include "core/Module1.h"
#include "core/VbFormat.h"

#include <QStringList>
#include <cmath>

namespace
{
const QString kPicture = QStringLiteral("#0.0#######");
} // namespace

CArboLatLong::CArboLatLong(const QLocale& locale) : m_numbers(locale) {}

void CArboLatLong::Reset()
{
    Latitude = Longitude = 0;
    LatDegrees = LatMinutes = LatSeconds = 0;
    LongDegrees = LongMinutes = LongSeconds = 0;
    m_valid = false;
}

bool CArboLatLong::Parse(const QString& text)
{
    Reset();
    if (text.isEmpty() || text.startsWith(QLatin1String("--")))
        return false;
    if (text.startsWith(QLatin1Char('-')) && m_ignoreHyphen)
        return false;
    QString rest = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;

    try {
        if (rest.size() == 15 && !rest.contains(QLatin1Char('.'))) {
            // The latitude has two-digit degrees; a leading "0" gives it the
            // longitude's layout.
            ParseCompact(QLatin1Char('0') + rest, true, Latitude);
            ParseCompact(rest.mid(7, 8), false, Longitude);
        } else {
            if (!rest.contains(QLatin1Char('.')))
                return false;
            rest.remove(QLatin1Char('\\'));
            rest.replace(QLatin1Char(','), QLatin1Char(' '));
            rest.replace(QLatin1Char('~'), QLatin1Char(' '));
            rest = VbFormat::Trim(rest);
            rest.replace(QLatin1String("  "), QLatin1String(" "));
            QStringList parts(3);
            if (Module1::Strings().SplitRemainder(rest, parts, QStringLiteral(" "), 3) != 2)
                return false;
            Latitude = m_numbers.ParseDouble(parts[0]);
            SplitDegrees(Latitude, true);
            Longitude = m_numbers.ParseDouble(parts[1]);
            SplitDegrees(Longitude, false);
        }
    } catch (const ArbouError&) {
        m_valid = false;
        return false;
    }
    m_valid = true;
    return true;
}

void CArboLatLong::ParseCompact(const QString& text, bool isLatitude, double& value)
{
    qint32 degrees = VbFormat::CLng(text.mid(0, 3));
    const qint32 minutes = VbFormat::CLng(text.mid(3, 2));
    const qint32 seconds = VbFormat::CLng(text.mid(5, 2));
    value = (seconds / 60.0 + minutes) / 60.0 + degrees;
    const QString hemisphere = text.mid(7, 1);
    if (hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W")) {
        value = -value;
        degrees = -degrees;
    }
    (isLatitude ? LatDegrees : LongDegrees) = degrees;
    (isLatitude ? LatMinutes : LongMinutes) = minutes;
    (isLatitude ? LatSeconds : LongSeconds) = seconds;
}

void CArboLatLong::SplitDegrees(double value, bool isLatitude)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude <= 2147483647.0))
        RunTimeError::raise(RunTimeError::Overflow);
    const double wholeDegrees = std::trunc(magnitude);
    const double minutesPart = (magnitude - wholeDegrees) * 60;
    const double wholeMinutes = std::trunc(minutesPart);
    const double wholeSeconds = std::trunc((minutesPart - wholeMinutes) * 60);
    const qint32 degrees = static_cast<qint32>(wholeDegrees);
    (isLatitude ? LatDegrees : LongDegrees) = value < 0 ? -degrees : degrees;
    (isLatitude ? LatMinutes : LongMinutes) = static_cast<qint32>(wholeMinutes);
    (isLatitude ? LatSeconds : LongSeconds) = static_cast<qint32>(wholeSeconds);
}

QString CArboLatLong::LatitudeText() const
{
    return m_numbers.FormatDouble(Latitude, kPicture);
}

QString CArboLatLong::LongitudeText() const
{
    return m_numbers.FormatDouble(Longitude, kPicture);
}

QString CArboLatLong::MapPointText() const
{
    return QStringLiteral("{'y':") + LatitudeText() + QStringLiteral(",'x':") + LongitudeText() +
           QLatin1Char('}');
}
