// The game of the day: one number a day for every player, made from the date alone.
#include "recording/recording.h"

static bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

static int DaysInMonth(int year, int month) {
    static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : days[month];
}

bool RealDay(int32_t day) {
    const int year = day / 10000, month = day / 100 % 100, date = day % 100;
    return year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && date >= 1 &&
           date <= DaysInMonth(year, month);
}

// Days since 1 January 1970 in the proleptic Gregorian calendar.
static int64_t DaysSinceEpoch(int year, int month, int day) {
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Neighbouring days get unrelated numbers: the day is mixed before it is reduced.
uint32_t DailySeed(int year, int month, int day) {
    uint64_t x = static_cast<uint64_t>(DaysSinceEpoch(year, month, day)) + 0x5A4E54454C2D4A52ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<uint32_t>(x % gameNumberLimit);
}
