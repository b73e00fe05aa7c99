#include "engine/render/image_borde.h"

#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"
#include "engine/base/memory_budget.h"
#include "engine/base/output_format.h"
#include "engine/base/output_path.h"
#include "engine/base/usable_cores.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/codec/jpeg_encoder_setup.h"
#include "engine/codec/jpeg_row_writer.h"
#include "engine/codec/jpeg_stripes.h"
#include "engine/codec/logo_png.h"
#include "engine/codec/output_writer.h"
#include "engine/codec/stored_png.h"
#include "engine/layout/border_layout.h"
#include "engine/layout/floor_division.h"
#include "engine/layout/frame_style.h"
#include "engine/layout/strip_marks.h"
#include "engine/layout/text_font.h"
#include "engine/metadata/exif_block.h"
#include "engine/metadata/xmp_gps.h"
#include "engine/metadata/xmp_orientation.h"
#include "engine/record/make_dict.h"
#include "engine/record/photo_facts.h"
#include "engine/record/shot_date.h"
#include "engine/settings/setting_switches.h"
#include "engine/stream/canvas_ratio.h"
#include "engine/stream/canvas_stream.h"
#include "engine/stream/framed_thumbnail.h"
#include "engine/stream/photo_rows.h"
#include "engine/stream/photo_source.h"
#include "engine/stream/pixel_turn.h"
#include "engine/stream/row_downscale.h"
#include "engine/stream/row_thumbnail.h"
#include "engine/stream/thumbnail.h"
#include "engine/render/feed_frame.h"
#include "engine/render/frame_plan.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace Function {

