#pragma once

// Test fixtures: small JPEG files with chosen EXIF tags.
//
//   QByteArray jpeg = qm_fixture::make_jpeg_with_exif(64, 48, [](Exiv2::ExifData& exif) {
//       qm_fixture::set_urational(exif, "Exif.Photo.ExposureTime", 1, 200);
//       qm_fixture::set_ascii(exif, "Exif.Image.Make", "Canon  ");
//   });
//   QString path = qm_fixture::write_file(dir, "a.jpg", jpeg);
//
// The image is a test pattern (see test_pattern) saved by Qt's JPEG writer;
// the tags are then written by Exiv2, each with exactly the type, count and
// bytes given. make_plain_jpeg gives the same image without any EXIF data.
// Keys are Exiv2 keys: "Exif.Image.*" is the primary image directory (IFD0),
// "Exif.Photo.*" the Exif directory.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Exiv2 0.27 hands out std::auto_ptr, deprecated in C++17 and later.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace qm_fixture {

using ExifEdit = std::function<void(Exiv2::ExifData&)>;

// ------------------------------------------------------------ tag setters

// Removes every entry of `key`.
inline void remove_tag(Exiv2::ExifData& exif, const std::string& key)
{
    const Exiv2::ExifKey k(key);
    for (auto it = exif.findKey(k); it != exif.end(); it = exif.findKey(k))
        exif.erase(it);
}

// Sets `key` (replacing any earlier entry) to a value of `type` read from
// `bytes`, laid out in little-endian order. Any type, any count: the count
// is bytes.size() divided by the type's size.
inline void set_raw(Exiv2::ExifData& exif, const std::string& key, Exiv2::TypeId type,
                    const std::vector<std::uint8_t>& bytes)
{
    remove_tag(exif, key);
    const Exiv2::ExifKey k(key);
    Exiv2::Value::AutoPtr v = Exiv2::Value::create(type);
    if (v->read(bytes.data(), static_cast<long>(bytes.size()), Exiv2::littleEndian) != 0)
        throw std::runtime_error("exif_fixture: cannot read the value of " + key);
    exif.add(k, v.get());
}

namespace detail {
inline void put_u16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_u32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
} // namespace detail

// An ASCII tag holding exactly these bytes, plus a terminating NUL when
// `nul_terminate` (embedded NULs and non-ASCII bytes are kept as given).
inline void set_ascii(Exiv2::ExifData& exif, const std::string& key, const std::string& text,
                      bool nul_terminate = true)
{
    std::vector<std::uint8_t> b(text.begin(), text.end());
    if (nul_terminate)
        b.push_back(0);
    set_raw(exif, key, Exiv2::asciiString, b);
}

// Bytes of another type (UNDEFINED, BYTE) for a text tag.
inline void set_bytes(Exiv2::ExifData& exif, const std::string& key, const std::string& bytes,
                      Exiv2::TypeId type = Exiv2::undefined)
{
    set_raw(exif, key, type, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// RATIONAL (unsigned) values, one or several.
inline void set_urationals(Exiv2::ExifData& exif, const std::string& key,
                           const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values)
{
    std::vector<std::uint8_t> b;
    for (const auto& [n, d] : values) {
        detail::put_u32(b, n);
        detail::put_u32(b, d);
    }
    set_raw(exif, key, Exiv2::unsignedRational, b);
}
inline void set_urational(Exiv2::ExifData& exif, const std::string& key, std::uint32_t numerator,
                          std::uint32_t denominator)
{
    set_urationals(exif, key, {{numerator, denominator}});
}

// SRATIONAL (signed) values, one or several.
inline void set_srationals(Exiv2::ExifData& exif, const std::string& key,
                           const std::vector<std::pair<std::int32_t, std::int32_t>>& values)
{
    std::vector<std::uint8_t> b;
    for (const auto& [n, d] : values) {
        detail::put_u32(b, static_cast<std::uint32_t>(n));
        detail::put_u32(b, static_cast<std::uint32_t>(d));
    }
    set_raw(exif, key, Exiv2::signedRational, b);
}
inline void set_srational(Exiv2::ExifData& exif, const std::string& key, std::int32_t numerator,
                          std::int32_t denominator)
{
    set_srationals(exif, key, {{numerator, denominator}});
}

// SHORT (unsigned 16-bit) values.
inline void set_ushorts(Exiv2::ExifData& exif, const std::string& key,
                        const std::vector<std::uint16_t>& values)
{
    std::vector<std::uint8_t> b;
    for (std::uint16_t v : values)
        detail::put_u16(b, v);
    set_raw(exif, key, Exiv2::unsignedShort, b);
}
inline void set_ushort(Exiv2::ExifData& exif, const std::string& key, std::uint16_t value)
{
    set_ushorts(exif, key, {value});
}

// LONG (unsigned 32-bit) values.
inline void set_ulong(Exiv2::ExifData& exif, const std::string& key, std::uint32_t value)
{
    std::vector<std::uint8_t> b;
    detail::put_u32(b, value);
    set_raw(exif, key, Exiv2::unsignedLong, b);
}

// A typical full set of the ten record tags (Canon-like), as a starting
// point that tests then change.
inline void set_typical_tags(Exiv2::ExifData& exif)
{
    set_ascii(exif, "Exif.Image.Make", "Canon");
    set_ascii(exif, "Exif.Image.Model", "Canon EOS 5D Mark III");
    set_ascii(exif, "Exif.Image.Artist", "Someone");
    set_ascii(exif, "Exif.Photo.DateTimeOriginal", "2023:01:05 14:03:27");
    set_ascii(exif, "Exif.Photo.LensModel", "EF24-70mm f/2.8L USM");
    set_urational(exif, "Exif.Photo.ExposureTime", 1, 200);
    set_urational(exif, "Exif.Photo.FNumber", 28, 10);
    set_urational(exif, "Exif.Photo.FocalLength", 35, 1);
    set_srational(exif, "Exif.Photo.ExposureBiasValue", -1, 3);
    set_ushort(exif, "Exif.Photo.ISOSpeedRatings", 200);
}

// -------------------------------------------------------------- images

// A width x height RGB image in four coloured quadrants (top-left red,
// top-right green, bottom-left blue, bottom-right yellow), so a test can
// tell orientation and placement apart.
// Green with a red top-left quadrant, to follow turns.
inline QImage quadrant_photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 160, 60));
    QPainter(&img).fillRect(0, 0, w / 2, h / 2, QColor(220, 0, 0));
    return img;
}

