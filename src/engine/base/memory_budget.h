#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

namespace Function {

// The memory one render may ask for its large buffers (canvas, decoded
// photo, the decoder's own coefficient store). 4 GiB takes every photo up
// to 400 MP, turned or progressive ones included, and is half of a small
// laptop; settings.json's "render_memory_mb" raises or lowers it.
constexpr int64_t kDefaultMemoryBudget = int64_t(4) << 30;

// The budget named by `settings_path` ("render_memory_mb", whole MiB), or
// the default when the file or the key is absent. A key that is not a
// positive integer is an error naming it.
int64_t read_memory_budget(const QString& settings_path);

// What one render is laid out to hold: the budget check and the batch's
// scheduler weigh the same plan with peak_render_bytes().
struct RenderPlan {
    QSize canvas; // the framed photo
    QSize photo; // the photo on it, upright
    QSize stored; // the photo as stored
    bool photo_held = false; // decoded whole before it is laid out (turned, HEIF)
    int64_t decoder_bytes = 0; // the decoder's own store (progressive coefficients, HEIF)
    int coders = 1; // threads coding the output
    int stripe_rows = 0; // rows of a stripe buffer; 0 when the output is coded in one piece
    QSize logo; // the logo as drawn
    // Rows that only pad the canvas to a ratio: streamed as white, never held.
    int pad_rows = 0;
    // The picture written when the canvas is scaled down as it streams
    // (empty: the canvas), and what the scaling holds.
    QSize output;
    int64_t downscale_bytes = 0;
};

// The memory a render of `plan` holds at its peak in its large buffers: the
// strip's band of marks, the rows in flight from the decoder, the stripe
// buffers of the coders (one filling, one per coder; rows of the output),
// what scaling the canvas down holds, the decoder's store,
// the photo when it is held whole (three bytes a pixel) and the logo (its
// scaled copy and the premultiplied one it comes from).
int64_t peak_render_bytes(const RenderPlan& plan);

// Throws EngineError naming `path` when `bytes` exceed `budget`.
void check_memory_budget(const QString& path, int64_t bytes, int64_t budget);

} // namespace Function
