#pragma once

// The record read from a small JPEG holding the typical tags (set_typical_tags)
// as `edit` changes them.

#include "engine/record/exif_record.h"
#include "exif_fixture.h"

namespace qm_fixture {

inline Function::PhotoRecord typical_record(const QString& dir, const ExifEdit& edit,
                                            Function::RecordForm form,
                                            Function::FocalForm focal = Function::FocalForm::AsShot)
{
    const QString path = write_jpeg_with_exif(dir, QStringLiteral("case.jpg"), 32, 24,
                                              [&](Exiv2::ExifData& exif) {
                                                  set_typical_tags(exif);
                                                  edit(exif);
                                              });
    return Function::get_exif(path, form, focal);
}

} // namespace qm_fixture
