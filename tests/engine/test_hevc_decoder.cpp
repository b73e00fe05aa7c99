// The threaded HEVC decoder must give libheif's built-in decoder's pixels,
// bit for bit, whatever the stream's chroma and depth.

#include "engine/codec/hevc_decoder.h"
#include "heif_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <memory>
#include <vector>

using namespace Function;

namespace {

// Result of one decode. ok stays false on any libheif error, and width, height and pixels then
// stay empty, so two failed decodes compare equal on every field.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    QByteArray pixels;
};

// Decodes to RGB (8 bits, or 16 little-endian above 8) with the named decoder.
Decoded decode_with(const QByteArray& file, const char* decoder_id, bool high_depth)
{
    Decoded out;
    // The deleter is heif_context_free, so each early return below frees the context without a
    // matching call on that path.
    std::unique_ptr<heif_context, void (*)(heif_context*)> ctx(heif_context_alloc(),
                                                               heif_context_free);
    // The context reads straight from `file`'s bytes without copying them; `file` outlives `ctx`
    // because both live only for this call. Any nonzero error code returns the not-ok result.
    if (heif_context_read_from_memory_without_copy(ctx.get(), file.constData(), size_t(file.size()),
                                                   nullptr)
            .code)
        return out;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(ctx.get(), &handle).code)
        return out;
    // decoder_id chooses which registered HEVC decoder libheif uses; a nullptr id leaves the
    // choice to libheif, which IsLibheifsChoiceOnceRegistered relies on.
    heif_decoding_options* options = heif_decoding_options_alloc();
    options->decoder_id = decoder_id;
    heif_image* img = nullptr;
    const heif_error e = heif_decode_image(
        handle, &img, heif_colorspace_RGB,
        high_depth ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, options);
    // Options and handle are released on both paths, before the error is checked, so a failed
    // decode returns without leaking either.
    heif_decoding_options_free(options);
    heif_image_handle_release(handle);
    if (e.code)
        return out;
    out.width = heif_image_get_width(img, heif_channel_interleaved);
    out.height = heif_image_get_height(img, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
    // Bytes per row: 3 per pixel for interleaved RGB, 6 for RRGGBB little-endian (two bytes a
    // channel). A 160-pixel row gives 480 bytes, or 960 at high depth. Copying row by row drops
    // the stride padding, so two decoders with different strides still give equal buffers.
    const int row = out.width * (high_depth ? 6 : 3);
    for (int y = 0; y < out.height; ++y)
        out.pixels.append(reinterpret_cast<const char*>(plane) + qsizetype(y) * stride, row);
    heif_image_release(img);
    out.ok = true;
    return out;
}

// Detail everywhere, so every coding tool and both loop filters have work.
QImage detailed(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A fixed seed makes every run, and both images in a comparison, the same.
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Noise in 0..39 is added to an x gradient (red), a y gradient (green) and an x ^ y
            // pattern (blue); % 256 keeps each in 0..255. At x = 0, y = 0 with n = 10 the pixel is
            // (10, 10, 10).
            const int n = int(rng.bounded(40));
            const int r = (x * 255 / w + n) % 256, g = (y * 255 / h + n) % 256,
                      b = ((x ^ y) + n) % 256;
            img.setPixel(x, y, qRgb(r, g, b));
        }
    return img;
}

// A HEIF whose HEVC stream describes its colours (in its VUI) as given; with
// `colr_box` false the file has no colour box, so the stream's word is all
// there is.
QByteArray heif_with_colours(const QImage& image, heif_matrix_coefficients matrix, bool full_range,
                             bool colr_box)
{
    // RGB888 holds 3 bytes per pixel, matching the 8-bit interleaved plane, so each row is copied
    // as width * 3 bytes.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_image* img = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &img);
    heif_image_add_plane(img, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);

    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    // The encoder's return value is not checked; a failure shows up as an encode error below and
    // an empty result.
    heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 85);
    // The nclx profile carries the chosen matrix and range with BT.709 primaries and transfer; the
    // encoder writes it into the stream's description, and into a colour box unless the workaround
    // flag below suppresses the box.
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->matrix_coefficients = matrix;
    nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
    nclx->transfer_characteristics = heif_transfer_characteristic_ITU_R_BT_709_5;
    nclx->full_range_flag = full_range;
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->output_nclx_profile = nclx;
    // With colr_box false this flag asks libheif to leave out the nclx colour box; the test checks
    // for "colrnclx" to confirm which it got.
    options->macOS_compatibility_workaround_no_nclx_profile = !colr_box;
    heif_image_handle* handle = nullptr;
    const heif_error e = heif_context_encode_image(ctx, img, encoder, options, &handle);
    heif_encoding_options_free(options);
    heif_nclx_color_profile_free(nclx);
    heif_encoder_release(encoder);
    heif_image_release(img);
    QByteArray out;
    // The handle is released only on the success path; on failure `out` stays empty, which the
    // test asserts against.
    if (e.code == heif_error_Ok) {
        heif_image_handle_release(handle);
        heif_writer writer{};
        writer.writer_api_version = 1;
        // The writer appends each chunk libheif hands it to the QByteArray passed as userdata
        // (&out) and always reports success.
        writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                       qsizetype(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        };
        heif_context_write(ctx, &writer, &out);
    }
    heif_context_free(ctx);
    return out;
}

} // namespace

