#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace Function {

// The TIFF data of a JPEG's first APP1 "Exif" segment (without the
// "Exif\0\0" prefix), found by walking the marker segments up to the scan.
// Only that one segment, 64 KiB at most, is read into memory, whatever else
// the file holds before its pixels. Empty when there is none. Throws
// EngineError naming `path` for data that is not a JPEG, a segment cut
// short, or an absurd number of segments.
QByteArray read_exif_segment(QIODevice& in, const QString& path);

// The XMP packet of a JPEG's first APP1 XMP segment (without its
// signature), found and read as read_exif_segment finds and reads the EXIF
// block, with the same failures; 64 KiB at most. An extended packet's
// other segments are not read.
QByteArray read_xmp_segment(QIODevice& in, const QString& path);

} // namespace Function
