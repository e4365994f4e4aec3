/*
 * Converts between calendar fields and a day count held in a double, whose whole part is the day
 * since 30 December 1899 and whose fraction is the time of day. Calendar arithmetic runs in
 * integers on days from 1970, shifted by a fixed offset. DecodeDateTime expects a normalized
 * value, while EncodeDateTime returns a plain sum, so a result before day 0 must pass through
 * NormalizeDateTime in between.
 */
#include "core/time/DateTime.h"

#include "core/math/FractionalPart.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {
constexpr int64_t MillisecondsPerDay = 86'400'000;
// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t UnixEpochDay = 25'569;
// Far beyond any calendar the texts can show; keeps the conversions to integers defined.
constexpr double DayLimit = 1e8;

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Rounds down where C++ division rounds toward zero: -1 by 400 gives -1, not 0, which keeps
    // the remainder within the era from going negative.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 1 January 1970 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // January and February count to the year before, so years start in March and a leap day falls
    // at the end.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // Days before each month, counted from March: March gives 2 / 5 = 0, April 155 / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day)
{
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // The corrections take out leap days before dividing. On the era's last day, 146096, they give
    // 145999 / 365 = 399, where a plain division would give 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2));
}

int64_t DayNumber(int64_t year, int64_t month, int64_t day)
{
    return DaysFromCivil(year, month, day) + UnixEpochDay;
}
}  // namespace

TDateTime GetCurrentDateTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The second remainder keeps the result within 0 to 999 for a clock before 1970 too.
    const auto millisecond = static_cast<int32_t>(((sinceEpoch % 1000) + 1000) % 1000);
    // The program has one thread, so the shared result of localtime is safe here.
    const std::tm* local = std::localtime(&seconds);
    // Without a local time the result is in the clock's own time, with no zone offset.
    if (!local)
        return static_cast<double>(sinceEpoch) / MillisecondsPerDay + UnixEpochDay;
    return EncodeDateTime(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                          local->tm_hour, local->tm_min, local->tm_sec, millisecond);
}

void NormalizeDateTime(TDateTime& value)
{
    if (FractionalPart(value) < 0)
        value = std::floor(value) - PositiveFractionalPart(value);
}

TDateTime EncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour,
                         int32_t minute, int32_t second, int32_t millisecond)
{
    // Widened to 64 bits before multiplying. Fields are not checked: hour 24 simply carries into
    // the next day.
    const int64_t time = ((int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(DayNumber(year, month, day)) +
           static_cast<double>(time) / MillisecondsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime normalized)
{
    if (!std::isfinite(normalized))
        normalized = 0;
    normalized = std::fmax(-DayLimit, std::fmin(DayLimit, normalized));
    // The fraction counts forward from the day even below zero: -2.75 is day -2 at 18:00.
    const double whole = std::trunc(normalized);
    auto day = static_cast<int64_t>(whole);
    auto time = std::llround(std::fabs(normalized - whole) * MillisecondsPerDay);
    // Rounding can reach a full day just before midnight; it is carried over so that the hour
    // never becomes 24.
    if (time >= MillisecondsPerDay) {
        time -= MillisecondsPerDay;
        ++day;
    }

    TDateTimeParts parts;
    CivilFromDays(day - UnixEpochDay, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int32_t>(time / 3'600'000);
    parts.Minute = static_cast<int32_t>(time / 60'000 % 60);
    parts.Second = static_cast<int32_t>(time / 1000 % 60);
    parts.Millisecond = static_cast<int32_t>(time % 1000);
    // 30 December 1899 was a Saturday.
    parts.DayOfWeek = static_cast<int32_t>(((day + 6) % 7 + 7) % 7);
    parts.DayOfYear = static_cast<int32_t>(day - DayNumber(parts.Year, 1, 1) + 1);
    return parts;
}
