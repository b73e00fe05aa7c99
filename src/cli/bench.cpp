/*
 * Measures how fast the framed render runs for the bench command, and makes test photos. run_bench
 * renders one source a.repeat times and records per-stage timings, wall time, processor time and
 * minor page faults. It also records an optional plain render without the feed sizes and optional
 * preview paths. It then prints medians and ratios against a floor, a bare decode plus encode.
 * When a.batch is above zero, run_batch_bench copies the source that many times into the scratch
 * folder and compares batch throughput at one job and at all cores. run_make_photo builds a
 * grained, scaled JPEG from a sample and carries its EXIF block over.
 */
#include "cli/bench.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/photo_file.h"
#include "engine/batch/batch_outputs.h"
#include "engine/batch/batch_runner.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/record/exif_record.h"
#include "engine/render/scaled_preview.h"
#include "engine/settings/render_defaults.h"
#include "engine/stream/photo_source.h"
#include "engine/stream/thumbnail.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

using namespace Function;

namespace {

// Takes its vector by value and sorts that copy. An odd count gives the middle value; an even
// count averages the two middle values, so {4, 1, 3, 2} sorts to 1 2 3 4 and gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ms_since(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Processor time of this process: steadier than wall time on a busy machine.
double cpu_ms()
{
    timespec ts{};
    // The process clock counts processor time of all threads, so a run spread over several threads
    // can show more processor time than wall time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Minor page faults so far: on a virtual machine each costs several
// microseconds, so they show where fresh memory is touched.
double faults()
{
    rusage u{};
    // ru_minflt is the running total for the process; callers take the difference across a run.
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
}

void row(const char* name, double ms)
{
    // The name is left-aligned in 22 columns and the value printed 9 wide with one decimal, so the
    // rows line up under each other.
    std::printf("%-22s %9.1f ms\n", name, ms);
}

PhotoRecord bench_record(const QString& src)
{
    // A source whose record cannot be read falls back to a fixed record, so the framed text still
    // has content to lay out.
    try {
        return get_exif(src);
    } catch (const EngineError&) {
        // Photos without EXIF still bench, with facts of our own.
        PhotoRecord r = PhotoRecord::empty();
        r.set(key::make, QStringLiteral("Canon"));
        r.set(key::model, QStringLiteral("Canon EOS R5"));
        r.set(key::lens, QStringLiteral("RF24-70mm F2.8 L IS USM"));
        r.set(key::aperture, QStringLiteral("2.8"));
        r.set(key::exposure, QStringLiteral("1/200"));
        r.set(key::iso, QStringLiteral("100"));
        r.set(key::focal, QStringLiteral("35"));
        r.set(key::artist, QStringLiteral("None"));
        r.set(key::datetime, QStringLiteral("2023:01:05 14:03:27"));
        return r;
    }
}

// The floor: a bare single-thread decode of SRC and encode of its pixels.
double floor_run(const QString& source, const QString& out, int quality, double dpi, double* cpu)
{
    QElapsedTimer ft;
    ft.start();
    const double c = cpu_ms();
    // Both the decode and the write_jpeg call are inside the timed span and the processor-time
    // difference.
    const QImage pixels = PhotoSource(source).decode();
    JpegWriteOptions o;
    o.quality = quality;
    o.dpi_x = o.dpi_y = dpi;
    write_jpeg(pixels, out, o);
    *cpu = cpu_ms() - c;
    return ms_since(ft);
}

int run_batch_bench(const DataRoot& data, const BenchArgs& a, const QString& scratch)
{
    // Read once, bounded: a pipe given as the source would hold a copy for ever.
    const QByteArray bytes = read_bounded_file_or_throw(a.source, kMaxPhotoFileInMemory,
                                                        QStringLiteral("a photo read whole"));
    // Each repeat gets its own file, so the batch reads a.batch separate sources. A copy that
    // cannot be fully written and flushed stops the bench.
    QStringList sources;
    for (int i = 0; i < a.batch; ++i) {
        const QString copy = QDir(scratch).filePath(QStringLiteral("src_%1.jpg").arg(i));
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            throw EngineError(QStringLiteral("%1: cannot copy into the scratch folder").arg(a.source));
        sources << copy;
    }
    FrameLook look;
    look.quality = a.quality;
    look.font = data.fixed_font();
    const int cores = core_count();
    std::printf("%s, batch of %d, quality %d, %d cores\n", a.source.toUtf8().constData(), a.batch, a.quality, cores);
    std::vector<double> rate1, rate_n;
    for (int r = 0; r < a.repeat; ++r) {
        // Each repeat runs one job and then all cores in turn, so both rates are gathered over the
        // same repeats.
        for (const int jobs : {1, cores}) {
            QDir(scratch).mkpath(QStringLiteral("out"));
            // The output folder is made and planned again every time, because it is removed whole
            // after each run.
            const BatchOutputs plan = plan_batch_outputs(QDir(scratch).filePath(QStringLiteral("out")),
                                                         QStringLiteral("QuillMark-"), sources);
            BatchOptions o;
            o.jobs = jobs;
            QElapsedTimer t;
            t.start();
            const BatchSummary sum = run_batch(data, sources, plan.wanted, look, o, {});
            const double secs = double(t.nsecsElapsed()) / 1e9;
            // A batch that wrote fewer than all photos throws, so every rate counts full batches.
            if (sum.written != a.batch)
                throw EngineError(QStringLiteral("the batch wrote %1 of %2 photos").arg(sum.written).arg(a.batch));
            (jobs == 1 ? rate1 : rate_n).push_back(a.batch / secs);
            QDir(QDir(scratch).filePath(QStringLiteral("out"))).removeRecursively();
        }
    }
    std::printf("%-22s %9.3f photos/s\n", "--jobs 1", median(rate1));
    std::printf("%-22s %9.3f photos/s\n", qPrintable(QStringLiteral("--jobs %1").arg(cores)), median(rate_n));
    // Ratio of the median rates. For example, 2.0 photos/s at one job and 7.0 at all cores gives
    // 3.500.
    std::printf("%-22s %9.3f\n", "speed-up", median(rate_n) / median(rate1));
    return 0;
}

} // namespace

int run_bench(const DataRoot& data, const BenchArgs& a)
{
    // QTemporaryDir removes the folder and every output in it when it goes out of scope, including
    // after a throw.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw EngineError(QStringLiteral("cannot make a scratch folder"));
    if (a.batch > 0)
        return run_batch_bench(data, a, scratch.path());
    const QString out = scratch.filePath(QStringLiteral("out.jpg"));
    const QString floor_out = scratch.filePath(QStringLiteral("floor.jpg"));
    const QString thumb = scratch.filePath(QStringLiteral("preview_thumbnail.png"));
    const QString shown = scratch.filePath(QStringLiteral("preview.jpg"));
    const PhotoRecord record = bench_record(a.source);

    // A preview bench uses the preview quality and dpi for the render, the floor and the slider
    // steps alike.
    const int quality = a.preview ? kPreviewQuality : a.quality;
    const double dpi = a.preview ? kPreviewDpi : 300.0;
    // The page's first look, in the data folder's font.
    RenderRequest request{a.source, record, FrameLook{}, out};
    request.look.font = data.fixed_font();
    request.look.quality = quality;
    request.look.dpi = QPointF(dpi, dpi);
    request.look.rotation = a.rotate;
    // With a feed's sizes the plain render is timed too, in the same runs.
    const bool feed = !a.ratio.isEmpty() || a.long_edge > 0;
    // The plain request is copied before ratio and long_edge are set, so it renders the same look
    // without the feed sizes.
    RenderRequest plain = request;
    plain.output = scratch.filePath(QStringLiteral("plain.jpg"));
    request.look.ratio = a.ratio;
    request.look.long_edge = a.long_edge;
    std::vector<double> record_ms, decode, compose, text, encode, total, floor_ms, preview_ms, two_pass_ms;
    std::vector<double> total_cpu, floor_cpu, total_faults, floor_faults;
    std::vector<double> pick_ms, step_ms, step_cpu;
    std::vector<double> plain_ms, plain_cpu;

    for (int i = 0; i < a.repeat; ++i) {
        // Reading the record touches the metadata segments only; a page pick pays it.
        QElapsedTimer rt;
        rt.start();
        // The record is read again only to time it; the result is discarded.
        bench_record(a.source);
        record_ms.push_back(ms_since(rt));

        RenderTimings t;
        const double c0 = cpu_ms(), f0 = faults();
        RenderRun timed;
        timed.timings = &t;
        // The timings pointer makes render_framed fill t with its stage times for this run.
        render_framed(data, request, timed);
        decode.push_back(t.decode);
        compose.push_back(t.compose);
        text.push_back(t.text);
        encode.push_back(t.encode);
        total.push_back(t.total);
        total_cpu.push_back(cpu_ms() - c0);
        total_faults.push_back(faults() - f0);
        if (feed) {
            const double pc = cpu_ms();
            QElapsedTimer pt;
            pt.start();
            // The plain render's time is kept apart and is not added to total.
            render_framed(data, plain);
            plain_ms.push_back(ms_since(pt));
            plain_cpu.push_back(cpu_ms() - pc);
        }

        if (a.preview) {
            // The page's preview of the same frame: one pass, the thumbnail from the
            // streamed rows.
            QElapsedTimer th;
            th.start();
            // Setting thumbnail_png makes this single render also write the thumbnail.
            RenderRun run;
            run.thumbnail_png = thumb;
            render_framed(data, request, run);
            preview_ms.push_back(ms_since(th));
            // The way before: render, then read the written file again.
            th.start();
            render_framed(data, request);
            make_thumbnail(out, thumb);
            two_pass_ms.push_back(ms_since(th));

            // The page's pick: the record, the photo decoded once at a
            // reduced scale, its thumbnail written.
            th.start();
            bench_record(a.source);
            const ReducedPhoto reduced = decode_reduced(data, a.source, 1.0);
            write_png(reduced_thumbnail(reduced, 1.0), thumb);
            pick_ms.push_back(ms_since(th));
            // Slider steps after it: each frame composed at its shown scale
            // from the kept pixels, written as the page writes it.
            const LaidPhoto laid = lay_reduced(reduced, a.rotate);
            // The font size alternates between the default and one less: steps 0, 2 and 4 use the
            // default, and steps 1 and 3 use one less, so each step composes a changed look.
            for (int step = 0; step < 5; ++step) {
                th.start();
                const double sc = cpu_ms();
                FrameLook look;
                look.font = data.fixed_font();
                look.fontsize = render_default::fontsize - step % 2;
                const ScaledFrame frame = render_scaled(data, a.source, record, look, laid, 1.0);
                JpegWriteOptions o;
                o.quality = quality;
                o.dpi_x = o.dpi_y = dpi;
                write_jpeg(frame.picture, shown, o);
                write_png(frame.picture, thumb);
                step_ms.push_back(ms_since(th));
                step_cpu.push_back(cpu_ms() - sc);
            }
        }

        double fc = 0;
        const double ff = faults();
        // The floor runs last in each repeat, on the same source, quality and dpi as the render.
        floor_ms.push_back(floor_run(a.source, floor_out, quality, dpi, &fc));
        floor_cpu.push_back(fc);
        floor_faults.push_back(faults() - ff);
    }

    const PhotoSource source(a.source);
    std::printf("%s, %d x %d%s\n", a.source.toUtf8().constData(), source.size().width(),
                source.size().height(), source.is_heif() ? " (HEIF)" : "");
    // The canvas size is read back from out.jpg as the last render wrote it. The MiB figure is
    // width x height x 3 / 2^20, so 6000 x 4000 gives 68.7 MiB.
    const QSize size = JpegReader(out).size();
    std::printf("%d runs, quality %d, rotate %d%s, canvas %d x %d (%.1f MiB as RGB) (medians)\n",
                a.repeat, quality, a.rotate, a.preview ? ", preview" : "", size.width(),
                size.height(), double(size.width()) * size.height() * 3 / (1 << 20));
    row("record (get_exif)", median(record_ms));
    row("decode (busy)", median(decode));
    row("compose", median(compose));
    row("text (busy)", median(text));
    row("encode (busy)", median(encode));
    row("total", median(total));
    row("floor (decode+encode)", median(floor_ms));
    // A ratio above 1 means the framed render took longer than the bare decode and encode.
    std::printf("%-22s %9.3f\n", "total/floor", median(total) / median(floor_ms));
    if (feed) {
        std::printf("feed sizes: ratio %d:%d, long edge %d\n", a.ratio.width(), a.ratio.height(),
                    a.long_edge);
        row("plain render", median(plain_ms));
        std::printf("%-22s %9.3f\n", "plain/floor", median(plain_ms) / median(floor_ms));
        std::printf("%-22s %9.3f\n", "total/plain", median(total) / median(plain_ms));
    }
    if (a.preview) {
        row("preview, one pass", median(preview_ms));
        row("preview, two passes", median(two_pass_ms));
        std::printf("%-22s %9.3f\n", "preview/render", median(preview_ms) / median(total));
        row("pick to thumbnail", median(pick_ms));
        row("slider step, scaled", median(step_ms));
    }
    std::printf("processor time (medians):\n");
    row("total", median(total_cpu));
    row("floor (decode+encode)", median(floor_cpu));
    std::printf("%-22s %9.3f\n", "total/floor", median(total_cpu) / median(floor_cpu));
    if (feed) {
        row("plain render", median(plain_cpu));
        std::printf("%-22s %9.3f\n", "total/plain", median(total_cpu) / median(plain_cpu));
    }
    if (a.preview)
        row("slider step, scaled", median(step_cpu));
    std::printf("page faults (medians):\n%-22s %9.0f\n%-22s %9.0f\n", "total", median(total_faults),
                "floor (decode+encode)", median(floor_faults));
    return 0;
}

int run_make_photo(const MakePhotoArgs& a)
{
    // The sample's pixels scaled up, with a fine grain like a sensor's, so
    // the file codes about as hard as a camera's; its EXIF block goes along.
    // Without the grain, a HEIF at its own size gives the same photo as JPEG.
    PhotoSource reader(a.from);
    const QByteArray exif = reader.exif();
    QImage img = reader.decode();
    // The picture is scaled only when its size differs from the one asked for, ignoring the aspect
    // ratio.
    if (img.size() != QSize(a.width, a.height))
        img = img.scaled(a.width, a.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    img = img.convertToFormat(QImage::Format_RGB32);
    // The generator starts from a fixed seed, so the same arguments give the same grain every
    // time. The same offset is added to all three channels of a pixel, and each channel is clamped
    // to 0..255.
    quint32 seed = 12345;
    for (int y = 0; a.grain && y < img.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8; // -8..7
            px[x] = qRgb(std::clamp(qRed(px[x]) + n, 0, 255), std::clamp(qGreen(px[x]) + n, 0, 255),
                         std::clamp(qBlue(px[x]) + n, 0, 255));
        }
    }
    QByteArray jpeg;
    {
        // Qt's writer: 4:2:0, as most cameras.
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "JPEG", a.quality))
            throw EngineError(QStringLiteral("cannot encode the test photo"));
    }
    // The EXIF block is carried over only when there is one and it is within kMaxExifTiffBytes.
    if (!exif.isEmpty() && exif.size() <= kMaxExifTiffBytes) {
        QByteArray app1("\xFF\xE1", 2);
        // The segment length counts its own two length bytes, the six-byte Exif header and the
        // block. A 1000-byte block gives 1008, written as 0x03 0xF0.
        const int len = exif.size() + 6 + 2;
        app1.append(char(len >> 8)).append(char(len & 0xFF)).append("Exif\0\0", 6).append(exif);
        // Inserting at offset 2 puts the APP1 segment right after the two-byte start-of-image
        // marker.
        jpeg.insert(2, app1);
    }
    // QSaveFile replaces the output only at commit, so a failed write leaves no partial file under
    // that name.
    QSaveFile f(a.output);
    if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size() || !f.commit())
        throw EngineError(QStringLiteral("%1: cannot write").arg(a.output));
    std::printf("%s: %d x %d, %.1f MiB\n", a.output.toUtf8().constData(), a.width, a.height,
                double(jpeg.size()) / (1 << 20));
    return 0;
}
