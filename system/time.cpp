/*
 * Converts between calendar seconds and local date and time fields, and reports running time from
 * a separate millisecond clock. The single-field getters go through now and parts_of, which also
 * serves GETDIVTIME; GETTIME with parts goes the other way. Calendar values pass through 32 bits
 * in both directions.
 */
#include "system/time.h"

#include "kozsys1/platform/clock.h"

#include <ctime>

namespace {

TDIVTIME parts_of(std::int32_t time)
{
    TDIVTIME out;
    std::time_t value = time;
    std::tm local {};
    // If the conversion fails the fields stay 0, including month and day, which no real date has.
    if (localtime_r(&value, &local) == nullptr)
        return out;
    out.hours = static_cast<std::int16_t>(local.tm_hour);
    out.minutes = static_cast<std::int16_t>(local.tm_min);
    out.seconds = static_cast<std::int16_t>(local.tm_sec);
    // The C library counts months and days of the year from 0 and years from 1900, so 93 becomes
    // 1993.
    out.month = static_cast<std::int16_t>(local.tm_mon + 1);
    out.day = static_cast<std::int16_t>(local.tm_mday);
    out.year = static_cast<std::int16_t>(local.tm_year + 1900);
    out.dayofweek = static_cast<std::int16_t>(local.tm_wday);
    out.dayofyear = static_cast<std::int16_t>(local.tm_yday + 1);
    return out;
}

TDIVTIME now() { return parts_of(static_cast<std::int32_t>(std::time(nullptr))); }

} // namespace

long TTIME::GETTIME() const { return static_cast<std::int32_t>(std::time(nullptr)); }

long TTIME::GETTIME(TDIVTIME parts) const
{
    std::tm local {};
    local.tm_hour = parts.hours;
    local.tm_min = parts.minutes;
    local.tm_sec = parts.seconds;
    local.tm_mon = parts.month - 1;
    local.tm_mday = parts.day;
    local.tm_year = parts.year - 1900;
    // A negative value makes mktime work out whether daylight saving time applies.
    local.tm_isdst = -1;
    // mktime carries fields that are out of range: month 13 of 1993 is January 1994.
    return static_cast<std::int32_t>(std::mktime(&local));
}

void TTIME::GETDIVTIME(long time, TDIVTIME *out) const
{
    if (out != nullptr)
        *out = parts_of(static_cast<std::int32_t>(time));
}

// Each getter reads the clock anew, so two calls can fall on either side of a change. For matching
// fields, pass one GETTIME result to GETDIVTIME.
short TTIME::GETHOURS() const { return now().hours; }
short TTIME::GETMINUTES() const { return now().minutes; }
short TTIME::GETSECONDS() const { return now().seconds; }
short TTIME::GETYEAR() const { return now().year; }
short TTIME::GETMONTH() const { return now().month; }
short TTIME::GETDAY() const { return now().day; }
short TTIME::GETDAYOFWEEK() const { return now().dayofweek; }
short TTIME::GETDAYOFYEAR() const { return now().dayofyear; }

long TTIME::GETSYSTEMSECONDS() const { return static_cast<long>(koz::milliseconds_since_start() / 1000U); }

long TTIME::GETSYSTEMTICKS() const { return static_cast<long>(koz::ticks_from_milliseconds(koz::milliseconds_since_start())); }
