#include "engine/record/exif_record.h"

#include "engine/record/focal_35mm.h"
#include "engine/record/maker_lens.h"
#include "engine/record/xmp_lens.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/codec/heif_reader.h"
#include "engine/metadata/exif_segment.h"
#include "engine/metadata/exiv2_support.h"
#include "engine/metadata/xmp_packet.h"
#include "engine/record/number_text.h"
#include "engine/record/tidy_values.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <vector>

// Exiv2 0.27 hands out std::auto_ptr, deprecated in C++17 and later.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace Function {

namespace {

struct TagSource {
    const char* name;      // key of the lookup
    const char* exiv2_key; // Exiv2's key for the same directory and tag
    bool text;             // a text tag: byte data reads as characters
};

// "Image" is the primary image directory (IFD0), "EXIF" the Exif directory.
const TagSource kTags[] = {
    {"Image Make", "Exif.Image.Make", true},
    {"Image Model", "Exif.Image.Model", true},
    {"EXIF DateTimeOriginal", "Exif.Photo.DateTimeOriginal", true},
    {"Image Artist", "Exif.Image.Artist", true},
    {"EXIF ExposureTime", "Exif.Photo.ExposureTime", false},
    {"EXIF FNumber", "Exif.Photo.FNumber", false},
    {"EXIF FocalLength", "Exif.Photo.FocalLength", false},
    {"EXIF ExposureBiasValue", "Exif.Photo.ExposureBiasValue", false},
    {"EXIF LensModel", "Exif.Photo.LensModel", true},
    {"EXIF ISOSpeedRatings", "Exif.Photo.ISOSpeedRatings", false},
};

QString decode_text(const std::vector<Exiv2::byte>& raw)
{
    std::size_t end = 0;
    while (end < raw.size() && raw[end] != 0)
        ++end;
    const QByteArrayView bytes(reinterpret_cast<const char*>(raw.data()),
                               static_cast<qsizetype>(end));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

std::uint32_t le_u32(const Exiv2::byte* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le_u16(const Exiv2::byte* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The printable text of one element of a numeric type, read from
// little-endian bytes.
QString element_text(Exiv2::TypeId type, const Exiv2::byte* p)
{
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::undefined:
    case Exiv2::asciiString:
        return QString::number(p[0]);
    case Exiv2::signedByte:
        return QString::number(static_cast<std::int8_t>(p[0]));
    case Exiv2::unsignedShort:
        return QString::number(le_u16(p));
    case Exiv2::signedShort:
        return QString::number(static_cast<std::int16_t>(le_u16(p)));
    case Exiv2::unsignedLong:
    case Exiv2::tiffIfd:
        return QString::number(le_u32(p));
    case Exiv2::signedLong:
        return QString::number(static_cast<std::int32_t>(le_u32(p)));
    case Exiv2::unsignedRational:
        return fraction_text(le_u32(p), le_u32(p + 4));
    case Exiv2::signedRational:
        return fraction_text(static_cast<std::int32_t>(le_u32(p)),
                             static_cast<std::int32_t>(le_u32(p + 4)));
    case Exiv2::tiffFloat: {
        const std::uint32_t bits = le_u32(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return number_text(static_cast<double>(f));
    }
    case Exiv2::tiffDouble: {
        const std::uint64_t bits = le_u32(p) | static_cast<std::uint64_t>(le_u32(p + 4)) << 32;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return number_text(d);
    }
    default:
        return QString();
    }
}

long element_size(Exiv2::TypeId type)
{
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
    case Exiv2::undefined:
    case Exiv2::asciiString:
        return 1;
    case Exiv2::unsignedShort:
    case Exiv2::signedShort:
        return 2;
    case Exiv2::unsignedLong:
    case Exiv2::signedLong:
    case Exiv2::tiffFloat:
    case Exiv2::tiffIfd:
        return 4;
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffDouble:
        return 8;
    default:
        return 0;
    }
}

QString printable_text(const Exiv2::Exifdatum& datum, bool text_tag)
{
    const Exiv2::TypeId type = datum.typeId();
    const long size = datum.size();
    std::vector<Exiv2::byte> raw(static_cast<std::size_t>(size > 0 ? size : 0));
    if (size > 0)
        datum.copy(raw.data(), Exiv2::littleEndian);

    const bool bytes_as_text = type == Exiv2::unsignedByte || type == Exiv2::signedByte
        || type == Exiv2::undefined;
    if (type == Exiv2::asciiString || (text_tag && bytes_as_text))
        return decode_text(raw);

    const long width = element_size(type);
    if (width == 0) // a type outside TIFF's twelve: Exiv2's own text
        return QString::fromStdString(datum.toString());
    const std::size_t count = raw.size() / static_cast<std::size_t>(width);
    if (count == 1)
        return element_text(type, raw.data());
    QStringList items;
    items.reserve(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i)
        items << element_text(type, raw.data() + i * static_cast<std::size_t>(width));
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

// Python's str.rstrip(): removes trailing characters that are white space
// (Unicode separators, \t \n \v \f \r, U+0085, and the separators U+001C..U+001F).
QString strip_trailing_space(QString text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text[end - 1];
        if (!c.isSpace() && !(c.unicode() >= 0x1c && c.unicode() <= 0x1f))
            break;
        --end;
    }
    text.truncate(end);
    return text;
}

[[noreturn]] void fail(const QString& file_path, const QString& reason)
{
    throw EngineError(file_path + QStringLiteral(": ") + reason);
}

ParsedNumber parse_or_fail(const QString& file_path, const char* tag, const QString& text)
{
    const std::optional<ParsedNumber> number = parse_number(text);
    if (!number) {
        fail(file_path,
             QStringLiteral("%1 is neither an integer nor a ratio with a non-zero denominator: '%2'")
                 .arg(QLatin1String(tag), text));
    }
    return *number;
}

// What a photo's EXIF block gives: the record's tags and the facts found
// beyond them.
struct ReadTags {
    QHash<QString, QString> tags;
    std::optional<QString> lens; // named by the maker notes or the XMP packet
    std::optional<int> focal_35mm;
};

// The XMP packet of an opened JPEG; empty when there is none or the
// segments on the way cannot be walked, which fails no record.
QByteArray xmp_of_jpeg(QIODevice& in, const QString& what)
{
    try {
        if (!in.seek(0))
            return {};
        return read_xmp_segment(in, what);
    } catch (const EngineError&) {
        return {};
    }
}

// The tags of an opened source; `what` names it in messages. Only the
// EXIF segment (a HEIF's Exif item) is read, and for the tidy form's lens
// the XMP packet, when neither LensModel nor the maker notes name one: the
// file's other metadata (IPTC, comments) and its pixels may be any size and
// are not needed.
ReadTags tags_of(QIODevice& in, const QString& what, RecordForm form)
{
    std::optional<HeifReader> heif;
    if (looks_like_heif(in.peek(512)))
        heif.emplace(in, what);
    const QByteArray tiff = heif ? heif->exif() : read_exif_segment(in, what);
    Exiv2::ExifData exif;
    if (!tiff.isEmpty()
        && Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                     uint32_t(tiff.size()))
            == Exiv2::invalidByteOrder)
        exif.clear();

    ReadTags read;
    for (const TagSource& t : kTags) {
        const auto it = exif.findKey(Exiv2::ExifKey(t.exiv2_key));
        if (it != exif.end())
            read.tags.insert(QLatin1String(t.name), printable_text(*it, t.text));
    }
    read.focal_35mm = focal_35mm(exif);
    if (lens_model_is_number(read.tags.value(QStringLiteral("EXIF LensModel")))) {
        read.lens = maker_note_lens(exif);
        if (!read.lens && form == RecordForm::Tidy)
            read.lens = xmp_lens(heif ? heif->xmp(kMaxXmpPacketBytes) : xmp_of_jpeg(in, what));
    }
    return read;
}

// The record from the tags read out of `file_path`; without
// `exposure_required`, a missing exposure time reads "None" as the other
// facts do.
PhotoRecord record_of(const QHash<QString, QString>& tags, const QString& file_path,
                      bool exposure_required)
{
    const QString none = QStringLiteral("None");
    auto tag = [&](const char* name) { return tags.value(QLatin1String(name), none); };

    const QString make = tags.contains(QStringLiteral("Image Make"))
        ? strip_trailing_space(tags.value(QStringLiteral("Image Make")))
        : none;
    const QString model = tags.contains(QStringLiteral("Image Model"))
        ? strip_trailing_space(tags.value(QStringLiteral("Image Model")))
        : none;
    const QString datetime = tag("EXIF DateTimeOriginal");
    const QString artist = tag("Image Artist");

    const auto exposure_it = tags.constFind(QStringLiteral("EXIF ExposureTime"));
    QString exposure = none;
    if (exposure_it == tags.constEnd()) {
        if (exposure_required)
            fail(file_path, QStringLiteral("no ExposureTime tag in the EXIF data"));
    } else {
        const ParsedNumber exposure_value = parse_or_fail(file_path, "ExposureTime", *exposure_it);
        exposure = exposure_value.at_least_one() ? number_text(exposure_value) : *exposure_it;
    }

    const auto aperture_it = tags.constFind(QStringLiteral("EXIF FNumber"));
    const QString aperture = aperture_it == tags.constEnd()
        ? none
        : number_text(parse_or_fail(file_path, "FNumber", *aperture_it));

    const QString focal = tag("EXIF FocalLength");

    const auto bias_it = tags.constFind(QStringLiteral("EXIF ExposureBiasValue"));
    const QString bias = bias_it == tags.constEnd()
        ? none
        : number_text(parse_or_fail(file_path, "ExposureBiasValue", *bias_it));

    const auto lens_it = tags.constFind(QStringLiteral("EXIF LensModel"));
    const QString lens
        = lens_it == tags.constEnd() ? QStringLiteral("曝光补偿:") + bias : *lens_it;

    const QString iso = tag("EXIF ISOSpeedRatings");

    return PhotoRecord({{key::make, make},
                        {key::model, model},
                        {key::lens, lens},
                        {key::aperture, aperture},
                        {key::exposure, exposure},
                        {key::iso, iso},
                        {key::focal, focal},
                        {key::bias, bias},
                        {key::artist, artist},
                        {key::datetime, datetime}});
}

// The tidy form requires no fact: a number it cannot read is left out as a
// missing one, and the maker notes or the XMP packet name a lens that
// LensModel does not.
PhotoRecord tidy_record_of(const ReadTags& read, const QString& file_path)
{
    QHash<QString, QString> usable = read.tags;
    for (const char* tag : {"EXIF ExposureTime", "EXIF FNumber", "EXIF ExposureBiasValue"}) {
        const auto it = usable.constFind(QLatin1String(tag));
        if (it != usable.constEnd() && !parse_number(*it))
            usable.remove(QLatin1String(tag));
    }
    PhotoRecord tidy = tidy_record(record_of(usable, file_path, false), usable);
    if (read.lens && lens_model_is_number(tidy.value(key::lens)))
        tidy.set(key::lens, *read.lens);
    return tidy;
}

RecordRead record_in_form(const ReadTags& read, const QString& file_path, RecordForm form)
{
    if (form == RecordForm::Plain)
        return {record_of(read.tags, file_path, true), read.focal_35mm};
    return {tidy_record_of(read, file_path), read.focal_35mm};
}

ReadTags read_tags(const QString& file_path, RecordForm form)
{
    return with_exiv2_errors(file_path, [&] {
        // A pipe or device could block the read for ever.
        std::unique_ptr<QFile> file;
        const QString problem = open_regular_file(file_path, &file);
        if (!problem.isEmpty())
            fail(file_path, problem);
        ReadTags read = tags_of(*file, file_path, form);
        if (file->error() != QFileDevice::NoError)
            fail(file_path, QStringLiteral("cannot read the file: ") + file->errorString());
        return read;
    }); // the file is closed on every path, errors included
}

ReadTags read_tags(const QByteArray& bytes, const QString& name, RecordForm form)
{
    return with_exiv2_errors(name, [&] {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        return tags_of(in, name, form);
    });
}

PhotoRecord with_focal(RecordRead read, FocalForm focal)
{
    if (focal == FocalForm::Equivalent35mm && read.focal_35mm)
        read.record.set(key::focal, QString::number(*read.focal_35mm));
    return read.record;
}

} // namespace

QHash<QString, QString> read_exif_tags(const QString& file_path)
{
    return read_tags(file_path, RecordForm::Plain).tags;
}

QHash<QString, QString> read_exif_tags(const QByteArray& bytes, const QString& name)
{
    return read_tags(bytes, name, RecordForm::Plain).tags;
}

RecordRead read_record(const QString& file_path, RecordForm form)
{
    return record_in_form(read_tags(file_path, form), file_path, form);
}

RecordRead read_record(const QByteArray& bytes, const QString& name, RecordForm form)
{
    return record_in_form(read_tags(bytes, name, form), name, form);
}

PhotoRecord get_exif(const QString& file_path, RecordForm form, FocalForm focal)
{
    return with_focal(read_record(file_path, form), focal);
}

PhotoRecord get_exif(const QByteArray& bytes, const QString& name, RecordForm form, FocalForm focal)
{
    return with_focal(read_record(bytes, name, form), focal);
}

} // namespace Function

#pragma GCC diagnostic pop
