#pragma once
// Date-time values: days since 30 December 1899, 00:00, the fraction being the time of day.
//
// A value is a plain count of days, a continuous time line also before 1899 (-1.25 is
// 28 December 1899, 18:00). The date-time form the game was designed around differs before
// 1899: its integer part is the day and the absolute value of its fraction the time of day
// (the same moment is -2.75 there). NormalizeDateTime turns the first into the second, and
// DecodeDateTime reads the second.

#include <cstdint>

using TDateTime = double;

struct TDateTimeParts {
    int32_t Year = 1899;
    int32_t Month = 12;       // 1 to 12
    int32_t Day = 30;         // 1 to 31
    int32_t Hour = 0;         // 0 to 23
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
    int32_t DayOfWeek = 6;    // 0 Sunday to 6 Saturday
    int32_t DayOfYear = 364;  // 1 to 366
};

// The current local date and time, to the millisecond.
TDateTime GetCurrentDateTime();

// If the signed fraction of the value is negative, the value becomes its floor minus (that
// fraction plus 1); otherwise it stays.
void NormalizeDateTime(TDateTime& value);

// The plain day count of a local date and time (proleptic Gregorian calendar).
TDateTime EncodeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour = 0,
                         int32_t minute = 0, int32_t second = 0, int32_t millisecond = 0);

// Decodes a value of the normalized form. The time is rounded to the millisecond; a time that
// rounds up to midnight belongs to the next day.
TDateTimeParts DecodeDateTime(TDateTime normalized);
