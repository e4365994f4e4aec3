/*
 * Converts between calendar parts and a day count in a double, where day 0 is 30 December 1899 and
 * the fraction is the time of day. EncodeDateTime adds the time to the day, while DecodeDateTime
 * reads the fraction as a distance from the whole part. The two agree from day 0 on; an earlier
 * moment with a time of day has to pass NormalizeDateTime before it is decoded.
 */
#include "core/time/DateTime.h"

#include "core/math/FractionalPart.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {
constexpr int64_t MillisecondsPerDay = 86'400'000;
// 30 December 1899 on the calendar's own day count.
constexpr std::chrono::sys_days DayZero = std::chrono::sys_days(std::chrono::year(1899) / 12 / 30);
// 1 January 1970, where the system clock counts from.
constexpr int64_t UnixEpochDay = (std::chrono::sys_days() - DayZero).count();
// Far beyond any date the texts show, and within the years of the standard calendar (about
// 27,000 years each way); keeps the conversions to integers defined.
constexpr double DayLimit = 1e7;

// Only the day may overrun: 30 February 2023 counts as 2 March. The month must be 1 to 12.
int64_t DayNumber(int32_t year, int32_t month, int32_t day)
{
    // A day past the month's end counts on into the next months, as the calendar types do.
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    return (std::chrono::sys_days(date) - DayZero).count();
}

// The local time of day and date of a moment.
bool LocalTime(std::time_t moment, std::tm& local)
{
#ifdef _WIN32
    // The two platform calls take their arguments in opposite order and report success
    // differently.
    return localtime_s(&local, &moment) == 0;
#else
    return localtime_r(&moment, &local) != nullptr;
#endif
}
}  // namespace

TDateTime GetCurrentDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The remainder is negative before 1970; the added 1000 keeps the result within 0 to 999.
    const auto millisecond = static_cast<int32_t>(((sinceEpoch % 1000) + 1000) % 1000);
    std::tm local{};
    // Without a local time the moment is given in UTC, moved from the 1970 count to this one.
    if (!LocalTime(seconds, local))
        return static_cast<double>(sinceEpoch) / MillisecondsPerDay + UnixEpochDay;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, millisecond);
}

// Values with no negative fraction stay as they are. For the others floor finds the day: 28
// December 1899, 06:00 is encoded as -2 + 0.25 = -1.75, whose floor is -2.
void NormalizeDateTime(TDateTime& value)
{
    if (FractionalPart(value) < 0)
        value = std::floor(value) - PositiveFractionalPart(value);
}

TDateTime EncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour,
                         int32_t minute, int32_t second, int32_t millisecond)
{
    // Summed in 64-bit whole milliseconds, without range checks: hour 24 simply gives the next
    // day. 06:00 is 21,600,000, or 0.25 of a day.
    const int64_t time = ((int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(DayNumber(year, month, day)) +
           static_cast<double>(time) / MillisecondsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime normalized)
{
    // NaN and infinities become day 0, midnight.
    if (!std::isfinite(normalized))
        normalized = 0;
    normalized = std::fmax(-DayLimit, std::fmin(DayLimit, normalized));
    const double whole = std::trunc(normalized);
    auto day = static_cast<int64_t>(whole);
    // The fraction's sign is dropped, so -2.25 is day -2 at 06:00.
    auto time = std::llround(std::fabs(normalized - whole) * MillisecondsPerDay);
    // Rounding can reach a full 24 hours; that becomes midnight of the next day instead of hour
    // 24.
    if (time >= MillisecondsPerDay) {
        time -= MillisecondsPerDay;
        ++day;
    }

    const std::chrono::sys_days date = DayZero + std::chrono::days(day);
    const std::chrono::year_month_day calendar(date);
    TDateTimeParts parts;
    parts.Year = static_cast<int32_t>(calendar.year());
    parts.Month = static_cast<int32_t>(static_cast<unsigned>(calendar.month()));
    parts.Day = static_cast<int32_t>(static_cast<unsigned>(calendar.day()));
    parts.Hour = static_cast<int32_t>(time / 3'600'000);
    parts.Minute = static_cast<int32_t>(time / 60'000 % 60);
    parts.Second = static_cast<int32_t>(time / 1000 % 60);
    parts.Millisecond = static_cast<int32_t>(time % 1000);
    // Counts from Sunday as 0; day 0 was a Saturday, 6.
    parts.DayOfWeek = static_cast<int32_t>(std::chrono::weekday(date).c_encoding());
    // Counts from 1, so 1 January is day 1.
    parts.DayOfYear = static_cast<int32_t>((date - std::chrono::sys_days(calendar.year() / 1 / 1)).count() + 1);
    return parts;
}
