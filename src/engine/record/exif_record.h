#pragma once

#include "engine/record/photo_record.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace Function {

// Reads the photo information record of the JPEG or HEIF file at
// `file_path`. Throws EngineError, whose text starts with the path and
// gives the reason, when:
//  - the file cannot be opened or read, is not a JPEG or HEIF file (the type
//    is detected from the bytes, not from the name), or Exiv2 fails on it;
//  - there is no ExposureTime tag in the Exif directory (this includes
//    every file without EXIF data);
//  - the exposure time, aperture or compensation text is neither an
//    integer nor a ratio, or is a ratio with a zero denominator.
// Never returns a partial record. The file is read only as far as its
// metadata segments (the compressed image data is skipped), and it is
// closed in every case.
//
// RecordForm::Tidy gives tidy_record's texts and requires no fact: only a
// file that cannot be read fails; a missing exposure time, and a number that
// is neither an integer nor a ratio, are left empty as missing facts (a
// file without EXIF data gives every fact empty). A LensModel that is
// missing or a bare number is replaced there by the lens the maker notes
// name (maker_note_lens), else by the one the XMP packet names (xmp_lens);
// where neither names one, or they cannot be read, it stays as it was.
//
// FocalForm::Equivalent35mm puts the 35 mm equivalent focal length
// (focal_35mm.h), in whole millimetres, in place of the focal length where
// it is known; elsewhere the focal length stays.
enum class RecordForm { Plain, Tidy };
enum class FocalForm { AsShot, Equivalent35mm };
PhotoRecord get_exif(const QString& file_path, RecordForm form = RecordForm::Plain,
                     FocalForm focal = FocalForm::AsShot);
// The same for a JPEG file already in memory; `name` stands for the file in
// messages.
PhotoRecord get_exif(const QByteArray& bytes, const QString& name,
                     RecordForm form = RecordForm::Plain, FocalForm focal = FocalForm::AsShot);

// The record and the facts a frame can print beyond it.
struct RecordRead {
    PhotoRecord record;
    std::optional<int> focal_35mm; // whole millimetres
};
RecordRead read_record(const QString& file_path, RecordForm form);
RecordRead read_record(const QByteArray& bytes, const QString& name, RecordForm form);

// The EXIF tag reader behind get_exif: the ten tags the record uses, keyed
// "Image Make", "Image Model", "EXIF DateTimeOriginal", "Image Artist",
// "EXIF ExposureTime", "EXIF FNumber", "EXIF FocalLength",
// "EXIF ExposureBiasValue", "EXIF LensModel", "EXIF ISOSpeedRatings", each
// with its printable text; a tag the file lacks has no entry. Same failures
// as get_exif for the file itself. Exposed for tests and tools.
//
// Printable text rules (including the forms chosen here for several values
// and for non-ASCII text):
//  - ASCII tags, and BYTE/UNDEFINED data in the five text tags (Make, Model,
//    LensModel, Artist, DateTimeOriginal): the bytes up to the first NUL,
//    decoded as UTF-8 when valid, else byte by byte as Latin-1.
//  - one rational: fraction_text (lowest terms, sign on the numerator);
//    one integer: its decimal digits; one float/double: number_text.
//  - several values (count above 1) of a numeric type: "[v1, v2, ...]",
//    each value in its single form (as in "[36, 0, 18, 0]"); no values: "[]".
QHash<QString, QString> read_exif_tags(const QString& file_path);
QHash<QString, QString> read_exif_tags(const QByteArray& bytes, const QString& name);

} // namespace Function
