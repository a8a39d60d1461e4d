#include "core/CTimeConversion.h"

#include <gtest/gtest.h>

namespace
{
QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
} // namespace

TEST(CTimeConversion, SystemTimeRoundTripLeavesDayOfWeekAndDropsMilliseconds)
{
    const CTimeConversion conv(QTimeZone::utc());
    CTimeConversion::SystemTime st;
    st.wDayOfWeek = 6;
    st.wMilliseconds = 999;
    conv.DateToSystemTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 800)), st);
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 4);
    EXPECT_EQ(st.wHour, 5);
    EXPECT_EQ(st.wMinute, 6);
    EXPECT_EQ(st.wSecond, 7);
    EXPECT_EQ(st.wMilliseconds, 0);
    EXPECT_EQ(st.wDayOfWeek, 6);

    st.wMilliseconds = 500;
    const QDateTime back = conv.SystemTimeToDate(st);
    EXPECT_EQ(back.date(), QDate(2021, 3, 4));
    EXPECT_EQ(back.time(), QTime(5, 6, 7));
}

TEST(CTimeConversion, OffsetIsTheOneInForceAtTheConvertedDate)
{
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid())
        GTEST_SKIP() << "no time-zone database";
    const CTimeConversion conv(berlin);
    struct Case {
        QDateTime local;
        QDateTime utc;
    };
    const Case cases[] = {
        {at(2023, 1, 15, 12, 0, 0), at(2023, 1, 15, 11, 0, 0)},  // winter: +1
        {at(2023, 7, 15, 12, 0, 0), at(2023, 7, 15, 10, 0, 0)},  // summer: +2
        {at(2023, 1, 1, 0, 30, 0), at(2022, 12, 31, 23, 30, 0)}, // across the year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.toString(Qt::ISODate).toStdString());
        const QDateTime utc = conv.LocalTimeToUtc(c.local);
        EXPECT_EQ(utc.date(), c.utc.date());
        EXPECT_EQ(utc.time(), c.utc.time());
        EXPECT_EQ(utc.timeSpec(), Qt::UTC);
        const QDateTime local = conv.UtcToLocalTime(c.utc);
        EXPECT_EQ(local.date(), c.local.date());
        EXPECT_EQ(local.time(), c.local.time());
    }
}

TEST(CTimeConversion, InputTimeSpecIsIgnored)
{
    const CTimeConversion conv(QTimeZone(3600));
    const QDateTime taggedUtc(QDate(2020, 6, 1), QTime(12, 0), Qt::UTC);
    const QDateTime utc = conv.LocalTimeToUtc(taggedUtc);
    EXPECT_EQ(utc.time(), QTime(11, 0));
}

TEST(CTimeConversion, UtcFileTimeCountsFrom1601)
{
    const CTimeConversion conv(QTimeZone(3600));
    CTimeConversion::FileTime ft = 0;
    conv.DateToUtcFileTime(at(1601, 1, 1, 1, 0, 1), ft);
    EXPECT_EQ(ft, 10000000ULL);
    // The Unix epoch in file time, as the system documents it.
    conv.DateToUtcFileTime(at(1970, 1, 1, 1, 0, 0), ft);
    EXPECT_EQ(ft, 116444736000000000ULL);

    ft = 42;
    conv.DateToUtcFileTime(at(1500, 1, 1, 0, 0, 0), ft);
    EXPECT_EQ(ft, 42ULL);
}
