/*
 * Works out a 35 mm equivalent focal length from EXIF tags. The Exiv2 overload reads each tag into
 * a FocalTags as a finite double or nothing. The FocalTags overload prefers the camera's own
 * FocalLengthIn35mmFilm. Failing that, it scales the focal length by the 36 x 24 mm frame's
 * diagonal over the sensor's diagonal, with the sensor's size found as pixel dimensions over
 * focal-plane resolution. An absent, non-positive or out-of-range value gives nullopt.
 */
#include "engine/record/focal_35mm.h"

#include <cmath>
#include <exception>

// Exiv2 0.27 hands out std::auto_ptr, deprecated in C++17 and later.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace Function {

namespace {

// Millimetres in one FocalPlaneResolutionUnit; 1 (no unit) and unknown
// values measure nothing.
std::optional<double> unit_mm(int unit)
{
    switch (unit) {
    case 2:
        return 25.4;
    case 3:
        return 10.0;
    case 4:
        return 1.0;
    case 5:
        return 0.001;
    default:
        return std::nullopt;
    }
}

bool positive(const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0; }

std::optional<double> number_of(const Exiv2::ExifData& exif, const char* key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    // A tag with no components counts as absent; toFloat(0) reads only the first component.
    if (it == exif.end() || it->count() < 1)
        return std::nullopt;
    const double v = static_cast<double>(it->toFloat(0));
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

std::optional<int> focal_35mm(const FocalTags& t)
{
    // A zero FocalLengthIn35mmFilm, meaning unknown, fails positive() and falls through to the
    // computed value.
    if (positive(t.in_35mm) && *t.in_35mm < 100000)
        return int(std::lround(*t.in_35mm));
    if (!positive(t.focal) || !positive(t.x_per_unit) || !positive(t.width) || !positive(t.height))
        return std::nullopt;
    // An absent unit is taken as 2, so 25.4 mm per unit.
    const std::optional<double> mm = unit_mm(t.unit.value_or(2));
    if (!mm)
        return std::nullopt;
    // Example: 6000 x 4000 pixels at 2500 pixels per unit 3 (10 mm) give a 24 x 16 mm sensor with
    // a 28.84 mm diagonal; FocalLength 35 then gives 35 * 43.27 / 28.84 = 52.5, which rounds to
    // 53.
    const double y_per_unit = positive(t.y_per_unit) ? *t.y_per_unit : *t.x_per_unit;
    const double sensor_w = *t.width / *t.x_per_unit * *mm;
    const double sensor_h = *t.height / y_per_unit * *mm;
    const double diagonal = std::hypot(sensor_w, sensor_h);
    // Written as a negated range test so that a NaN diagonal is rejected too.
    if (!(diagonal >= 1 && diagonal <= 100))
        return std::nullopt;
    const double equivalent = *t.focal * std::hypot(36.0, 24.0) / diagonal;
    if (!(equivalent >= 0.5 && equivalent < 100000))
        return std::nullopt;
    return int(std::floor(equivalent + 0.5));
}

std::optional<int> focal_35mm(const Exiv2::ExifData& exif)
{
    try {
        FocalTags t;
        t.focal = number_of(exif, "Exif.Photo.FocalLength");
        t.in_35mm = number_of(exif, "Exif.Photo.FocalLengthIn35mmFilm");
        t.x_per_unit = number_of(exif, "Exif.Photo.FocalPlaneXResolution");
        t.y_per_unit = number_of(exif, "Exif.Photo.FocalPlaneYResolution");
        if (const std::optional<double> u = number_of(exif, "Exif.Photo.FocalPlaneResolutionUnit"))
            t.unit = *u >= 0 && *u <= 100 ? int(*u) : 0;
        t.width = number_of(exif, "Exif.Photo.PixelXDimension");
        t.height = number_of(exif, "Exif.Photo.PixelYDimension");
        return focal_35mm(t);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace Function

#pragma GCC diagnostic pop
