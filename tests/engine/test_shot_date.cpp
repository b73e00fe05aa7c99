/*
 * Checks ShotDate::parse on EXIF time texts. An accepted text yields a date and a date-time text,
 * each padded to two digits per field. A rejected one throws EngineError.
 */
#include "engine/base/engine_error.h"
#include "engine/record/shot_date.h"

#include <gtest/gtest.h>

using namespace Function;

// Single-digit fields are padded: "2023:1:5 8:03:07" gives "2023-01-05  08:03:07", the date and
// time joined by two spaces. Any run of blanks and tabs may separate date and time, leap days of
// 2024 and 2000 pass, and so does second 61.
TEST(ShotDate, AcceptedForms)
{
    struct Case {
        const char* in;
        const char* date;
        const char* date_time;
    };
    const Case cases[] = {
        {"2023:01:05 14:03:27", "2023-01-05", "2023-01-05  14:03:27"},
        {"2023:1:5 8:03:07", "2023-01-05", "2023-01-05  08:03:07"},
        {"2023:12:31 23:59:59", "2023-12-31", "2023-12-31  23:59:59"},
        {"2024:02:29 00:00:00", "2024-02-29", "2024-02-29  00:00:00"},
        {"2000:02:29 1:2:3", "2000-02-29", "2000-02-29  01:02:03"},
        {"2023:06:30 12:00:61", "2023-06-30", "2023-06-30  12:00:61"},
        {"2023:01:05 \t  14:03:27", "2023-01-05", "2023-01-05  14:03:27"},
    };
    for (const Case& c : cases) {
        const ShotDate d = ShotDate::parse(QString::fromUtf8(c.in));
        EXPECT_EQ(d.date_text(), QString::fromUtf8(c.date)) << c.in;
        EXPECT_EQ(d.date_time_text(), QString::fromUtf8(c.date_time)) << c.in;
    }
}

// Refused: empty text, stray blanks, a missing time or seconds, fractions, other separators, wrong
// digit counts, zero or out-of-range fields, and days the month lacks, 1900 included.
TEST(ShotDate, RejectedForms)
{
    const char* bad[] = {
        "", "None", "2023:02:30 10:00:00", "2023:01:05 14:03:27 ", " 2023:01:05 14:03:27",
        "2023:01:05", "2023:01:0514:03:27", "2023:13:01 10:00:00", "2023:00:10 10:00:00",
        "2023:01:00 10:00:00", "2023:01:05 24:00:00", "2023:01:05 10:60:00", "2023:01:05 10:00:62",
        "1900:02:29 10:00:00", "2023:04:31 10:00:00", "23:01:05 10:00:00", "20233:01:05 10:00:00",
        "2023:001:05 10:00:00", "2023-01-05 10:00:00", "2023:01:05 10:00", "2023:01:05T10:00:00",
        "2023:01:05 10:00:00.5",
    };
    for (const char* b : bad)
        EXPECT_THROW(ShotDate::parse(QString::fromUtf8(b)), EngineError) << b;
}
