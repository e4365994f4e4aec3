/*
 * Checks date values stored as day numbers, whose whole part counts days and whose fraction is the
 * time of day. Calendar dates are encoded and decoded, values before day zero normalized, and the
 * day of the year, the hundred-second count and the finished texts compared with expected results.
 * EncodeDateTime also supplies input for the text tests, so a fault in it shows up there too.
 * Exact texts are compared in the classic locale, and the current time against the C library's
 * clock.
 */
#include "core/time/DateTime.h"
#include "core/time/TimeTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {
constexpr double Second = 1.0 / 86400;
const std::locale& C = std::locale::classic();
}  // namespace

TEST(DateTime, day_numbers_count_from_30_december_1899)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is 2. Whole day numbers are exact in a double,
    // which allows EXPECT_EQ.
    const struct {
        int32_t year, month, day;
        double value;
    } cases[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2024, 2, 29, 45351},
        {1899, 12, 28, -2}, {1800, 1, 1, -36522},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EncodeDateTime(c.year, c.month, c.day), c.value);
        const TDateTimeParts parts = DecodeDateTime(c.value);
        EXPECT_EQ(parts.Year, c.year);
        EXPECT_EQ(parts.Month, c.month);
        EXPECT_EQ(parts.Day, c.day);
    }
}

TEST(DateTime, normalize_turns_days_before_1899_into_day_and_absolute_time)
{
    // -1.25 lies a day and a quarter before day 0, at 28 December 18:00. Normalized, the whole
    // part names that day, -2, and the fraction counts forward from its midnight, .75, giving
    // -2.75.
    const struct {
        double plain;
        double normalized;
    } cases[] = {{-1.25, -2.75}, {-0.25, -1.75}, {-1.0, -1.0}, {1.25, 1.25}, {0.0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        TDateTime value = c.plain;
        NormalizeDateTime(value);
        EXPECT_DOUBLE_EQ(value, c.normalized);
    }
    const TDateTimeParts parts = DecodeDateTime(-2.75);
    EXPECT_EQ(parts.Day, 28);
    EXPECT_EQ(parts.Hour, 18);
}

TEST(TimeTexts, day_of_year_and_hundred_second_periods)
{
    // 5 March 2024 is day 31 + 29 + 5 = 65, and 23:59:59 is second 86399, in period 863. -1.25
    // goes in without being normalized first.
    const struct {
        const char* name;
        TDateTime value;
        int32_t dayOfYear;
        int32_t periods;
    } cases[] = {
        {"midnight of 1 January", EncodeDateTime(2023, 1, 1), 1, 0},
        {"last second of a leap year", EncodeDateTime(2024, 12, 31, 23, 59, 59), 366, 863},
        {"31 December of a common year", EncodeDateTime(2023, 12, 31, 12), 365, 432},
        {"a period's first second", EncodeDateTime(2024, 3, 5, 0, 1, 40), 65, 1},
        {"a period's last millisecond", EncodeDateTime(2024, 3, 5, 0, 1, 39, 999), 65, 0},
        {"before 1899", -1.25, 362, 648},
        {"new year's eve before 1899", EncodeDateTime(1898, 12, 31, 18), 365, 648},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDayOfYear(c.value), c.dayOfYear);
        EXPECT_EQ(GetHundredSecondsOfDay(c.value), c.periods);
    }
}

TEST(TimeTexts, every_exact_period_boundary_counts_its_period)
{
    // Adding a fraction to a day number rounds in a double and can land just below the boundary,
    // where bare truncation would count one period too few.
    for (int32_t second = 0; second < 86400; second += 100)
        ASSERT_EQ(GetHundredSecondsOfDay(EncodeDateTime(2024, 7, 1) + second * Second),
                  second / 100);
}

TEST(TimeTexts, texts_in_the_c_locale)
{
    // 0.4 ms before midnight must read as the next day in both texts, or the date and time would
    // contradict each other.
    const struct {
        const char* name;
        TDateTime value;
        const char* date;
        const char* time;
    } cases[] = {
        {"afternoon", EncodeDateTime(2024, 3, 5, 14, 30, 15), "Tuesday 03/05/24 (65)",
         "14:30:15 (522)"},
        {"before 1899", -1.25, "Thursday 12/28/99 (362)", "18:00:00 (648)"},
        {"half a millisecond before midnight", EncodeDateTime(2024, 1, 1) - 0.0004 * Second,
         "Monday 01/01/24 (1)", "00:00:00 (0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDateText(c.value, C), c.date);
        EXPECT_EQ(GetTimeText(c.value, C), c.time);
    }
}

TEST(TimeTexts, date_time_text_joins_date_separator_and_time)
{
    const TDateTime value = EncodeDateTime(2024, 12, 31, 23, 59, 59);
    // The space after \x7F ends the hex escape; digits directly behind it would be taken into it.
    EXPECT_EQ(GetDateTimeText(" \x7F ", value, C), "Tuesday 12/31/24 (366) \x7F 23:59:59 (863)");
    // The user's locale decides the weekday and date wording, so only the counts and the separator
    // are checked.
    const std::string userText = GetDateTimeText(" \x7F ", value);
    EXPECT_NE(userText.find("(366) \x7F "), std::string::npos);
    EXPECT_EQ(userText.substr(userText.size() - 6), " (863)");
}

TEST(DateTime, current_date_time_is_the_local_clock)
{
    // Read before GetCurrentDateTime and in whole seconds, so the expected value cannot be later
    // than now.
    const std::time_t before = std::time(nullptr);
    const TDateTime now = GetCurrentDateTime();
    std::tm local{};
#ifdef _WIN32
    ASSERT_EQ(localtime_s(&local, &before), 0);
#else
    ASSERT_NE(localtime_r(&before, &local), nullptr);
#endif
    const TDateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1,
                                              local.tm_mday, local.tm_hour, local.tm_min,
                                              local.tm_sec);
    EXPECT_GE(now, expected);
    EXPECT_LT(now, expected + 5 * Second);
}