inline QImage test_pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const int hw = width / 2, hh = height / 2;
    p.fillRect(0, 0, hw, hh, QColor(220, 30, 30));
    p.fillRect(hw, 0, width - hw, hh, QColor(30, 200, 30));
    p.fillRect(0, hh, hw, height - hh, QColor(30, 30, 220));
    p.fillRect(hw, hh, width - hw, height - hh, QColor(230, 220, 30));
    return image;
}

// JPEG bytes of `image`, without EXIF data (Qt writes a JFIF header only).
inline QByteArray encode_jpeg(const QImage& image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        throw std::runtime_error("exif_fixture: Qt cannot write JPEG");
    return bytes;
}

inline QByteArray make_plain_jpeg(int width, int height, int quality = 90)
{
    return encode_jpeg(test_pattern(width, height), quality);
}

// `jpeg` with its EXIF data replaced by what `edit` builds from an empty
// ExifData, written in `order`. An edit that adds nothing gives a JPEG
// without EXIF data.
inline QByteArray with_exif(const QByteArray& jpeg, const ExifEdit& edit,
                            Exiv2::ByteOrder order = Exiv2::littleEndian)
{
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), static_cast<long>(jpeg.size()));
    if (!image.get())
        throw std::runtime_error("exif_fixture: Exiv2 cannot open the JPEG");
    image->readMetadata();
    Exiv2::ExifData exif;
    if (edit)
        edit(exif);
    image->setByteOrder(order);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buf = io.read(static_cast<long>(io.size()));
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), static_cast<qsizetype>(buf.size_));
}

inline QByteArray make_jpeg_with_exif(int width, int height, const ExifEdit& edit,
                                      Exiv2::ByteOrder order = Exiv2::littleEndian)
{
    return with_exif(make_plain_jpeg(width, height), edit, order);
}

inline QByteArray make_jpeg_with_exif(const QImage& image, const ExifEdit& edit,
                                      Exiv2::ByteOrder order = Exiv2::littleEndian)
{
    return with_exif(encode_jpeg(image), edit, order);
}

// ---------------------------------------------------------------- files

// Writes `bytes` to dir/name and returns the path; throws on failure.
inline QString write_file(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("exif_fixture: cannot write " + path.toStdString());
    return path;
}

inline QByteArray read_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("exif_fixture: cannot read " + path.toStdString());
    return f.readAll();
}

// A JPEG file with the given tags in `dir`; returns its path.
inline QString write_jpeg_with_exif(const QString& dir, const QString& name, int width, int height,
                                    const ExifEdit& edit)
{
    return write_file(dir, name, make_jpeg_with_exif(width, height, edit));
}

} // namespace qm_fixture

#pragma GCC diagnostic pop
