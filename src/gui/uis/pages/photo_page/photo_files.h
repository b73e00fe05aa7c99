#pragma once

#include <QString>

// Whether `path` is a file the page reads as a photo: a JPEG or HEIF (AVIF) name,
// in any case, of an existing file.
bool is_photo_file(const QString& path);
