// HEIF sources: made here with libheif's encoder from JPEG samples and test
// patterns, with the rotation and mirror boxes phones write.
#include "heif_fixture.h"
#include "pixel_diff.h"
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/codec/heif_reader.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/layout/border_layout.h"
#include "engine/record/exif_record.h"
#include "engine/stream/photo_source.h"
#include "engine/stream/pixel_turn.h"
#include "engine/stream/thumbnail.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QProcess>
#include <QPainter>

using namespace Function;
using namespace render_fixture;

namespace {

// This JPEG supplies both the pixels for the HEIF files and the EXIF that their records are
// compared against.
const QString kSample = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Apple_iPhone_5s.jpg");

// Stored pixels that look different under each of the eight orientations.
QImage corner_photo(int w, int h)
{
    // RGB32 matches what turned() builds, so the two compare pixel for pixel. At 96 x 64 the red
    // block is 48 x 32 at the origin.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 160, 60));
    // The temporary painter ends at the end of the statement, before the image is returned.
    QPainter(&img).fillRect(0, 0, w / 2, h / 2, QColor(220, 0, 0));
    return img;
}

// Gives the expected upright image: the orientation's turn followed by `more_turns` quarter turns.
// The output size comes from the turn, so an odd turn swaps width and height.
QImage turned(const QImage& stored, int orientation, int more_turns = 0)
{
    const PixelTurn turn = PixelTurn::from_orientation(orientation).then_rotate(more_turns);
    QImage out(turn.apply(stored.size()), QImage::Format_RGB32);
    // The source is converted to RGB32 so copy_turned reads the same format it writes, placed at
    // the output's corner.
    copy_turned(stored.convertToFormat(QImage::Format_RGB32), turn, out, QPoint(0, 0));
    return out;
}

// The orientation is captured by value because the returned edit is called after this function
// returns.
qm_fixture::ExifEdit typical_with_orientation(int orientation)
{
    return [orientation](Exiv2::ExifData& e) {
        qm_fixture::set_typical_tags(e);
        qm_fixture::set_ushort(e, "Exif.Image.Orientation", uint16_t(orientation));
    };
}

// The sample's own EXIF block with its orientation entry set.
QByteArray sample_tiff(int orientation)
{
    // exif() returns the sample's TIFF block, which is decoded here so one entry can be changed.
    const QByteArray tiff = JpegReader(kSample).exif();
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()), uint32_t(tiff.size()));
    qm_fixture::set_ushort(exif, "Exif.Image.Orientation", uint16_t(orientation));
    Exiv2::Blob blob;
    // The re-encoded big-endian block is what the HEIF files carry; the tests compare against this
    // returned block, not the sample's own bytes.
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// The sample's pixels, made small: the encoder's time grows with the area.
QImage sample_pixels()
{
    // 480 x 360 reappears below as the reader's expected size and as the source of the layout
    // sizes.
    return JpegReader(kSample).decode().scaled(480, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

class Heif : public RenderTest {};

} // namespace

TEST_F(Heif, ContainerTurnsArePixelsUprightOnce)
{
    const QImage stored = corner_photo(96, 64);
    // All eight orientations go through both the boxes and the EXIF entry.
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        // The EXIF entry says the same as the boxes, as phones write it.
        const QString file = qm_fixture::write_file(
            dir_.path(), QStringLiteral("o%1.heic").arg(o),
            qm_fixture::make_heif(stored, o, qm_fixture::tiff_block(typical_with_orientation(o))));
        HeifReader reader(file);
        const QImage want = turned(stored, o);
        // The reader reports the turned size before decoding: orientation 6 turns 96 x 64 into 64
        // x 96.
        ASSERT_EQ(reader.size(), want.size());
        const QImage got = reader.decode();
        ASSERT_EQ(got.size(), want.size());
        // The small tolerance allows for the encoder's lossy coding.
        EXPECT_LT(qm_fixture::mean_diff(want, got), 6.0);
        // The boxes were applied: other than the coded pixels (in size,
        // when the turn is odd).
        if (o != 1 && got.size() == stored.size()) {
            // Same-size results are compared with the stored pixels; an odd turn already shows
            // itself by its size.
            EXPECT_GT(qm_fixture::mean_diff(stored, got), 40.0);
        }
    }
}

