#include "core/CTimeConversion.h"

namespace
{
constexpr qint64 kFileTimeTicksPerMillisecond = 10000;

QDateTime fileTimeEpoch()
{
    return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
}

QDate dateOf(const CTimeConversion::SystemTime& st)
{
    return QDate(st.wYear, st.wMonth, st.wDay);
}

QTime timeOf(const CTimeConversion::SystemTime& st)
{
    return QTime(st.wHour, st.wMinute, st.wSecond);
}
} // namespace

CTimeConversion::CTimeConversion() : m_zone(QTimeZone::systemTimeZone()) {}

CTimeConversion::CTimeConversion(const QTimeZone& localZone) : m_zone(localZone) {}

void CTimeConversion::DateToSystemTime(const QDateTime& date, SystemTime& systemTime) const
{
    const QDate d = date.date();
    const QTime t = date.time();
    systemTime.wYear = static_cast<quint16>(d.year());
    systemTime.wMonth = static_cast<quint16>(d.month());
    systemTime.wDay = static_cast<quint16>(d.day());
    systemTime.wHour = static_cast<quint16>(t.hour());
    systemTime.wMinute = static_cast<quint16>(t.minute());
    systemTime.wSecond = static_cast<quint16>(t.second());
    systemTime.wMilliseconds = 0;
}

QDateTime CTimeConversion::SystemTimeToDate(const SystemTime& systemTime) const
{
    return QDateTime(dateOf(systemTime), timeOf(systemTime), m_zone);
}

void CTimeConversion::DateToUtcFileTime(const QDateTime& localDate, FileTime& fileTime) const
{
    SystemTime st;
    DateToSystemTime(localDate, st);
    const qint64 ms = fileTimeEpoch().msecsTo(SystemTimeToDate(st).toUTC());
    // A file time cannot hold a moment before its epoch; the system's
    // conversion fails then and leaves the output alone.
    if (ms < 0)
        return;
    fileTime = static_cast<FileTime>(ms) * kFileTimeTicksPerMillisecond;
}

QDateTime CTimeConversion::LocalTimeToUtc(const QDateTime& InputDate) const
{
    SystemTime st;
    DateToSystemTime(InputDate, st);
    const QDateTime utc = SystemTimeToDate(st).toUTC();
    return QDateTime(utc.date(), utc.time(), Qt::UTC);
}

QDateTime CTimeConversion::UtcToLocalTime(const QDateTime& InputDate) const
{
    SystemTime st;
    DateToSystemTime(InputDate, st);
    const QDateTime local = QDateTime(dateOf(st), timeOf(st), Qt::UTC).toTimeZone(m_zone);
    return QDateTime(local.date(), local.time(), m_zone);
}
