// TTIME and TDIVTIME: the present time, calendar seconds and their parts.
//
// Calendar seconds count from 1 January 1970 as the C library's calendar
// clock gives them; their parts are in local time by the C library's time
// zone rules (the TZ variable and the system's zone). The running time
// comes from the framework's monotonic millisecond clock.
#pragma once

#include "kozsys1/core/types.h"

#include <cstdint>

// Broken-down local time. The day of the week and of the year are filled
// only by TTIME::GETDIVTIME and ignored by TTIME::GETTIME.
struct TDIVTIME : public TKOZLIBSTRUCT {
    TDIVTIME() = default;
    TDIVTIME(short hours_, short minutes_, short seconds_, short month_, short day_, short year_)
        : hours(hours_)
        , minutes(minutes_)
        , seconds(seconds_)
        , month(month_)
        , day(day_)
        , year(year_)
    {
    }

    std::int16_t hours { 0 }; // 0-23
    std::int16_t minutes { 0 }; // 0-59
    std::int16_t seconds { 0 }; // 0-59
    std::int16_t month { 0 }; // 1-12
    std::int16_t day { 0 }; // 1-31
    std::int16_t year { 0 }; // in full, such as 1993
    std::int16_t dayofweek { 0 }; // 0 = Sunday
    std::int16_t dayofyear { 0 }; // 1-366
};
static_assert(sizeof(TDIVTIME) == 16, "TDIVTIME is eight 16-bit fields");

class TTIME : public TKOZLIBCLASS {
public:
    TTIME() = default;

    long GETTIME() const;
    long GETTIME(TDIVTIME parts) const;
    void GETDIVTIME(long time, TDIVTIME *out) const;

    short GETHOURS() const;
    short GETMINUTES() const;
    short GETSECONDS() const;
    short GETYEAR() const;
    short GETMONTH() const;
    short GETDAY() const;
    short GETDAYOFWEEK() const;
    short GETDAYOFYEAR() const;

    long GETSYSTEMSECONDS() const;
    long GETSYSTEMTICKS() const;
};

namespace koz {

// Sixtieths of a second from milliseconds, in 32-bit arithmetic in which
// the product wraps, as the tick count has always been computed.
constexpr std::uint32_t ticks_from_milliseconds(std::uint32_t milliseconds) { return milliseconds * 3U / 50U; }

} // namespace koz
