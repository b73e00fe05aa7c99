/*
 * Parses EXIF-style "YYYY:MM:DD HH:MM:SS" shooting times into a ShotDate and prints them back.
 * parse reads the fields with small digit and literal scanners, then checks their ranges, and
 * throws EngineError on any mismatch. parse_or_unknown turns that failure into a ShotDate marked
 * unknown, whose texts are empty.
 */
#include "engine/record/shot_date.h"

#include "engine/base/engine_error.h"

namespace Function {

namespace {

bool leap(int y)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1..12; parse checks the month before it calls this.
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Reads min..max ASCII digits at `pos`.
bool digits(const QString& t, qsizetype& pos, int min, int max, int& out)
{
    int n = 0;
    out = 0;
    // Stops at max digits even if more follow, so the next literal test catches an overlong field,
    // e.g. "20231:" fails at the fifth character.
    while (n < max && pos < t.size() && t[pos] >= u'0' && t[pos] <= u'9') {
        out = out * 10 + (t[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    return n >= min;
}

bool literal(const QString& t, qsizetype& pos, QChar c)
{
    if (pos < t.size() && t[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

ShotDate ShotDate::parse(const QString& text)
{
    ShotDate d{};
    qsizetype p = 0;
    bool ok = digits(text, p, 4, 4, d.year) && literal(text, p, u':') && digits(text, p, 1, 2, d.month)
              && literal(text, p, u':') && digits(text, p, 1, 2, d.day);
    if (ok) {
        const qsizetype before = p;
        // At least one blank must separate date and time; several are accepted.
        while (p < text.size() && text[p].isSpace())
            ++p;
        ok = p > before;
    }
    ok = ok && digits(text, p, 1, 2, d.hour) && literal(text, p, u':') && digits(text, p, 1, 2, d.minute)
         && literal(text, p, u':') && digits(text, p, 1, 2, d.second) && p == text.size();
    // Short-circuiting keeps days_in from seeing a month outside 1..12; seconds up to 61 pass.
    ok = ok && d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= days_in(d.year, d.month)
         && d.hour <= 23 && d.minute <= 59 && d.second <= 61;
    if (!ok)
        throw EngineError(QStringLiteral("shooting time \"%1\" does not match YYYY:MM:DD HH:MM:SS").arg(text));
    return d;
}

ShotDate ShotDate::parse_or_unknown(const QString& text)
{
    try {
        return parse(text);
    } catch (const EngineError&) {
        ShotDate unknown{};
        unknown.known = false;
        return unknown;
    }
}

QString ShotDate::date_text() const
{
    if (!known)
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString ShotDate::date_time_text() const
{
    if (!known)
        return {};
    // Example: "2023:1:5 14:03:27" gives "2023-01-05" and "2023-01-05  14:03:27", with two spaces
    // between date and time.
    return date_text()
           + QStringLiteral("  %1:%2:%3")
                 .arg(hour, 2, 10, QLatin1Char('0'))
                 .arg(minute, 2, 10, QLatin1Char('0'))
                 .arg(second, 2, 10, QLatin1Char('0'));
}

} // namespace Function