// Phones that write no rotation or mirror box leave the turn to the EXIF
// orientation: the render and the thumbnail apply it, once.
TEST_F(Heif, WithoutTurnBoxesTheExifOrientationTurnsThePixels)
{
    const QImage stored = corner_photo(96, 64);
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        // The boxes are written for orientation 1 while the EXIF says `o`, so only the EXIF entry
        // carries the turn.
        const QString file = qm_fixture::write_file(
            dir_.path(), QStringLiteral("exif%1.heic").arg(o),
            qm_fixture::make_heif(stored, 1, qm_fixture::tiff_block(typical_with_orientation(o))));
        // No rotation or mirror box is present, so the turn is left to the EXIF entry.
        EXPECT_FALSE(HeifReader(file).container_turns());
        const QImage want = turned(stored, o);
        const QImage out(render(file, record()));
        // The expected layout comes from the upright size.
        LayoutParams p;
        p.width = want.width();
        p.height = want.height();
        const BorderLayout lay = compute_layout(p, kLogoSize);
        // The strip of so small a photo grows to hold its text.
        ASSERT_EQ(out.width(), lay.canvas.width());
        ASSERT_GE(out.height(), lay.canvas.height());
        EXPECT_LT(qm_fixture::mean_diff(want, out.convertToFormat(QImage::Format_RGB32), lay.photo_at),
                  8.0);
        // The pixels are already upright, so the output's orientation is 1 and viewers do not turn
        // it again.
        EXPECT_EQ(tag(exif_of(path(QStringLiteral("out.jpg"))), "Exif.Image.Orientation"), "1");

        const QString png = path(QStringLiteral("t.png"));
        make_thumbnail(file, png);
        const QImage thumb(png);
        // Only the thumbnail's shape is compared: landscape against portrait.
        EXPECT_EQ(thumb.width() > thumb.height(), want.width() > want.height());
    }
    // With the boxes, they rule: the EXIF entry does not turn the pixels again.
    const QString boxed = qm_fixture::write_file(
        dir_.path(), QStringLiteral("boxed.heic"),
        qm_fixture::make_heif(stored, 6, qm_fixture::tiff_block(typical_with_orientation(6))));
    EXPECT_TRUE(HeifReader(boxed).container_turns());
    // Orientation 6 gives 64 x 96. Applying the EXIF entry on top would make a half turn and
    // report 96 x 64, so this size shows the turn was applied once.
    EXPECT_EQ(HeifReader(boxed).size(), QSize(64, 96));
}

TEST_F(Heif, MetadataAndRecordMatchTheSameJpeg)
{
    const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    const QByteArray tiff = sample_tiff(1);
    // Named .jpg on purpose: the content decides, not the name.
    const QString file
        = qm_fixture::write_file(dir_.path(), QStringLiteral("phone.jpg"), qm_fixture::make_heif(sample_pixels(), 1, tiff, icc));
    // Detection reads the content: the HEIF named .jpg is recognised, and the real JPEG is not.
    ASSERT_TRUE(is_heif_file(file));
    EXPECT_FALSE(is_heif_file(kSample));

    const HeifReader reader(file);
    EXPECT_EQ(reader.size(), QSize(480, 360));
    // The profile and the EXIF block come back byte for byte as embedded.
    EXPECT_EQ(reader.icc(), icc);
    EXPECT_EQ(reader.exif(), tiff);
    // The records must be equal; the block differs from the sample's only in its orientation
    // entry.
    EXPECT_EQ(get_exif(file), get_exif(kSample));
    // Reading from bytes with a path gives the same record as reading the file.
    EXPECT_EQ(get_exif(qm_fixture::read_file(file), file), get_exif(kSample));
    EXPECT_EQ(get_exif(file).value(key::make), QStringLiteral("Apple"));

    // No Exif item: the record fails as for a JPEG without EXIF.
    const QString bare = qm_fixture::write_file(dir_.path(), QStringLiteral("bare.heic"),
                                                qm_fixture::make_heif(corner_photo(64, 64)));
    // make_heif given only pixels writes neither an Exif item nor a profile.
    EXPECT_TRUE(HeifReader(bare).exif().isEmpty());
    EXPECT_TRUE(HeifReader(bare).icc().isEmpty());
    EXPECT_THROW(get_exif(bare), EngineError);
}

