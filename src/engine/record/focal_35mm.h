#pragma once

#include <optional>

namespace Exiv2 {
class ExifData;
}

namespace Function {

// What a 35 mm equivalent focal length is found from, as EXIF stores it.
struct FocalTags {
    std::optional<double> focal; // FocalLength, mm
    std::optional<double> in_35mm; // FocalLengthIn35mmFilm (0: unknown)
    std::optional<double> x_per_unit; // FocalPlaneXResolution, pixels per unit
    std::optional<double> y_per_unit; // FocalPlaneYResolution
    std::optional<int> unit; // FocalPlaneResolutionUnit (absent: inch)
    std::optional<double> width; // PixelXDimension, the image's width
    std::optional<double> height; // PixelYDimension
};

// The focal length that gives the same angle of view on a 36 x 24 mm frame,
// in whole millimetres: FocalLengthIn35mmFilm where it holds one; else the
// focal length times 43.27 mm (that frame's diagonal) over the sensor's
// diagonal, the sensor measured as the image's pixels over the focal-plane
// resolution, rounded to the nearest millimetre (halves up); else none.
// A sensor whose diagonal comes out below 1 mm or above 100 mm is taken
// for a wrong tag and gives none.
std::optional<int> focal_35mm(const FocalTags& tags);

// The same from the tags in `exif`.
std::optional<int> focal_35mm(const Exiv2::ExifData& exif);

} // namespace Function
