#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <QtGlobal>

// Converts date-time values between local time and UTC by way of the
// system-time and file-time forms of the Windows API.
//
// A date-time value is read by its date and time of day only (to the second);
// its time zone is ignored on input. Results carry Qt::UTC when they are UTC
// and local time (of the converter's zone) otherwise.
//
// The offset applied is the one the zone has at the converted date (with its
// daylight-saving rule then), not the one in force at the moment of the call.
class CTimeConversion
{
  public:
    // The platform's SYSTEMTIME: eight 16-bit fields in this order.
    struct SystemTime {
        quint16 wYear = 0;
        quint16 wMonth = 0;
        quint16 wDayOfWeek = 0;
        quint16 wDay = 0;
        quint16 wHour = 0;
        quint16 wMinute = 0;
        quint16 wSecond = 0;
        quint16 wMilliseconds = 0;
    };
    // The platform's FILETIME: 100-nanosecond intervals since 1 January 1601 (UTC).
    using FileTime = quint64;

    // Local time is the system's zone unless a zone is given (tests pin one).
    CTimeConversion();
    explicit CTimeConversion(const QTimeZone& localZone);

    // Year, month, day, hour, minute and second from the date-time,
    // milliseconds 0; the day of week is left as it was.
    void DateToSystemTime(const QDateTime& date, SystemTime& systemTime) const;
    // The date and time of day of the fields; milliseconds and day of week ignored.
    QDateTime SystemTimeToDate(const SystemTime& systemTime) const;
    // The local date-time as a UTC file time; left unchanged for a moment
    // before 1601, which a file time cannot hold.
    void DateToUtcFileTime(const QDateTime& localDate, FileTime& fileTime) const;
    QDateTime LocalTimeToUtc(const QDateTime& InputDate) const;
    QDateTime UtcToLocalTime(const QDateTime& InputDate) const;

  private:
    QTimeZone m_zone;
};