TEST_F(Heif, RenderIsUprightOnceWithMarkedExifAndProfile)
{
    const QImage stored = sample_pixels();
    const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    // Both the boxes and the EXIF say 6, so the pixels must be turned only once.
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("IMG_0001.HEIC"),
                                               qm_fixture::make_heif(stored, 6, sample_tiff(6), icc));
    const QImage upright = turned(stored, 6);

    const QString out = render(src, get_exif(src));
    // 480 x 360 turned by 6 is 360 x 480, and that is the size the layout is computed for.
    const BorderLayout lay = compute_layout([] {
        LayoutParams p;
        p.width = 360;
        p.height = 480;
        return p;
    }(), kLogoSize);
    const QImage img(out);
    ASSERT_EQ(img.size(), lay.canvas);
    EXPECT_LT(qm_fixture::mean_diff(upright, img.convertToFormat(QImage::Format_RGB32), lay.photo_at),
              8.0);

    const Exiv2::ExifData e = exif_of(out);
    EXPECT_EQ(tag(e, "Exif.Image.Orientation"), "1");
    EXPECT_EQ(tag(e, "Exif.Image.Make"), "Apple");
    // The render appends its own marker to the Artist entry rather than replacing it.
    EXPECT_NE(tag(e, "Exif.Image.Artist").find("; Quillmark"), std::string::npos);
    // The Display P3 profile is carried into the output unchanged.
    EXPECT_EQ(JpegReader(out).icc(), icc);

    // The user's quarter turn comes on top of the container's, once.
    Options o;
    o.rotate = 1;
    const QImage half(render(src, get_exif(src), o, QStringLiteral("half.jpg")));
    // A quarter turn on top of the container's makes the photo landscape again, 480 x 360.
    const BorderLayout lay2 = compute_layout([] {
        LayoutParams p;
        p.width = 480;
        p.height = 360;
        return p;
    }(), kLogoSize);
    ASSERT_EQ(half.size(), lay2.canvas);
    // Orientation 3 is a half turn: the container's quarter turn plus the page's quarter turn.
    EXPECT_LT(qm_fixture::mean_diff(turned(stored, 3), half.convertToFormat(QImage::Format_RGB32),
                                    lay2.photo_at),
              8.0);
}

TEST_F(Heif, ThumbnailIsUprightFromTheFileAndFromItsBytes)
{
    // The turn boxes say 6 and no EXIF is written, so only the container turns the photo.
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("t.heif"),
                                               qm_fixture::make_heif(corner_photo(900, 600), 6));
    const QString png = path(QStringLiteral("t.png"));
    for (const bool from_bytes : {false, true}) {
        SCOPED_TRACE(from_bytes);
        // Removed first, so each pass checks a thumbnail it wrote itself.
        QFile::remove(png);
        // Upright 600 x 900: a seventh would be under the 360 pixels a
        // preview needs, so 360 on the long side.
        const QSize shown = from_bytes ? make_thumbnail(qm_fixture::read_file(src), src, png) : make_thumbnail(src, png);
        // 600 x 900 scaled to 360 on the long side: 600 * 360 / 900 = 240.
        EXPECT_EQ(shown, QSize(240, 360));
        const QImage thumb(png);
        ASSERT_EQ(thumb.size(), QSize(240, 360));
        // Orientation 6 moves the stored top-left red block to the top right. Scaled, it spans x
        // 120 to 240 and y 0 to 180, so (200, 60) is red and (40, 60) is green.
        EXPECT_TRUE(near(thumb.pixel(200, 60), QColor(220, 0, 0)));
        EXPECT_TRUE(near(thumb.pixel(40, 60), QColor(40, 160, 60)));
    }
}

