/*
 * Supplies libheif with an HEVC decoder plugin built on libde265 that starts worker threads for
 * large pictures. libheif creates a Decoder per image through new_decoder, feeds it
 * length-prefixed NAL units through push_data, then calls decode_image. decode_image flushes and
 * drains libde265 and turns the last picture into a heif_image with its colour profile;
 * free_decoder ends the Decoder. While data is pushed, a sequence parameter set's coded size is
 * recorded, so the thread count can follow the picture size and the calling thread's
 * HevcThreadBudget. Every entry point returns a heif_error and lets no exception escape.
 */
#include "engine/codec/hevc_decoder.h"

#include "engine/base/usable_cores.h"
#include "engine/codec/hevc_sps.h"

#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace Function {
namespace {

// One per image libheif decodes; ctx is owned here and freed in free_decoder. pixels stays 0 when
// no parameter set could be read, which keeps that decode on one thread.
struct Decoder {
    de265_decoder_context* ctx = nullptr;
    bool strict = false;
    qint64 pixels = 0; // the coded picture's, from its parameter set
};

// The NAL unit type of a sequence parameter set, found in bits 1 to 6 of a unit's first byte.
constexpr int kSpsNalType = 33;
// A phone's 512 px tiles are decoded side by side, one per core, by libheif:
// threads of their own would only crowd the cores.
constexpr qint64 kThreadedFrom = qint64(1) << 20;

// 0: no budget set on this thread.
thread_local int t_budget = 0;
// Highest thread count any decode started since hevc_worker_threads_peak last reset it. It is
// shared by all threads, so it is only raised by compare-exchange.
std::atomic<int> g_threads_peak{0};
// Set by fail_next_hevc_decoder_start and cleared by the first new_decoder that sees it.
std::atomic<bool> g_fail_start{false};

// A 4032 x 3024 picture (about 12.2 million pixels) on 8 usable cores gets 8 threads, or 3 under a
// budget of 3. A 512 x 512 tile (262144 pixels, below 1048576) gets 1 whatever the budget. The
// clamp keeps a zero core count at 1.
int picture_threads(qint64 pixels)
{
    if (pixels < kThreadedFrom)
        return 1;
    const int cores = std::clamp(usable_cores(), 1, 32);
    return t_budget > 0 ? std::min(t_budget, cores) : cores;
}

// libheif calls the plugin through C function pointers and expects an error
// value back: an exception (an allocation failing) must stop here.
template <class F> heif_error guarded(F body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return heif_error{heif_error_Memory_allocation_error, heif_suberror_Unspecified,
                          "the HEVC decoder ran out of memory"};
    } catch (...) {
        return heif_error{heif_error_Decoder_plugin_error, heif_suberror_Unspecified,
                          "the HEVC decoder failed"};
    }
}

heif_error ok() { return {heif_error_Ok, heif_suberror_Unspecified, "Success"}; }

heif_error failed(const char* why)
{
    return {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, why};
}

const char* plugin_name() { return "libde265 HEVC decoder, threaded"; }

int supports(heif_compression_format format)
{
    // Above the built-in decoder's 100, so libheif picks this one.
    return format == heif_compression_HEVC ? 120 : 0;
}

heif_error new_decoder_body(void** out)
{
    // The test seam throws inside guarded, so the forced failure takes the same path as a real
    // allocation failure.
    if (g_fail_start.exchange(false))
        throw std::bad_alloc();
    auto* d = new Decoder;
    d->ctx = de265_new_decoder();
    if (!d->ctx) {
        delete d;
        return failed("cannot start the HEVC decoder");
    }
    *out = d;
    return ok();
}

// out is cleared first so libheif sees no stale pointer when the body fails before setting it.
heif_error new_decoder(void** out)
{
    *out = nullptr;
    return guarded([out] { return new_decoder_body(out); });
}

void free_decoder(void* decoder)
{
    auto* d = static_cast<Decoder*>(decoder);
    de265_free_decoder(d->ctx);
    delete d;
}

// Strict mode makes colour-profile errors and libde265 warnings fail decode_image.
void set_strict(void* decoder, int flag) { static_cast<Decoder*>(decoder)->strict = flag != 0; }

