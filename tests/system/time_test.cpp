/*
 * Checks the conversion between calendar seconds and date parts, the parts of the present time,
 * and the conversion of milliseconds to ticks. The calendar tests share a fixture that saves TZ,
 * lets the body choose a zone and restores the old one afterwards. Each of those bodies calls
 * zone() before it converts anything, because the expected seconds depend on the zone of the
 * process.
 */
#include <kozsys2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs the test body in a fixed time zone and puts the old one back.
class Time : public testing::Test {
protected:
    void SetUp() override
    {
        // getenv points into the environment, which setenv may overwrite, so the value is copied
        // into m_zone before the test changes it.
        const char *old = std::getenv("TZ");
        m_had_zone = old != nullptr;
        if (m_had_zone)
            m_zone = old;
    }
    void TearDown() override
    {
        // An unset TZ and an empty one are different states, so the flag and not the string
        // decides between restoring and removing.
        if (m_had_zone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void zone(const char *tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    bool m_had_zone { false };
    std::string m_zone;
};

TEST_F(Time, CalendarSecondsOfLocalParts)
{
    TTIME time;
    zone("UTC0");
    EXPECT_EQ(time.GETTIME(TDIVTIME(0, 0, 0, 1, 1, 1993)), 725846400L);
    zone("EST5EDT,M3.2.0,M11.1.0");
    // Midnight five hours behind UTC is 05:00 UTC, hence the added 5 * 3600; in July the offset is
    // four hours.
    EXPECT_EQ(time.GETTIME(TDIVTIME(0, 0, 0, 1, 1, 1993)), 725846400L + 5 * 3600) << "local midnight";
    EXPECT_EQ(time.GETTIME(TDIVTIME(12, 0, 0, 7, 1, 2000)), 962452800L + 4 * 3600) << "summer time by the platform's rule";
    EXPECT_EQ(time.GETTIME(TDIVTIME(0, 0, 0, 13, 1, 1992)), time.GETTIME(TDIVTIME(0, 0, 0, 1, 1, 1993))) << "month 13 normalises";
}

TEST_F(Time, PartsOfCalendarSeconds)
{
    TTIME time;
    zone("UTC0");
    TDIVTIME parts;
    time.GETDIVTIME(1609459199L, &parts); // 31 December 2020 23:59:59
    EXPECT_EQ(parts.year, 2020);
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 31);
    EXPECT_EQ(parts.hours, 23);
    EXPECT_EQ(parts.minutes, 59);
    EXPECT_EQ(parts.seconds, 59);
    // Weekdays count from Sunday as 0, so this Thursday is 4, while days of the year count from 1.
    EXPECT_EQ(parts.dayofweek, 4);
    EXPECT_EQ(parts.dayofyear, 366) << "a leap year";
    EXPECT_EQ(time.GETTIME(parts), 1609459199L) << "a round trip";
    time.GETDIVTIME(0, nullptr);

    TDIVTIME zero;
    EXPECT_EQ(zero.hours + zero.minutes + zero.seconds + zero.month + zero.day + zero.year, 0);
}

TEST_F(Time, PresentTimeAndItsParts)
{
    TTIME time;
    zone("UTC0");
    long before = static_cast<long>(std::time(nullptr));
    long now = time.GETTIME();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
    TDIVTIME parts;
    time.GETDIVTIME(now, &parts);
    EXPECT_EQ(time.GETYEAR(), parts.year);
    EXPECT_EQ(time.GETMONTH(), parts.month);
    EXPECT_GE(time.GETDAYOFYEAR(), 1);
    EXPECT_LE(time.GETDAYOFWEEK(), 6);
    EXPECT_LE(time.GETHOURS(), 23);
    EXPECT_LE(time.GETMINUTES(), 59);
    EXPECT_LE(time.GETSECONDS(), 60);
    EXPECT_GE(time.GETDAY(), 1);
}

TEST(SystemTime, TicksInWrappingArithmetic)
{
    EXPECT_EQ(koz::ticks_from_milliseconds(1000), 60U);
    // The values fit ms * 3 / 50 in 32-bit unsigned arithmetic: 1431655765 * 3 is 4294967295, the
    // largest value, and one millisecond more wraps the product to 2, which divides to 0.
    EXPECT_EQ(koz::ticks_from_milliseconds(1431655765U), 85899345U) << "the last value before the product wraps";
    EXPECT_EQ(koz::ticks_from_milliseconds(1431655766U), 0U) << "after about 16.6 days it starts again";
    TTIME time;
    long seconds = time.GETSYSTEMSECONDS();
    long ticks = time.GETSYSTEMTICKS();
    EXPECT_GE(seconds, 0);
    EXPECT_GE(ticks, 0);
}

} // namespace
