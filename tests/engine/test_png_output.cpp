// A framed photo written as PNG: lossless, its EXIF block in the eXIf chunk
// before the pixels, and failures of the bytes' destination reaching the
// caller as errors, never through libpng.
#include "engine/base/engine_error.h"
#include "engine/codec/png_encoder.h"
#include "engine/metadata/exif_block.h"
#include "engine/render/image_borde.h"
#include "engine/stream/canvas_stream.h"
#include "canvas_copy.h"
#include "render_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Function;
using namespace render_fixture;

namespace {

struct Chunk {
    QByteArray type;
    QByteArray data;
};

uint32_t be32(const QByteArray& b, qsizetype at)
{
    return uint32_t(uchar(b[at])) << 24 | uint32_t(uchar(b[at + 1])) << 16 |
        uint32_t(uchar(b[at + 2])) << 8 | uint32_t(uchar(b[at + 3]));
}

// The file's chunks, read as the PNG format lays them out; each CRC is
// checked. Fails the test on a malformed file.
std::vector<Chunk> chunks_of(const QByteArray& file)
{
    std::vector<Chunk> out;
    EXPECT_TRUE(file.startsWith("\x89PNG\r\n\x1a\n"));
    qsizetype at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t length = be32(file, at);
        if (length > uint32_t(file.size() - at - 12)) {
            ADD_FAILURE() << "a chunk runs past the end at " << at;
            return out;
        }
        Chunk c{file.mid(at + 4, 4), file.mid(at + 8, qsizetype(length))};
        const QByteArray covered = file.mid(at + 4, qsizetype(length) + 4);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(covered.constData()),
                                uInt(covered.size()));
        EXPECT_EQ(be32(file, at + 8 + qsizetype(length)), uint32_t(crc)) << c.type.toStdString();
        out.push_back(c);
        at += 12 + qsizetype(length);
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last chunk";
    return out;
}

using qm_fixture::CanvasCopy;

class PngOutput : public RenderTest {};

} // namespace

TEST_F(PngOutput, HoldsTheFramedRowsExactlyAndTheUprightExifBeforeThePixels)
{
    // A camera's photo stored sideways, with its own thumbnail.
    const QByteArray old_thumb = qm_fixture::encode_jpeg(qm_fixture::test_pattern(160, 120));
    const QString src = qm_fixture::write_file(
        dir_.path(), QStringLiteral("src.jpg"),
        qm_fixture::make_jpeg_with_exif(qm_fixture::test_pattern(640, 480), [&](Exiv2::ExifData& e) {
            qm_fixture::set_typical_tags(e);
            qm_fixture::set_ushort(e, "Exif.Image.Orientation", 6);
            Exiv2::ExifThumb(e).setJpegThumbnail(
                reinterpret_cast<const Exiv2::byte*>(old_thumb.constData()), long(old_thumb.size()));
        }));
    const QString out = path(QStringLiteral("framed.png"));
    RenderRequest q = request(src, out);
    q.look.dpi = QPointF(300, 300);
    QSize canvas;
    RenderRun sized;
    sized.canvas_size = &canvas;
    render_framed(data(), request(src, path(QStringLiteral("sized.jpg"))), sized);
    CanvasCopy copy;
    copy.image = QImage(canvas, QImage::Format_RGB32);
    RenderRun run;
    run.canvas_rows = &copy;
    render_framed(data(), q, run);

    const QByteArray file = qm_fixture::read_file(out);
    const std::vector<Chunk> chunks = chunks_of(file);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    int exif_chunks = 0;
    bool pixels_seen = false;
    QByteArray tiff;
    for (const Chunk& c : chunks) {
        if (c.type == "IDAT")
            pixels_seen = true;
        if (c.type == "eXIf") {
            ++exif_chunks;
            EXPECT_FALSE(pixels_seen) << "eXIf after the pixels";
            tiff = c.data;
        }
        if (c.type == "pHYs") {
            ASSERT_EQ(c.data.size(), 9);
            EXPECT_EQ(be32(c.data, 0), 11811u); // 300 dpi in pixels per metre
            EXPECT_EQ(c.data[8], 1);
        }
    }
    EXPECT_EQ(exif_chunks, 1);

    // Lossless: the pixels are the canvas's rows as the writer was handed them.
    const QImage back = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), canvas);
    EXPECT_TRUE(back == copy.image) << "the PNG's pixels differ from the framed rows";

    // The block as another reader sees it: marked, upright, and no
    // thumbnail (the source's would show the photo unframed and sideways).
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                              tiff.size());
    EXPECT_NE(QString::fromStdString(tag(exif, "Exif.Image.Artist")).indexOf(ExifBlock::mark()), -1);
    EXPECT_EQ(tag(exif, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(tag(exif, "Exif.Image.Make"), tag(exif_of(src), "Exif.Image.Make"));
    EXPECT_EQ(Exiv2::ExifThumbC(exif).copy().size_, 0);

    // Only what was asked for is left in the folder: no temporary file.
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.png*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("framed.png")});
}