// libheif hands over NAL units each behind a four-byte big-endian length.
heif_error push_data_body(void* decoder, const void* data, size_t size)
{
    auto* d = static_cast<Decoder*>(decoder);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t at = 0;
    while (at < size) {
        if (size - at < 4)
            return failed("a truncated HEVC unit");
        // Example: bytes 00 00 01 2C announce a unit of 300 bytes.
        const size_t n = (size_t(bytes[at]) << 24) | (size_t(bytes[at + 1]) << 16) |
            (size_t(bytes[at + 2]) << 8) | size_t(bytes[at + 3]);
        at += 4;
        // The INT32_MAX limit keeps the length within the int that de265_push_NAL takes.
        if (n > size - at || n > size_t(INT32_MAX))
            return failed("a truncated HEVC unit");
        // A unit needs its two header bytes before it can be read as a parameter set. The last
        // readable one pushed sets pixels; an unreadable one leaves the earlier value.
        if (n > 2 && (bytes[at] >> 1 & 0x3F) == kSpsNalType)
            if (const auto coded = hevc_sps_size(QByteArray::fromRawData(
                    reinterpret_cast<const char*>(bytes + at), qsizetype(n))))
                d->pixels = qint64(coded->width()) * coded->height();
        if (!de265_isOK(de265_push_NAL(d->ctx, bytes + at, int(n), 0, nullptr)))
            return failed("the HEVC decoder refused its data");
        at += n;
    }
    return ok();
}

heif_error push_data(void* decoder, const void* data, size_t size)
{
    return guarded([=] { return push_data_body(decoder, data, size); });
}

// Planes are copied row by row because libde265's and libheif's strides may differ, and only the
// sample bytes of a row are copied. Samples above 8 bits take two bytes each: a 10-bit plane 4032
// wide copies 8064 bytes per row. A monochrome picture gets only the Y plane.
heif_error to_heif_image(const de265_image* picture, heif_image** out)
{
    const de265_chroma chroma = de265_get_chroma_format(picture);
    const bool mono = chroma == de265_chroma_mono;
    heif_image* img = nullptr;
    heif_error e = heif_image_create(de265_get_image_width(picture, 0),
                                     de265_get_image_height(picture, 0),
                                     mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                                     mono ? heif_chroma_monochrome : heif_chroma(chroma), &img);
    if (e.code != heif_error_Ok)
        return e;
    const heif_channel channels[3] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (int c = 0; c < (mono ? 1 : 3); ++c) {
        const int bits = de265_get_bits_per_pixel(picture, c);
        const int w = de265_get_image_width(picture, c);
        const int h = de265_get_image_height(picture, c);
        int in_stride = 0;
        const uint8_t* in = de265_get_image_plane(picture, c, &in_stride);
        // The partly built image is released before failing, so nothing leaks on an unreadable
        // plane.
        if (!in || bits < 1 || bits > 16 || w <= 0 || h <= 0) {
            heif_image_release(img);
            return failed("the HEVC decoder gave an unreadable picture");
        }
        e = heif_image_add_plane(img, channels[c], w, h, bits);
        if (e.code != heif_error_Ok) {
            heif_image_release(img);
            return e;
        }
        int out_stride = 0;
        uint8_t* dst = heif_image_get_plane(img, channels[c], &out_stride);
        const size_t row = size_t(w) * ((bits + 7) / 8);
        for (int y = 0; y < h; ++y)
            std::memcpy(dst + size_t(y) * out_stride, in + size_t(y) * in_stride, row);
    }
    *out = img;
    return ok();
}

// The stream's colour description (its VUI, or what a missing one means:
// limited range, unspecified matrix) goes with the picture, as libheif's own
// decoder hands it on: without it libheif takes the samples as full range.
// A value libheif does not know is left unspecified; a strict decode fails.
heif_error attach_colours(const de265_image* picture, heif_image* img, bool strict)
{
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    if (!nclx)
        return failed("not enough memory");
    const heif_error set[3] = {
        heif_nclx_color_profile_set_color_primaries(
            nclx, uint16_t(de265_get_image_colour_primaries(picture))),
        heif_nclx_color_profile_set_transfer_characteristics(
            nclx, uint16_t(de265_get_image_transfer_characteristics(picture))),
        heif_nclx_color_profile_set_matrix_coefficients(
            nclx, uint16_t(de265_get_image_matrix_coefficients(picture))),
    };
    for (const heif_error& e : set) {
        if (e.code == heif_error_Ok)
            continue;
        if (strict) {
            heif_nclx_color_profile_free(nclx);
            return e;
        }
        heif_image_add_decoding_warning(img, e);
    }
    nclx->full_range_flag = de265_get_image_full_range_flag(picture) != 0;
    // The allocated profile is freed here whether setting it succeeded or not.
    const heif_error e = heif_image_set_nclx_color_profile(img, nclx);
    heif_nclx_color_profile_free(nclx);
    return e;
}