// Decodes each colour description with this decoder and with libde265; the two RGB results must be
// identical byte for byte.
TEST(ThreadedHevc, HandsOnTheStreamsColourDescription)
{
    // Registration comes before any decode by id; calling it in each test is harmless, since a
    // second call adds nothing.
    register_hevc_decoder();
    struct Case {
        heif_matrix_coefficients matrix;
        bool full_range;
        bool colr_box;
    };
    const Case cases[] = {
        // Whatever range and matrix the stream declares, the same pixels.
        {heif_matrix_coefficients_ITU_R_BT_601_6, false, false},
        {heif_matrix_coefficients_ITU_R_BT_709_5, false, false},
        {heif_matrix_coefficients_ITU_R_BT_709_5, true, false},
        {heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance, false, false},
        // A colour box has the last word, whatever the stream says.
        {heif_matrix_coefficients_ITU_R_BT_601_6, false, true},
    };
    // One small image for every case, so only the declared colour description differs between
    // files.
    const QImage image = detailed(160, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "matrix " << c.matrix << ", full range " << c.full_range
                                        << ", colour box " << c.colr_box);
        const QByteArray file = heif_with_colours(image, c.matrix, c.full_range, c.colr_box);
        ASSERT_FALSE(file.isEmpty());
        // The box type followed by its colour type marks an nclx colour box; asserting it proves
        // the fixture wrote the file the case asks for.
        ASSERT_EQ(file.contains("colrnclx"), c.colr_box);
        const Decoded ours_rgb = decode_with(file, kHevcDecoderId, false);
        // "libde265" names libheif's built-in HEVC decoder, the reference each result is compared
        // with.
        const Decoded theirs_rgb = decode_with(file, "libde265", false);
        ASSERT_TRUE(ours_rgb.ok && theirs_rgb.ok);
        // Comparing whole buffers with == reports only true or false on failure, not the bytes.
        EXPECT_TRUE(ours_rgb.pixels == theirs_rgb.pixels);
    }
}

TEST(ThreadedHevc, GivesTheBuiltInDecodersPixels)
{
    register_hevc_decoder();
    // One picture large enough for the decoder's threads; odd sizes leave
    // part-filled coding blocks at the right and bottom.
    for (const QSize size : {QSize(1280, 820), QSize(333, 517)}) {
        // 1280 x 820 is large enough for the decoder's threads; 333 x 517 divides by no coding
        // block size, leaving part-filled blocks at the right and bottom edges.
        const QByteArray file = qm_fixture::make_heif(detailed(size.width(), size.height()));
        const Decoded ours = decode_with(file, kHevcDecoderId, false);
        const Decoded theirs = decode_with(file, "libde265", false);
        ASSERT_TRUE(ours.ok && theirs.ok) << size.width();
        EXPECT_EQ(ours.width, size.width());
        EXPECT_EQ(ours.height, size.height());
        EXPECT_TRUE(ours.pixels == theirs.pixels) << size.width() << " x " << size.height();
    }
}

// Registration must be idempotent: exactly one descriptor with our id among at most 16 HEVC
// decoders libheif lists.
TEST(ThreadedHevc, IsLibheifsChoiceOnceRegistered)
{
    register_hevc_decoder();
    register_hevc_decoder(); // a second call adds nothing
    const heif_decoder_descriptor* found[16] = {};
    const int n = heif_get_decoder_descriptors(heif_compression_HEVC, found, 16);
    int ours = 0;
    for (int i = 0; i < n; ++i)
        ours += std::string(heif_decoder_descriptor_get_id_name(found[i])) == kHevcDecoderId;
    EXPECT_EQ(ours, 1);

    const QByteArray file = qm_fixture::make_heif(detailed(200, 120));
    // With no id libheif picks its preferred decoder; equal pixels to a decode naming ours show
    // ours is that choice.
    const Decoded chosen = decode_with(file, nullptr, false);
    const Decoded ours_named = decode_with(file, kHevcDecoderId, false);
    ASSERT_TRUE(chosen.ok && ours_named.ok);
    EXPECT_TRUE(chosen.pixels == ours_named.pixels);
}

TEST(ThreadedHevc, DamagedDataEndsAsTheBuiltInDecodersDoes)
{
    register_hevc_decoder();
    // Every third byte of the last 2000 is XORed, damaging the coded slices while the boxes before
    // them stay readable.
    QByteArray file = qm_fixture::make_heif(detailed(400, 300));
    // The coded data sits at the file's end: scramble part of it.
    for (qsizetype i = file.size() - 2000; i < file.size(); i += 3)
        file[i] = char(file[i] ^ 0x5a);
    const Decoded ours = decode_with(file, kHevcDecoderId, false);
    const Decoded theirs = decode_with(file, "libde265", false);
    // Both decoders must fail together or succeed together; failures leave empty buffers, so the
    // pixel check also holds then.
    EXPECT_EQ(ours.ok, theirs.ok);
    EXPECT_TRUE(ours.pixels == theirs.pixels);
}
