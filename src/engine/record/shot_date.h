#pragma once

#include <QString>

namespace Function {

// A shooting time as EXIF writes it: "2023:01:05 14:03:27".
struct ShotDate {
    int year, month, day, hour, minute, second;
    bool known = true; // false: no time to print, its texts are empty

    // Accepts a four-digit year, the other fields with one or two digits,
    // one or more white-space characters between date and time and nothing
    // after the seconds; the day must exist in its month; seconds run to 61
    // (leap seconds). Throws EngineError otherwise.
    static ShotDate parse(const QString& text);
    // The same, or a date that is not known when `text` does not parse.
    static ShotDate parse_or_unknown(const QString& text);

    QString date_text() const;      // 2023-01-05
    QString date_time_text() const; // 2023-01-05  14:03:27
};

} // namespace Function