TEST_F(Heif, PixelsDecodedOnceRenderAsTheFileDoes)
{
    // A preview laid out from pixels decoded earlier is the preview read
    // from the file, for every kind of source and turn.
    const QByteArray tiff6 = sample_tiff(6);
    // Each case pairs a source with a page rotation: a plain JPEG, one turned by its EXIF plus a
    // quarter turn, and a HEIF turned by its container plus three quarter turns.
    const struct {
        const char* name;
        QString file;
        int rotate;
    } cases[] = {
        {"JPEG, streamed",
         qm_fixture::write_file(
             dir_.path(), QStringLiteral("a.jpg"),
             qm_fixture::make_jpeg_with_exif(corner_photo(120, 80), qm_fixture::set_typical_tags)),
         0},
        {"JPEG turned by EXIF and the page",
         qm_fixture::write_file(dir_.path(), QStringLiteral("b.jpg"),
                                qm_fixture::make_jpeg_with_exif(corner_photo(120, 80),
                                                                [](Exiv2::ExifData& e) {
                                                                    qm_fixture::set_typical_tags(e);
                                                                    qm_fixture::set_ushort(
                                                                        e, "Exif.Image.Orientation",
                                                                        6);
                                                                })),
         1},
        {"HEIF turned by its container",
         qm_fixture::write_file(dir_.path(), QStringLiteral("c.heic"),
                                qm_fixture::make_heif(corner_photo(128, 96), 6, tiff6)),
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoded pixels must already be the size PhotoSource reports, as the render would lay
        // them out.
        const QImage pixels = decode_photo(data(), c.file);
        ASSERT_EQ(pixels.size(), PhotoSource(c.file).size());
        QImage out[2];
        for (const bool decoded : {false, true}) {
            RenderRun run;
            // With photo set, the render uses these pixels instead of decoding the file.
            if (decoded)
                run.photo = pixels;
            const QString target = path(decoded ? QStringLiteral("decoded.jpg")
                                                : QStringLiteral("file.jpg"));
            RenderRequest q = request(c.file, target, 50);
            q.record = get_exif(c.file);
            q.look.rotation = c.rotate;
            render_framed(data(), q, run);
            // Indexed by the bool: out[0] was read from the file, out[1] from the given pixels.
            out[decoded] = QImage(target);
        }
        ASSERT_FALSE(out[0].isNull());
        // Both paths must give byte-equal images.
        EXPECT_EQ(out[0], out[1]);
        // And they are what is laid out: black pixels give a black photo.
        QImage black(pixels.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        RenderRun run;
        run.photo = black;
        RenderRequest q = request(c.file, path(QStringLiteral("black.jpg")), 50);
        q.record = get_exif(c.file);
        q.look.rotation = c.rotate;
        render_framed(data(), q, run);
        const QImage got(path(QStringLiteral("black.jpg")));
        // The file-rendered output is not black at this point, so black here can come only from
        // the supplied pixels.
        const QPoint middle(got.width() / 2, got.height() / 3);
        EXPECT_TRUE(near(got.pixel(middle), Qt::black));
        EXPECT_FALSE(near(out[0].pixel(middle), Qt::black));
    }
    // Pixels of another photo are refused, not laid out.
    RenderRun wrong;
    // 10 x 10 does not match the source's size, so the render must refuse it.
    wrong.photo = corner_photo(10, 10);
    RenderRequest q = request(cases[0].file, path(QStringLiteral("w.jpg")), 50);
    q.record = get_exif(cases[0].file);
    EXPECT_THROW(render_framed(data(), q, wrong), EngineError);
}

namespace {

// `heif` with every image size box claiming `w` x `h`.
QByteArray claim_size(QByteArray heif, int w, int h)
{
    // Rewrites every "ispe" box: after the 4-byte type and 4 bytes of version and flags come a
    // 32-bit big-endian width and height. For 32000 that is bytes 00 00 7D 00.
    int patched = 0;
    // The search resumes past the found tag, and each match found is counted.
    for (qsizetype at = heif.indexOf("ispe"); at >= 0; at = heif.indexOf("ispe", at + 4), ++patched)
        for (int i = 0; i < 4; ++i) {
            heif[at + 8 + i] = char(quint32(w) >> (24 - 8 * i));
            heif[at + 12 + i] = char(quint32(h) >> (24 - 8 * i));
        }
    // Fails the test if the encoder wrote no size box, since nothing would have been patched.
    EXPECT_GT(patched, 0);
    return heif;
}

} // namespace

TEST_F(Heif, LyingImageSizeIsRefusedBeforeDecoding)
{
    // 32000 x 24000 claimed by a 128 x 96 photo: libheif's planes alone
    // would take over 5 GB. Its parameter set tells the lie.
    const QByteArray good
        = qm_fixture::make_heif(corner_photo(128, 96), 1, qm_fixture::tiff_block(qm_fixture::set_typical_tags));
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("lying.heic"),
                                               claim_size(good, 32000, 24000));
    // Each call must fail with a message naming both the claimed and the coded size.
    const auto refused = [&](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_TRUE(
                e.message().contains(QLatin1String("damaged HEIF: an image declares 32000 x 24000 "
                                                   "pixels, but its coded data is 128 x 96")))
                << e.message().toStdString();
        }
    };
    // Opening the reader alone is enough to be refused.
    refused([&] { HeifReader reader(src); });
    refused([&] { get_exif(src); });
    refused([&] { render(src, record()); });
    // libheif reads the coded data with the boxes: a file larger than any
    // photo (a sparse one here) is refused before that.
    const QString huge = qm_fixture::write_file(dir_.path(), QStringLiteral("huge.heic"), good);
    // Resized to 600 MiB without writing, which leaves a sparse file.
    ASSERT_TRUE(QFile(huge).resize(qint64(600) << 20));
    for (const auto& call : std::initializer_list<std::function<void()>>{[&] { get_exif(huge); },
                                                                         [&] { render(huge, record()); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("a photo may have"))) << e.message().toStdString();
        }
    }
    // The thumbnail path refuses the lying file too, and none of the calls leaves an output.
    refused([&] { make_thumbnail(src, path(QStringLiteral("t.png"))); });
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("t.png"))));
}

