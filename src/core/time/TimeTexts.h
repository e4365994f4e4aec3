#pragma once
// The texts that stamp an entry of the error log: the long date with the day of the year, and
// the long time with the number of 100-second periods since midnight.
//
// Long date and long time come from the user's locale (LC_TIME, else LANG): the full weekday
// name followed by the locale's date representation, and the locale's time representation.
// The standard library offers no locale's "long date" pattern, so the date is built from
// those two; where the user's locale cannot be loaded, the C locale's are used.

#include "core/time/DateTime.h"

#include <cstdint>
#include <locale>
#include <string>

// The long date, " (", the day of the year, ")".
std::string GetDateText(TDateTime value);
std::string GetDateText(TDateTime value, const std::locale& locale);

// The long time, " (", the whole 100-second periods since midnight, ")".
std::string GetTimeText(TDateTime value);
std::string GetTimeText(TDateTime value, const std::locale& locale);

// GetDateText, the separator, GetTimeText.
std::string GetDateTimeText(const std::string& separator, TDateTime value);
std::string GetDateTimeText(const std::string& separator, TDateTime value,
                            const std::locale& locale);

// 1 for 1 January, 365 or 366 for 31 December: the day of the year of the date the date text
// shows.
int32_t GetDayOfYear(TDateTime value);

// 0 at midnight, 863 in the last 100 seconds of the day: the period of the time the time
// text shows.
int32_t GetHundredSecondsOfDay(TDateTime value);

// The user's locale for dates and times, looked up once.
const std::locale& UserTimeLocale();