heif_error decode_image_body(void* decoder, heif_image** out)
{
    auto* d = static_cast<Decoder*>(decoder);
    *out = nullptr;
    // With worker threads libde265 runs wavefront rows, slices and the loop
    // filters in parallel; one is what libheif's own decoder starts.
    const int threads = picture_threads(d->pixels);
    // Raises the shared peak to threads unless another decode already set it higher.
    // compare_exchange_weak reloads peak on failure, so the loop ends once peak is at least
    // threads.
    for (int peak = g_threads_peak.load();
         peak < threads && !g_threads_peak.compare_exchange_weak(peak, threads);) {}
    de265_start_worker_threads(d->ctx, threads);
    // Flushing marks the end of the input, so libde265 decodes every pushed unit rather than
    // waiting for more.
    if (!de265_isOK(de265_flush_data(d->ctx)))
        return failed("the HEVC decoder refused its data");
    heif_error result = ok();
    int more = 0;
    // Runs until libde265 reports no more work. Waiting for input is not an error here, since no
    // more data will come. Any other error ends the loop and keeps whatever picture was already
    // taken.
    do {
        more = 0;
        const de265_error err = de265_decode(d->ctx, &more);
        if (!de265_isOK(err) && err != DE265_ERROR_WAITING_FOR_INPUT_DATA)
            break;
        // When several pictures come out, each replaces the one before, so the result is the last.
        if (const de265_image* picture = de265_get_next_picture(d->ctx)) {
            if (*out)
                heif_image_release(*out);
            *out = nullptr;
            result = to_heif_image(picture, out);
            if (result.code == heif_error_Ok)
                result = attach_colours(picture, *out, d->strict);
            // Released before result is checked: the planes were already copied, so libde265's
            // picture is no longer needed on either path.
            de265_release_next_picture(d->ctx);
            if (result.code != heif_error_Ok) {
                if (*out)
                    heif_image_release(*out);
                *out = nullptr;
                return result;
            }
        }
    } while (more);
    if (d->strict && !de265_isOK(de265_get_warning(d->ctx))) {
        if (*out)
            heif_image_release(*out);
        *out = nullptr;
        return failed("the HEVC data is damaged");
    }
    // Without a picture a decode fails in any mode.
    if (!*out)
        return failed("the HEVC data gave no picture");
    return result;
}

heif_error decode_image(void* decoder, heif_image** out)
{
    const heif_error e = guarded([=] { return decode_image_body(decoder, out); });
    // guarded can report a thrown exception after the body already set out, so a partial image is
    // released here.
    if (e.code != heif_error_Ok && *out) {
        heif_image_release(*out);
        *out = nullptr;
    }
    return e;
}

// The two null entries are the plugin's init and deinit hooks, which this decoder does not need.
const heif_decoder_plugin kPlugin = {
    3,         plugin_name,  nullptr,    nullptr,        supports, new_decoder, free_decoder,
    push_data, decode_image, set_strict, kHevcDecoderId,
};

} // namespace

// Saves the thread's previous budget so nested budgets restore it in reverse order; a budget below
// 1 becomes 1.
HevcThreadBudget::HevcThreadBudget(int threads) : previous_(t_budget)
{
    t_budget = std::max(threads, 1);
}

HevcThreadBudget::~HevcThreadBudget() { t_budget = previous_; }

// exchange reads the peak and resets it in one step, so no raise between the two is lost.
int hevc_worker_threads_peak() { return g_threads_peak.exchange(0); }

void fail_next_hevc_decoder_start() { g_fail_start = true; }

// call_once registers the plugin a single time even when several threads call this at once.
void register_hevc_decoder()
{
    static std::once_flag once;
    std::call_once(once, [] { heif_register_decoder_plugin(&kPlugin); });
}

} // namespace Function