TEST_F(Heif, RenderBudgetCountsTheDecoder)
{
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("b.heic"),
                                               qm_fixture::make_heif(corner_photo(1200, 900)));
    // The strip's band and the decoded photo take about 5 MiB, libheif's
    // planes 3 MiB more; on one coder, no stripe buffers.
    RenderRun one;
    one.coders = 1;
    const RenderRequest q = request(src, path(QStringLiteral("out.jpg")));
    // A 7 MB budget is below the roughly 8 MiB the comment above counts, so the render must fail.
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": 7})");
    EXPECT_THROW(render_framed(data(), q, one), EngineError);
    // A refused render leaves no output file.
    EXPECT_FALSE(QFile::exists(q.output));
    write_settings(R"({"make_dict": {"TestMake": "Test"}, "render_memory_mb": 16})");
    render_framed(data(), q, one);
    // 1236 is 1200 plus 3 percent of 1200, the frame's width.
    EXPECT_EQ(QImage(q.output).width(), 1236);
}

namespace {

// `bytes` builds the damaged file from a good one; `says` is text the error must contain.
struct BadHeif {
    const char* name;
    QByteArray (*bytes)(const QByteArray& good);
    const char* says;
};

// The size is written as three zero bytes and one low byte; with three brands it is 16 + 12 = 28.
QByteArray ftyp(const char* major, std::initializer_list<const char*> compatible)
{
    QByteArray box;
    const int size = 16 + 4 * int(compatible.size());
    box.append(char(0)).append(char(0)).append(char(0)).append(char(size));
    box.append("ftyp").append(major, 4).append(QByteArray(4, '\0'));
    for (const char* b : compatible)
        box.append(b, 4);
    return box;
}

// Every row keeps enough of the header to be detected as HEIF. The last row's "msf1" brand marks
// an image sequence.
const BadHeif kBad[] = {
    {"Truncated", [](const QByteArray& g) { return g.left(g.size() / 2); }, "HEIF"},
    {"HeaderOnly", [](const QByteArray& g) { return g.left(40); }, "HEIF"},
    {"GarbageAfterTheHeader",
     [](const QByteArray& g) { return g.left(32) + QByteArray(2000, '\x5a'); }, "HEIF"},
    {"ImageSequence",
     [](const QByteArray&) { return ftyp("msf1", {"msf1", "iso8", "hevc"}) + QByteArray(200, '\0'); },
     "not a still photo"},
};

class HeifFailure : public RenderTest, public ::testing::WithParamInterface<BadHeif> {};

} // namespace

TEST_P(HeifFailure, OneLineErrorAndNoOutput)
{
    const QByteArray good = qm_fixture::make_heif(corner_photo(128, 96), 1,
                                                  qm_fixture::tiff_block(qm_fixture::set_typical_tags));
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("bad.heic"), GetParam().bytes(good));
    // This precondition makes sure the errors come from the HEIF reader, not from file-type
    // detection.
    ASSERT_TRUE(is_heif_file(src));
    const auto check = [&](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            // Each message starts with the path, contains the row's text, and holds no newline.
            EXPECT_TRUE(e.message().startsWith(src)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().says))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(u'\n')) << e.message().toStdString();
        }
    };
    check([&] { get_exif(src); });
    check([&] { render(src, record()); });
    check([&] { make_thumbnail(src, path(QStringLiteral("t.png"))); });
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.jpg"))));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeifFailure, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<BadHeif>& i) { return std::string(i.param.name); });

