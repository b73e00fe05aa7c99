#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Exiv2 {
class ExifData;
}

namespace Function {

// The lens as the maker notes name it, through Exiv2's lens tags and
// tables (Exiv2::lensName): nullopt when the notes name none, name it only
// by a number or as unknown, or cannot be decoded.
// Drops `exif`'s LensModel, which lensName would answer with first.
std::optional<QString> maker_note_lens(Exiv2::ExifData& exif);

// The lens name in a text Exiv2 prints for a lens tag: the first of several
// candidates, without the maker's name where the lens's own name carries it
// ("Nikon AF-S DX Zoom-Nikkor ..."); nullopt for a number, "n/a", "Unknown
// ..." or "Manual lens".
std::optional<QString> lens_from_printed(QStringView printed);

// Whether a LensModel text names no lens: blank or a bare number.
bool lens_model_is_number(QStringView text);

} // namespace Function
