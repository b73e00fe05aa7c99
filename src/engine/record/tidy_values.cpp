/*
 * Turns EXIF tag texts into the forms cameras show. Each tidy_ function reads its text as a number
 * through value_of, refuses values outside its range, and rounds with short_decimal, adding a sign
 * through signed_text for the exposure bias. holds_no_value flags numbers that stand for no value,
 * fact by fact. tidy_record walks a table of facts: it blanks missing or placeholder tags,
 * replaces values that a tidy function accepts and keeps the rest as read. Last, it blanks the
 * shooting time when that tag is missing or does not parse.
 */
#include "engine/record/tidy_values.h"

#include "engine/record/number_text.h"
#include "engine/record/shot_date.h"

#include <QRegularExpression>

#include <cmath>

namespace Function {

namespace {

// The value of an integer, a ratio or a plain decimal ("4.2", as a float
// tag prints); nullopt for anything else, infinities included.
std::optional<double> value_of(QStringView printable)
{
    if (const std::optional<ParsedNumber> n = parse_number(printable)) {
        // An integer is read whole and a ratio through its quotient; a zero denominator can give
        // an infinity, refused below.
        const double v = n->is_integer ? n->integer.toDouble() : n->quotient;
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    // Digits on both sides of a single point with an optional leading minus: "4.", ".5", "+4.2"
    // and "1e3" give nullopt.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    if (!decimal.match(printable).hasMatch())
        return std::nullopt;
    const double v = printable.toDouble();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// `v` with at most `decimals` decimals, trailing zeros and a lone "-" of a
// value that rounds to zero dropped.
QString short_decimal(double v, int decimals)
{
    // 10.8125 at one decimal prints "10.8"; 2.0 prints "2.0", trimmed to "2".
    QString text = QString::number(v, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        // Only after a point, so "100" keeps its zeros.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // -0.04 at one decimal prints "-0.0", which the trimming leaves as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString signed_text(double v, const QString& magnitude)
{
    // Zero takes "+".
    return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + magnitude;
}

} // namespace

std::optional<QString> tidy_focal_length(QStringView printable)
{
    const std::optional<double> v = value_of(printable);
    if (!v || *v < 0)
        return std::nullopt;
    // "173/16" is 10.8125, printed "10.8".
    return short_decimal(*v, 1);
}

std::optional<QString> tidy_exposure_bias(QStringView printable)
{
    const std::optional<double> v = value_of(printable);
    if (!v)
        return std::nullopt;
    const double size = std::fabs(*v);
    // Near zero gets no sign at all.
    if (size < 0.05)
        return QStringLiteral("0");
    // Cameras store thirds as -0.67 or -67/100 as often as -2/3.
    for (const int parts : {1, 2, 3}) {
        // -0.67: one part is 0.33 off 1, two parts 0.34 off 1, three parts 2.01 is within 0.02 of
        // 2, so "-2/3". 1.5 matches two parts but is not below 1, so it breaks to "+1.5".
        const double steps = size * parts;
        const double whole = std::round(steps);
        if (std::fabs(steps - whole) > 0.02)
            continue;
        if (parts == 1)
            return signed_text(*v, QString::number(qint64(whole)));
        if (size < 1)
            return signed_text(*v, QStringLiteral("%1/%2").arg(qint64(whole)).arg(parts));
        break;
    }
    return signed_text(*v, short_decimal(size, 1));
}

std::optional<QString> tidy_aperture(QStringView printable)
{
    const std::optional<double> v = value_of(printable);
    if (!v || *v <= 0)
        return std::nullopt;
    // 0.95 keeps "0.95"; 2.8 gives "2.8".
    return short_decimal(*v, *v < 1 ? 2 : 1);
}

std::optional<QString> tidy_exposure_time(QStringView printable)
{
    const std::optional<double> v = value_of(printable);
    if (!v || *v <= 0)
        return std::nullopt;
    // "13/10" is 1.3, printed "1.3".
    if (*v >= 1)
        return short_decimal(*v, 1);
    static const QRegularExpression unit_fraction(QStringLiteral("^1/[1-9][0-9]*$"));
    // A text such as "1/250" is kept exactly as given.
    if (unit_fraction.match(printable).hasMatch())
        return printable.toString();
    // Cameras mark speeds from 1/3 s on as whole fractions (3/10 s is their
    // 1/3); slower ones keep a tenth (2/5 s is 1/2.5, 4/5 s is 1/1.3).
    const double per_second = 1 / *v;
    // 3/10 s gives 3.33 per second, rounded to "1/3"; 2/5 s gives 2.5, so "1/2.5".
    if (per_second >= 3)
        return QStringLiteral("1/%1").arg(qint64(std::llround(per_second)));
    const double tenths = std::round(per_second * 10) / 10;
    // 0.98 s gives 1.02 per second, a tenth of 1.0, so "1"; 4/5 s gives 1.25, rounded to 1.3.
    return tenths <= 1 ? QStringLiteral("1") : QStringLiteral("1/") + short_decimal(tenths, 1);
}

bool holds_no_value(const QString& key_text, QStringView printable)
{
    const std::optional<double> v = value_of(printable);
    if (!v)
        return false;
    // No lens opens wider than about f/0.7: f/0.2 is a placeholder.
    if (key_text == key::aperture)
        return *v < 0.5;
    // Zero or negative; other facts are never placeholders.
    if (key_text == key::exposure || key_text == key::iso || key_text == key::focal)
        return *v <= 0;
    return false;
}

PhotoRecord tidy_record(const PhotoRecord& plain, const QHash<QString, QString>& tags)
{
    // tidy is nullptr where the value is kept as read.
    struct Field {
        const QString& key;
        const char* tag;
        std::optional<QString> (*tidy)(QStringView);
    };
    const Field fields[] = {
        {key::make, "Image Make", nullptr},
        {key::model, "Image Model", nullptr},
        {key::lens, "EXIF LensModel", nullptr},
        {key::aperture, "EXIF FNumber", tidy_aperture},
        {key::exposure, "EXIF ExposureTime", tidy_exposure_time},
        {key::iso, "EXIF ISOSpeedRatings", nullptr},
        {key::focal, "EXIF FocalLength", tidy_focal_length},
        {key::bias, "EXIF ExposureBiasValue", tidy_exposure_bias},
        {key::artist, "Image Artist", nullptr},
    };
    // Facts outside the table, the shooting time among them, start as in plain.
    PhotoRecord tidy = plain;
    for (const Field& f : fields) {
        const auto it = tags.constFind(QLatin1String(f.tag));
        // A missing tag clears the fact even where plain held a value.
        if (it == tags.constEnd() || holds_no_value(f.key, *it)) {
            tidy.set(f.key, QString());
            continue;
        }
        if (!f.tidy)
            continue;
        // A value the function refuses keeps plain's text.
        if (const std::optional<QString> text = f.tidy(*it))
            tidy.set(f.key, *text);
    }
    // A blank or zeroed shooting time ("0000:00:00 00:00:00") is none.
    if (!tags.contains(QStringLiteral("EXIF DateTimeOriginal")) ||
        !ShotDate::parse_or_unknown(tidy.value(key::datetime)).known)
        tidy.set(key::datetime, QString());
    return tidy;
}

} // namespace Function
