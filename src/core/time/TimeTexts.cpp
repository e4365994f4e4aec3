#include "core/time/TimeTexts.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace {
constexpr const char* LongDateFormat = "%A %x";
constexpr const char* LongTimeFormat = "%X";

// Both texts and both numbers read the same decoding, so that they never disagree about
// the day or the period around midnight and around a period's boundary.
TDateTimeParts Decode(TDateTime value)
{
    NormalizeDateTime(value);
    return DecodeDateTime(value);
}

std::string Format(const TDateTimeParts& parts, const char* format, const std::locale& locale)
{
    std::tm moment{};
    moment.tm_year = parts.Year - 1900;
#ifdef _WIN32
    // The Windows run-time formats no year before 1900 and gives an empty text. The calendar
    // repeats itself every 400 years, weekdays and two-digit years included.
    while (moment.tm_year < 0)
        moment.tm_year += 400;
#endif
    moment.tm_mon = parts.Month - 1;
    moment.tm_mday = parts.Day;
    moment.tm_hour = parts.Hour;
    moment.tm_min = parts.Minute;
    moment.tm_sec = parts.Second;
    moment.tm_wday = parts.DayOfWeek;
    moment.tm_yday = parts.DayOfYear - 1;
    moment.tm_isdst = -1;
    std::ostringstream text;
    text.imbue(locale);
    text << std::put_time(&moment, format);
    return text.str();
}

int32_t HundredSeconds(const TDateTimeParts& parts)
{
    return (parts.Hour * 3600 + parts.Minute * 60 + parts.Second) / 100;
}
}  // namespace

const std::locale& UserTimeLocale()
{
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

std::string GetDateText(TDateTime value, const std::locale& locale)
{
    const TDateTimeParts parts = Decode(value);
    return Format(parts, LongDateFormat, locale) + " (" + std::to_string(parts.DayOfYear) + ")";
}

std::string GetDateText(TDateTime value)
{
    return GetDateText(value, UserTimeLocale());
}

std::string GetTimeText(TDateTime value, const std::locale& locale)
{
    const TDateTimeParts parts = Decode(value);
    return Format(parts, LongTimeFormat, locale) + " (" + std::to_string(HundredSeconds(parts)) +
           ")";
}

std::string GetTimeText(TDateTime value)
{
    return GetTimeText(value, UserTimeLocale());
}

std::string GetDateTimeText(const std::string& separator, TDateTime value,
                            const std::locale& locale)
{
    return GetDateText(value, locale) + separator + GetTimeText(value, locale);
}

std::string GetDateTimeText(const std::string& separator, TDateTime value)
{
    return GetDateTimeText(separator, value, UserTimeLocale());
}

int32_t GetDayOfYear(TDateTime value)
{
    return Decode(value).DayOfYear;
}

int32_t GetHundredSecondsOfDay(TDateTime value)
{
    return HundredSeconds(Decode(value));
}
