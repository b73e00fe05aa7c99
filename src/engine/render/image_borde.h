#pragma once

#include "engine/record/photo_record.h"
#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace Function {

// Milliseconds spent in each stage of one render (for benchmarks).
struct RenderTimings {
    double decode = 0;  // header, metadata and pixels of the source
    double compose = 0; // canvas, photo placement, logo
    double text = 0;    // fonts, measuring and drawing the lines
    double encode = 0;  // EXIF block and JPEG file
    double total = 0;
};

// Renders the framed photo of `file_path` into `outputname` (a path whose
// suffix names an output format, output_formats),
// drawing the facts of `exif_dict` in the bottom strip, in `style` (a display
// name of frame_styles(), "默认" or "Mi徕卡", or its id). Reads settings.json,
// the logo and the fixed font from `data` at each call. Throws EngineError on
// failure; no output file is written then, and an existing one is left as it
// was. `strip_gps` (or the settings file's "strip_gps") leaves the GPS entries
// out of the output. The parameters make one RenderRequest for render_framed.
void image_borde(const DataRoot& data, const QString& file_path, const PhotoRecord& exif_dict, int quality, const QString& font_file,
                 int fontsize, const QString& fontcolor, int logo_size, int middle, const QString& outputname,
                 int bottom_blank, int horizontal_blank, const QString& style, int rotatecount,
                 std::optional<QPointF> dpi = std::nullopt, RenderTimings* timings = nullptr,
                 bool strip_gps = false);

class RowWriter;
class RowSink;
struct RenderRun;

// The thread budget of a render run as `run` says.
int render_threads(const RenderRun& run);

// How one render runs and what it leaves beside its file.
struct RenderRun {
    // Decode and encode alternate on the caller's thread instead of
    // overlapping on two: a batch keeps every core busy with photos instead.
    bool one_thread = false;
    // Threads that code the output (one_thread: 1); 0 for one per thread of
    // the budget, at most 8.
    int coders = 0;
    // The render's thread budget: what the decode of a HEIF may use, and the
    // coders unless set. 0: one_thread's 1, else every usable core. A batch
    // gives each of the photos it runs at once its part of the cores.
    int threads = 0;
    // When set, the page's thumbnail of the output is written here as PNG,
    // reduced from the rows as they stream to the encoder.
    QString thumbnail_png;
    // That thumbnail holds its shown size (thumbnail_shown_size) times this.
    qreal thumbnail_ratio = 1.0;
    // When set, receives the size of the framed photo as written.
    QSize* canvas_size = nullptr;
    // When set, the output is left complete under its temporary name and
    // handed over here; it appears only at the writer's commit().
    std::unique_ptr<RowWriter>* uncommitted = nullptr;
    // When set, also sees every row written (the canvas, or it scaled
    // down to the look's long edge), in order.
    RowSink* canvas_rows = nullptr;
    // Set from another thread to abandon the render (it then throws).
    const std::atomic<bool>* cancel = nullptr;
    // When set, the photo's pixels as decode_photo() gave them for this
    // file: it is laid out from them instead of being decoded again.
    QImage photo;
    RenderTimings* timings = nullptr;
};

// One photo to frame: where it is, its facts, how it looks, and where the
// framed photo goes.
struct RenderRequest {
    QString source;
    PhotoRecord record;
    FrameLook look;
    QString output; // its suffix picks the format (output_formats)
};

// Renders `request` as image_borde does, with the choices of `run`.
// The output's format is the one its suffix names: JPEG or lossless PNG.
void render_framed(const DataRoot& data, const RenderRequest& request, const RenderRun& run = {});

// The memory a render of `request` run as `run` holds at its peak
// (peak_render_bytes of its plan), from the photo's header and the layout
// rules, before any logo or text is measured: what a scheduler weighs
// before the render checks its budget. Throws EngineError when the photo
// cannot be read or the style is unknown.
int64_t estimate_render_bytes(const RenderRequest& request, const RenderRun& run = {});

// The whole photo of `file_path` as stored (before any turn), for renders
// that reuse it (RenderRun::photo). Throws EngineError, also when it would
// not fit the memory budget of settings.json.
QImage decode_photo(const DataRoot& data, const QString& file_path);

} // namespace Function
