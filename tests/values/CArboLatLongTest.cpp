// Place coordinates: compact and decimal LatLong texts, printed locale-free.
#include "values/CArboLatLong.h"

#include <gtest/gtest.h>

namespace
{

struct Read {
    const char* text;
    double latitude, longitude;
    qint32 latD, latM, latS, longD, longM, longS;
};

void expectRead(CArboLatLong& place, const Read& c)
{
    ASSERT_TRUE(place.Parse(c.text)) << c.text;
    EXPECT_TRUE(place.IsValid());
    EXPECT_NEAR(place.Latitude, c.latitude, 1e-9) << c.text;
    EXPECT_NEAR(place.Longitude, c.longitude, 1e-9) << c.text;
    EXPECT_EQ(place.LatDegrees, c.latD) << c.text;
    EXPECT_EQ(place.LatMinutes, c.latM) << c.text;
    EXPECT_EQ(place.LatSeconds, c.latS) << c.text;
    EXPECT_EQ(place.LongDegrees, c.longD) << c.text;
    EXPECT_EQ(place.LongMinutes, c.longM) << c.text;
    EXPECT_EQ(place.LongSeconds, c.longS) << c.text;
}

} // namespace

TEST(CArboLatLong, ReadsBothForms)
{
    const double lat = 45 + 30 / 60.0 + 15 / 3600.0;
    const double lon = 75 + 20 / 60.0 + 30 / 3600.0;
    const Read cases[] = {
        {"453015N0752030W", lat, -lon, 45, 30, 15, -75, 20, 30},
        {"-453015S0752030E", -lat, lon, -45, 30, 15, 75, 20, 30}, // "-" marks a hidden value
        {"453015s0752030w", lat, lon, 45, 30, 15, 75, 20, 30},    // only capitals turn the sign
        {"45.5, -75.25", 45.5, -75.25, 45, 30, 0, -75, 15, 0},
        {"45.5~-75.25", 45.5, -75.25, 45, 30, 0, -75, 15, 0},
        {"45.5\\ -75.25", 45.5, -75.25, 45, 30, 0, -75, 15, 0},
        {"-45.5 75.25", 45.5, 75.25, 45, 30, 0, 75, 15, 0}, // never a minus sign
        {"40.7128 -74.006", 40.7128, -74.006, 40, 42, 46, -74, 0, 21},
        {"95.5 0.1", 95.5, 0.1, 95, 30, 0, 0, 6, 0}, // no range is tested
    };
    // Locale-free whatever the user's separators are.
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        CArboLatLong place(locale);
        for (const Read& c : cases)
            expectRead(place, c);
    }
}

TEST(CArboLatLong, UnreadableTextIsNoValue)
{
    CArboLatLong place;
    for (const char* text : {"", "--453015N0752030W", "45.5 -75.25 10", "45.5", "45 -75", "45.5   -75.25",
                             "4530XXN0752030W", "453015Nnan2030W", "abc.def 1.0", "1e300 1.5"}) {
        EXPECT_FALSE(place.Parse(text)) << text;
        EXPECT_FALSE(place.IsValid()) << text;
    }
    place.SetIgnoreHyphen(true);
    EXPECT_FALSE(place.Parse("-453015S0752030E"));
    EXPECT_TRUE(place.Parse("453015S0752030E"));
    EXPECT_TRUE(place.IgnoreHyphen());
}

TEST(CArboLatLong, PrintsLocaleFree)
{
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France)}) {
        CArboLatLong place(locale);
        place.Latitude = 45.5;
        place.Longitude = -75.25;
        EXPECT_EQ(place.LatitudeText(), "45.5");
        EXPECT_EQ(place.MapPointText(), "{'y':45.5,'x':-75.25}");
        place.Latitude = 45;
        EXPECT_EQ(place.LatitudeText(), "45.0");
        place.Latitude = 1.0 / 3;
        EXPECT_EQ(place.LatitudeText(), "0.33333333");
        place.Reset();
        EXPECT_EQ(place.Latitude, 0);
        EXPECT_FALSE(place.IsValid());
    }
}