TEST_F(PngOutput, AnOutputOfNoKnownFormatIsRefusedBeforeAnythingIsWritten)
{
    const QString src = photo(QStringLiteral("src.jpg"), 320, 240);
    const QString out = path(QStringLiteral("framed.gif"));
    try {
        render_framed(data(), request(src, out));
        ADD_FAILURE() << "rendered into a .gif";
    } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral(".png"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

namespace {

enum class Throw { BadAlloc, Engine, Runtime };

struct SinkCase {
    const char* name;
    int fail_at; // the sink's call that throws, from 1
    Throw kind;
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

class PngSinkFailure : public ::testing::TestWithParam<SinkCase> {};

} // namespace

// The encoder's bytes go out through a libpng callback, a C frame: what the
// destination throws must come back as the encoder's own error.
TEST_P(PngSinkFailure, BecomesTheEncodersErrorAndStopsIt)
{
    const SinkCase c = GetParam();
    QImage picture = qm_fixture::test_pattern(300, 200).convertToFormat(QImage::Format_RGB32);
    int calls = 0;
    const PngSink sink = [&](const char*, qint64) {
        if (++calls < c.fail_at)
            return;
        switch (c.kind) {
        case Throw::BadAlloc:
            throw std::bad_alloc();
        case Throw::Engine:
            throw EngineError(QStringLiteral("/out/a.png: cannot write: No space left on device"));
        case Throw::Runtime:
            throw std::runtime_error("device gone");
        }
    };
    PngWriteOptions options;
    options.compression = 0; // many calls: the data is stored
    std::optional<PngEncoder> png;
    try {
        png.emplace(picture.size(), options, sink, QStringLiteral("/out/a.png"));
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* row = picture.constScanLine(y);
            png->write_rows(&row, 1);
        }
        png->finish();
        FAIL() << "no failure after " << calls << " calls";
    } catch (const EngineError& e) {
        EXPECT_EQ(calls, c.fail_at);
        if (c.kind == Throw::Engine)
            EXPECT_EQ(e.message(),
                      QStringLiteral("/out/a.png: cannot write: No space left on device"));
        else
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("/out/a.png: ")))
                << e.message().toStdString();
    }
    // A failed encoder takes no more rows.
    if (png) {
        const uchar* row = picture.constScanLine(0);
        EXPECT_THROW(png->write_rows(&row, 1), EngineError);
        EXPECT_EQ(calls, c.fail_at);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PngSinkFailure,
                         ::testing::Values(SinkCase{"signature_out_of_memory", 1, Throw::BadAlloc},
                                           SinkCase{"header_disk_full", 4, Throw::Engine},
                                           SinkCase{"pixels_other_exception", 6, Throw::Runtime},
                                           SinkCase{"pixels_out_of_memory", 9, Throw::BadAlloc}),
                         [](const auto& p) { return std::string(p.param.name); });