namespace {

// Threads that code the output of a render run as `run` says. Coding is
// the larger half of the work: it gets every core, beside the thread that
// decodes.
int coders_for(const RenderRun& run)
{
    if (run.one_thread)
        return 1;
    return run.coders > 0 ? run.coders : std::min(render_threads(run), 8);
}

// A format that codes on the caller's thread takes no coders.
int coders_for(const RenderRun& run, const OutputFormat& format)
{
    return format.kind == OutputKind::Jpeg ? coders_for(run) : 1;
}

// The format of an output the path check has passed.
const OutputFormat& format_of(const QString& output)
{
    const OutputFormat* f = output_format_of(output);
    return f ? *f : default_output_format();
}

// What a render of `source` laid out as `lay` holds. A streamed render holds
// rows in flight and the strip's band; a turned one the whole photo,
// decoded when its rows are first asked for. The output is coded in stripes
// when it has more rows than one (JpegRowWriter). Rows that pad the canvas
// to a ratio are only streamed; a canvas scaled down is coded at `output`.
RenderPlan plan_of(const PhotoSource& source, PixelTurn turn, const BorderLayout& lay,
                   QSize photo_size, int coders, int pad_rows, QSize output)
{
    RenderPlan plan;
    plan.canvas = lay.canvas;
    plan.photo = photo_size;
    plan.stored = source.size();
    plan.photo_held = !source.streams(turn);
    plan.decoder_bytes = source.decoder_bytes();
    plan.coders = coders;
    const int stripe_rows = StripeEncoder::stripe_rows(output.width());
    if (coders > 1 && output.height() > stripe_rows)
        plan.stripe_rows = stripe_rows;
    plan.logo = lay.logo_scaled;
    plan.pad_rows = pad_rows;
    if (output != lay.canvas) {
        plan.output = output;
        plan.downscale_bytes = RowDownscale::held_bytes(lay.canvas, output, plan.stripe_rows);
    }
    return plan;
}

// Refuses a render over the memory budget before the decode starts: nothing
// full-size exists before the data has given its first rows.
void check_budget(const DataRoot& data, PhotoSource& source, PixelTurn turn, const BorderLayout& lay,
                  QSize photo_size, int coders, int pad_rows, QSize output, const QString& file_path)
{
    const int64_t budget = read_memory_budget(data.settings());
    source.set_memory_budget(budget);
    check_memory_budget(
        file_path,
        peak_render_bytes(plan_of(source, turn, lay, photo_size, coders, pad_rows, output)), budget);
}

// The source's EXIF block (marked, upright when the pixels were turned,
// with the frame's pixel size) and colour profile go with the framed photo.
// Its thumbnail is made anew from the framed rows. A HEIF's block gets what
// a JPEG's must hold.
JpegWriteOptions output_options(ExifBlock& exif, bool turned_upright, bool strip_gps, QSize canvas,
                                const PhotoSource& source, int quality, std::optional<QPointF> dpi,
                                const OutputFormat& format)
{
    JpegWriteOptions out;
    out.quality = quality;
    if (dpi) {
        out.dpi_x = dpi->x();
        out.dpi_y = dpi->y();
    }
    out.icc = source.icc();
    if (!format.carries_exif)
        return out;
    exif.mark_artist();
    if (turned_upright)
        exif.set_upright(canvas);
    else
        exif.set_pixel_size(canvas);
    if (source.is_heif())
        exif.add_jpeg_entries(canvas, !source.icc().isEmpty());
    exif.clear_stray_pointers();
    exif.renew_thumbnail();
    if (strip_gps)
        exif.strip_gps();
    // As the JFIF header holds it, so that both say the same.
    exif.set_new_block_density(jpeg_detail::jfif_density(out.dpi_x),
                               jpeg_detail::jfif_density(out.dpi_y));
    out.exif = exif.serialize();
    // Where no thumbnail will fill it, the room kept for one is unlinked.
    if (const std::optional<ThumbnailSlot> slot = exif.thumbnail_slot();
        slot && !format.carries_thumbnail)
        out.exif.replace(qsizetype(slot->link_at), 4, slot->long_bytes(0));
    out.segments = strip_gps ? without_xmp_gps(source.carried()) : source.carried();
    // The block's orientation is 1 now, or one that reads as 1: an XMP
    // packet saying otherwise would turn the picture in some readers.
    out.segments = with_xmp_upright(out.segments);
    return out;
}

void check_cancel(const std::atomic<bool>* cancel, const QString& outputname)
{
    if (cancel && *cancel)
        throw EngineError(QStringLiteral("%1: abandoned").arg(outputname));
}

class WriterSink : public RowSink {
public:
    WriterSink(RowWriter& writer, const std::atomic<bool>* cancel)
        : writer_(writer), cancel_(cancel)
    {
    }
    void put(const uchar* const* rows, int count) override
    {
        check_cancel(cancel_, writer_.path());
        writer_.write_rows(rows, count);
    }
    int band_rows() const override { return writer_.band_rows(); }
    void put_band(BandBuffer& storage, const uchar* const*, int count, bool white) override
    {
        check_cancel(cancel_, writer_.path());
        writer_.write_band(storage, count, white);
    }

private:
    RowWriter& writer_;
    const std::atomic<bool>* cancel_;
};

// Hands rows on to several sinks.
class TeeSink : public RowSink {
public:
    void add(RowSink* sink)
    {
        if (sink)
            sinks_.push_back(sink);
    }
    RowSink* get()
    {
        if (sinks_.empty())
            return nullptr;
        return sinks_.size() == 1 ? sinks_.front() : this;
    }
    void put(const uchar* const* rows, int count) override
    {
        for (RowSink* s : sinks_)
            s->put(rows, count);
    }

private:
    std::vector<RowSink*> sinks_;
};

double lap(QElapsedTimer& t)
{
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

} // namespace

int render_threads(const RenderRun& run)
{
    if (run.threads > 0)
        return run.threads;
    return run.one_thread ? 1 : usable_cores();
}

int64_t estimate_render_bytes(const RenderRequest& request, const RenderRun& run)
{
    const FrameLook& look = request.look;
    const FrameStyle& style = find_style(look.style);
    const PhotoSource source(request.source);
    const PixelTurn turn = source
                               .upright_turn(ExifBlock(source.exif(), request.source).orientation())
                               .then_rotate(look.rotation);
    const QSize photo_size = turn.apply(source.size());
    // The rules' layout before the text is measured and the logo read: the
    // strip grows for its marks only in unusual shapes.
    BorderLayout lay = style.layout(layout_params(look, photo_size, style), QSize());
    const QSize frame = lay.canvas;
    const QSize padded = padded_to_ratio(frame, look.ratio);
    move_frame(lay, centred_offset(frame, padded), padded);
    return peak_render_bytes(plan_of(source, turn, lay, photo_size,
                                     coders_for(run, format_of(request.output)),
                                     padded.height() - frame.height(), output_size(padded, look)));
}

QImage decode_photo(const DataRoot& data, const QString& file_path)
{
    PhotoSource source(file_path);
    const int64_t budget = read_memory_budget(data.settings());
    source.set_memory_budget(budget);
    check_memory_budget(
        file_path,
        source.decoder_bytes() + int64_t(source.size().width()) * source.size().height() * 4, budget);
    return source.decode();
}

void image_borde(const DataRoot& data, const QString& file_path, const PhotoRecord& exif_dict, int quality,
                 const QString& font_file, int fontsize, const QString& fontcolor, int logo_size, int middle,
                 const QString& outputname, int bottom_blank, int horizontal_blank, const QString& style,
                 int rotatecount, std::optional<QPointF> dpi, RenderTimings* timings, bool strip_gps)
{
    RenderRequest request{file_path, exif_dict, FrameLook{}, outputname};
    FrameLook& look = request.look;
    look.style = style;
    look.font = font_file;
    look.fontsize = fontsize;
    look.fontcolor = fontcolor;
    look.logo_size = logo_size;
    look.middle = middle;
    look.bottom_blank = bottom_blank;
    look.horizontal_blank = horizontal_blank;
    look.quality = quality;
    look.dpi = dpi;
    look.rotation = rotatecount;
    look.strip_gps = strip_gps;
    RenderRun run;
    run.timings = timings;
    render_framed(data, request, run);
}

void render_framed(const DataRoot& data, const RenderRequest& request, const RenderRun& run)
{
    const FrameLook& look = request.look;
    const QString& file_path = request.source;
    const QString& outputname = request.output;
    const PhotoRecord& exif_dict = request.record;
    QElapsedTimer all, stage;
    all.start();
    stage.start();
    RenderTimings t;
    check_cancel(run.cancel, outputname);

    // Everything that can be refused is checked before a row is written.
    const QHash<QString, QString> table = read_make_dict(data.settings());
    const bool strip_gps = look.strip_gps || read_strip_gps(data.settings());
    const FrameStyle& st = find_style(look.style);
    check_output_path(file_path, outputname);
    const OutputFormat& format = format_of(outputname);

    PhotoSource source(file_path);
    source.set_threads(render_threads(run));
    ExifBlock exif(source.exif(), file_path);
    const int orientation = exif.orientation();
    const PixelTurn turn = source.upright_turn(orientation).then_rotate(look.rotation);
    const QSize photo_size = turn.apply(source.size());

    // The text is placed before the first row is decoded: it may grow the
    // canvas. The logo is resized only once the canvas is known to fit.
    FramePlan plan = plan_frame(data, table, with_texts(exif_dict, look.texts), st,
                                layout_params(look, photo_size, st), look.font, look.fontcolor,
                                look.middle, look.tidy_values, file_path, look.logo);
    const int pad_rows = pad_to_ratio(plan, look);
    BorderLayout& lay = plan.lay;
    StripMarks& placed = plan.placed;
    // The picture written: the canvas, or that scaled down as it streams.
    const QSize output = output_size(lay.canvas, look);
    const int coders = coders_for(run, format);
    check_budget(data, source, turn, lay, photo_size, coders, pad_rows, output, file_path);
    check_canvas_size(lay.canvas, file_path);
    add_strip_logo(placed.marks, plan.logo, lay);
    const Decorations& marks = placed.marks;

    const JpegWriteOptions out = output_options(exif, orientation != 1, strip_gps, output, source,
                                                look.quality, look.dpi, format);
    // A JPEG that needs no quarter turn streams as it decodes; a turned one,
    // or a HEIF, is decoded whole once and handed out turned, row by row.
    check_cancel(run.cancel, outputname);
    // Pixels decoded earlier are only laid out.
    if (!run.photo.isNull() && run.photo.size() != source.size())
        throw EngineError(
            QStringLiteral("%1: the decoded photo is %2 x %3 pixels, the file %4 x %5")
                .arg(file_path)
                .arg(run.photo.width())
                .arg(run.photo.height())
                .arg(source.size().width())
                .arg(source.size().height()));
    const bool decoded = !run.photo.isNull();
    const std::unique_ptr<PhotoRows> rows = decoded ? turned_rows(run.photo, turn)
                                                    : source.rows(turn);
    std::unique_ptr<RowWriter> writer = open_row_writer(format, outputname, output, out, coders);
    WriterSink writer_sink(*writer, run.cancel);
    // The thumbnails and the caller's observer see the rows written.
    std::optional<RowThumbnail> thumb;
    if (!run.thumbnail_png.isEmpty())
        thumb.emplace(output, thumbnail_pixels(output, run.thumbnail_ratio));
    std::optional<FramedThumbnail> exif_thumb;
    // The EXIF thumbnail is patched into the written block at the end.
    if (const std::optional<ThumbnailSlot> slot = exif.thumbnail_slot();
        slot && format.carries_thumbnail)
        exif_thumb.emplace(output, *slot);
    TeeSink observers;
    observers.add(thumb ? &*thumb : nullptr);
    observers.add(exif_thumb ? &*exif_thumb : nullptr);
    observers.add(run.canvas_rows);
    std::optional<RowDownscale> downscale;
    if (output != lay.canvas)
        downscale.emplace(lay.canvas, output, writer_sink, observers.get());
    RowSink& sink = downscale ? static_cast<RowSink&>(*downscale) : writer_sink;
    // A photo decoded whole is laid out from memory, fast enough without a
    // thread of its own; the thread's queue of bands is then spared. A
    // decoding thread starts at once: the text's glyphs are rasterised while
    // it gives the first rows. No row reaches the writer before they are.
    const bool decoding_thread = !run.one_thread && !decoded && source.streams(turn);
    std::optional<CanvasStream> started;
    try {
        started.emplace(CanvasPlan{lay.canvas, lay.photo_at, lay.background}, *rows,
                        sink.band_rows(), decoding_thread);
    } catch (const EngineError& e) {
        throw EngineError(QStringLiteral("%1: %2").arg(outputname, e.message()));
    }
    CanvasStream& stream = *started;
    t.compose = lap(stage);

    StreamTimings streamed;
    stream.deliver(marks, sink, downscale ? nullptr : observers.get(), &streamed);
    // The thumbnail is whole once the last row has passed: made into a PNG
    // while the coders finish the last stripes, written once the photo is.
    const QByteArray png = thumb ? stored_png(thumb->image()) : QByteArray();
    writer->finish();
    if (exif_thumb)
        exif_thumb->write_into(*writer);
    t.decode = streamed.produce;
    t.text = streamed.strip;
    t.encode = streamed.consume - streamed.strip;
    stage.restart();
    if (run.uncommitted)
        *run.uncommitted = std::move(writer);
    else
        writer->commit();
    if (thumb)
        write_png(png, run.thumbnail_png);
    t.encode += lap(stage);
    t.total = double(all.nsecsElapsed()) / 1e6;
    if (run.timings)
        *run.timings = t;
    if (run.canvas_size)
        *run.canvas_size = output;
}

} // namespace Function
