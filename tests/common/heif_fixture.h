#pragma once

// Test fixtures: HEIF files made with libheif's own encoder.
//
//   QByteArray tiff = qm_fixture::tiff_block(qm_fixture::set_typical_tags);
//   QByteArray heif = qm_fixture::make_heif(image, 6, tiff);
//
// `orientation` (EXIF numbering, 1 to 8) is written as the container's
// rotation and mirror boxes: the coded pixels are `image` as given, and a
// reader applying the boxes shows them turned as that EXIF orientation would.

#include "exif_fixture.h"

#include <QByteArray>
#include <QImage>

#include <stdexcept>

#include <libheif/heif.h>

namespace qm_fixture {

// A TIFF block (what follows "Exif\0\0" in a JPEG) holding the tags `edit` sets.
inline QByteArray tiff_block(const ExifEdit& edit)
{
    Exiv2::ExifData exif;
    edit(exif);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

inline QByteArray make_heif(const QImage& image, int orientation = 1,
                            const QByteArray& exif_tiff = {}, const QByteArray& icc = {},
                            int quality = 90, heif_compression_format format = heif_compression_HEVC,
                            const QByteArray& xmp = {})
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_image* img = nullptr;
    auto check = [](heif_error e) {
        if (e.code != heif_error_Ok)
            throw std::runtime_error(std::string("heif_fixture: ") + e.message);
    };
    check(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img));
    check(heif_image_add_plane(img, heif_channel_interleaved, rgb.width(), rgb.height(), 8));
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    if (!icc.isEmpty())
        check(heif_image_set_raw_color_profile(img, "prof", icc.constData(), size_t(icc.size())));

    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    check(heif_context_get_encoder_for_format(ctx, format, &encoder));
    heif_encoder_set_lossy_quality(encoder, quality);
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = heif_orientation(orientation);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(ctx, img, encoder, options, &handle));
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_image_release(img);
    if (!exif_tiff.isEmpty())
        check(heif_context_add_exif_metadata(ctx, handle, exif_tiff.constData(), int(exif_tiff.size())));
    if (!xmp.isEmpty())
        check(heif_context_add_XMP_metadata(ctx, handle, xmp.constData(), int(xmp.size())));
    heif_image_handle_release(handle);

    QByteArray out;
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    check(heif_context_write(ctx, &writer, &out));
    heif_context_free(ctx);
    return out;
}

} // namespace qm_fixture
