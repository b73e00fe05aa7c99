#include "cli/bench.h"

#include "engine/engine_error.h"
#include "engine/exif_record.h"
#include "engine/jpeg_codec.h"
#include "engine/render_defaults.h"
#include "engine/thumbnail.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace Function;

namespace {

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
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void row(const char* name, double ms)
{
    std::printf("%-22s %9.1f ms\n", name, ms);
}

PhotoRecord bench_record(const QString& src)
{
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

} // namespace

int run_bench(const DataRoot& data, const BenchArgs& a)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw EngineError(QStringLiteral("cannot make a scratch folder"));
    const QString out = scratch.filePath(QStringLiteral("out.jpg"));
    const QString floor_out = scratch.filePath(QStringLiteral("floor.jpg"));
    const QString thumb = scratch.filePath(QStringLiteral("preview_thumbnail.png"));
    const PhotoRecord record = bench_record(a.source);

    const int quality = a.preview ? kPreviewQuality : a.quality;
    const double dpi = a.preview ? kPreviewDpi : 300.0;
    std::vector<double> record_ms, decode, compose, text, encode, total, floor_ms, thumb_ms, preview_ms;
    std::vector<double> total_cpu, floor_cpu, preview_cpu;

    for (int i = 0; i < a.repeat; ++i) {
        // Reading the record touches the metadata segments only; a page pick pays it.
        QElapsedTimer rt;
        rt.start();
        bench_record(a.source);
        record_ms.push_back(ms_since(rt));

        RenderTimings t;
        const double c0 = cpu_ms();
        namespace d = render_default;
        image_borde(data, a.source, record, quality, data.fixed_font(), d::fontsize, d::fontcolor, d::logo_size,
                    d::middle, out, d::bottom_blank, d::horizontal_blank, d::style, 0, QPointF(dpi, dpi), &t);
        decode.push_back(t.decode);
        compose.push_back(t.compose);
        text.push_back(t.text);
        encode.push_back(t.encode);
        total.push_back(t.total);
        total_cpu.push_back(cpu_ms() - c0);

        if (a.preview) {
            QElapsedTimer th;
            th.start();
            const double c1 = cpu_ms();
            make_thumbnail(out, thumb);
            thumb_ms.push_back(ms_since(th));
            preview_ms.push_back(t.total + thumb_ms.back());
            preview_cpu.push_back(total_cpu.back() + cpu_ms() - c1);
        }

        QElapsedTimer ft;
        ft.start();
        const double c2 = cpu_ms();
        JpegReader reader(a.source);
        const QImage pixels = reader.decode();
        JpegWriteOptions o;
        o.quality = quality;
        o.dpi_x = o.dpi_y = dpi;
        write_jpeg(pixels, floor_out, o);
        floor_ms.push_back(ms_since(ft));
        floor_cpu.push_back(cpu_ms() - c2);
    }

    std::printf("%s, %d runs, quality %d%s (medians)\n", a.source.toUtf8().constData(), a.repeat, quality,
                a.preview ? ", preview" : "");
    row("record (get_exif)", median(record_ms));
    row("decode", median(decode));
    row("compose", median(compose));
    row("text", median(text));
    row("encode", median(encode));
    row("total", median(total));
    row("floor (decode+encode)", median(floor_ms));
    std::printf("%-22s %9.3f\n", "total/floor", median(total) / median(floor_ms));
    if (a.preview) {
        row("thumbnail", median(thumb_ms));
        row("preview (render+thumb)", median(preview_ms));
        std::printf("%-22s %9.3f\n", "preview/render", median(preview_ms) / median(total));
    }
    std::printf("processor time (medians):\n");
    row("total", median(total_cpu));
    row("floor (decode+encode)", median(floor_cpu));
    std::printf("%-22s %9.3f\n", "total/floor", median(total_cpu) / median(floor_cpu));
    if (a.preview) {
        row("preview (render+thumb)", median(preview_cpu));
        std::printf("%-22s %9.3f\n", "preview/render", median(preview_cpu) / median(total_cpu));
    }
    return 0;
}
