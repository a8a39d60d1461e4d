#pragma once

#include "core/CFloatNoLocale.h"

#include <QString>
#include <QtGlobal>

// The coordinates of a place's LatLong part, in decimal degrees and in
// degrees, minutes and seconds.
//
// The text has one of two forms:
// - compact, exactly 15 characters with no ".": "DDMMSSh" for the latitude
//   and "DDDMMSSh" for the longitude; "S" and "W" (upper case) make the value
//   negative ("453015N0752030W");
// - a decimal pair in USNumberText, separated by blanks, "," or "~" (a "\"
//   anywhere is ignored): "45.5, -75.25".
// A leading "--" excludes the value; a single leading "-" is an exclusion
// marker, never the latitude's minus sign.
class CArboLatLong
{
  public:
    // Negative south of the equator and west of the prime meridian.
    double Latitude = 0;
    double Longitude = 0;
    // Whole degrees carry the sign; minutes and seconds are never negative.
    qint32 LatDegrees = 0;
    qint32 LatMinutes = 0;
    qint32 LatSeconds = 0;
    qint32 LongDegrees = 0;
    qint32 LongMinutes = 0;
    qint32 LongSeconds = 0;

    // Numbers read and printed in USNumberText whatever `locale` uses.
    explicit CArboLatLong(const QLocale& locale = QLocale::system());

    // All eight values 0 and not valid; IgnoreHyphen stays.
    void Reset();
    // True when a value was read; never raises: unreadable text gives false.
    bool Parse(const QString& text);
    bool IsValid() const { return m_valid; }
    // One compact component "DDDMMSSh"; `value` gets the decimal degrees.
    void ParseCompact(const QString& text, bool isLatitude, double& value);
    // "#0.0#######": at least one digit each side of ".", at most eight after.
    QString LatitudeText() const;
    QString LongitudeText() const;
    // "{'y':<latitude>,'x':<longitude>}"
    QString MapPointText() const;
    // Sets the degree, minute and second fields from decimal degrees, each cut
    // toward zero.
    void SplitDegrees(double value, bool isLatitude);
    // With it set, a leading "-" makes the text count as no value.
    bool IgnoreHyphen() const { return m_ignoreHyphen; }
    void SetIgnoreHyphen(bool ignore) { m_ignoreHyphen = ignore; }

  private:
    bool m_valid = false;
    bool m_ignoreHyphen = false;
    CFloatNoLocale m_numbers;
};