TEST_F(Heif, CliRendersAndReadsHeif)
{
    // Orientation 8 is written in both the boxes and the EXIF.
    const QString src = qm_fixture::write_file(dir_.path(), QStringLiteral("IMG_0002.heic"),
                                               qm_fixture::make_heif(sample_pixels(), 8, sample_tiff(8)));
    // The CLI binary is expected in the working folder.
    const QString cli = QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli"));
    QProcess p;
    p.start(cli, {QStringLiteral("--data"), QDir::currentPath(), QStringLiteral("render"), src, path(QStringLiteral("c.jpg"))});
    // The timeout is two minutes, since encoding and decoding HEIF here can be slow.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0);
    // The decoder's own lines, if any, stay off the terminal.
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
    // Orientation 8 shows the 480 x 360 pixels as a 360 x 480 portrait.
    const QImage out(path(QStringLiteral("c.jpg")));
    // int(360 * 0.03) is 10, so the expected width is 370.
    EXPECT_EQ(out.width(), 360 + int(360 * 0.03));

    p.start(cli, {QStringLiteral("record"), src});
    ASSERT_TRUE(p.waitForFinished(120000));
    // The record is printed as JSON, with the make "Apple" under the CLI's key.
    EXPECT_TRUE(p.readAllStandardOutput().contains("\"相机品牌\": \"Apple\"")) << "record of a HEIF";

    // The batch writes a JPEG, named so.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("batch")));
    // An empty --name-part, so the batch output keeps the source's base name with a .jpg
    // extension.
    p.start(cli, {QStringLiteral("--data"), QDir::currentPath(), QStringLiteral("batch"), QStringLiteral("--name-part"),
                  QString(), QStringLiteral("--out"), path(QStringLiteral("batch")), src});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QImage(path(QStringLiteral("batch/IMG_0002.jpg"))).width(), out.width());
    // No output is written under the source's .heic name.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("batch/IMG_0002.heic"))));
}

namespace {

// A TIFF block as a HEIF may hold it: the encoder for JPEG would squeeze it
// into one segment itself.
QByteArray tiff_without_a_ceiling(const qm_fixture::ExifEdit& edit)
{
    Exiv2::ExifData exif;
    edit(exif);
    Exiv2::MemIo io;
    // There is no original data to update, so the block is encoded from the ExifData alone.
    Exiv2::TiffParser::encode(io, nullptr, 0, Exiv2::littleEndian, exif, Exiv2::IptcData(),
                              Exiv2::XmpData());
    // Rewound so the whole memory buffer is read back.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf buf = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
}

// A block made large by its maker note, as a phone's long one is.
qm_fixture::ExifEdit with_maker_note(int bytes)
{
    // The note's filler bytes are i * 7, wrapping at 256.
    return [bytes](Exiv2::ExifData& e) {
        qm_fixture::set_typical_tags(e);
        std::vector<Exiv2::byte> note(static_cast<size_t>(bytes));
        for (size_t i = 0; i < note.size(); ++i)
            note[i] = Exiv2::byte(i * 7);
        Exiv2::DataValue value(Exiv2::undefined);
        value.read(note.data(), long(note.size()), Exiv2::littleEndian);
        // The note is stored with type undefined, as a maker note is.
        e.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &value);
    };
}

TEST_F(Heif, ExifTooLargeForAJpegRendersWithoutItsMakerNote)
{
    // Note sizes around and above one JPEG segment; the MakerNote must be kept exactly when the
    // size is below kMaxExifTiffBytes - 2000.
    for (const int bytes : {60000, 70000, 200000}) {
        SCOPED_TRACE(bytes);
        const QByteArray tiff = tiff_without_a_ceiling(with_maker_note(bytes));
        // The encoded block holds the whole note, so it is larger than the note alone.
        ASSERT_GT(tiff.size(), bytes);
        const QString src = qm_fixture::write_file(
            dir_.path(), QStringLiteral("long_note.heic"),
            qm_fixture::make_heif(corner_photo(64, 48), 1, tiff));
        const QString out = render(src, get_exif(src));
        const Exiv2::ExifData d = exif_of(out);
        // "<missing>" is what tag gives for an absent entry; the model, exposure and artist
        // survive even when the note is dropped.
        EXPECT_NE(tag(d, "Exif.Image.Model"), "<missing>");
        EXPECT_NE(tag(d, "Exif.Photo.ExposureTime"), "<missing>");
        EXPECT_NE(tag(d, "Exif.Image.Artist").find("; Quillmark"), std::string::npos);
        // What fits one segment is kept whole.
        EXPECT_EQ(tag(d, "Exif.Photo.MakerNote") != "<missing>", bytes < kMaxExifTiffBytes - 2000);
    }
}

} // namespace
