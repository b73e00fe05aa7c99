// Logos of one's own: a PNG or SVG given for the render, or found in the
// per-user logos folder, drawn in the logo's place as tall as a wordmark;
// the wordmarks drawn from their vectors where they are enlarged; logo
// files that cannot be read; PNGs far larger than their box.
#include "render_fixture.h"
#include "row_name.h"

#include "engine/base/engine_error.h"
#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "engine/layout/strip_logo.h"
#include "engine/layout/text_font.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>
#include <vector>

#include <png.h>
#include <zlib.h>

using namespace Function;
using namespace render_fixture;

namespace {

const QColor kOwnPng(0, 170, 0);
const QColor kOwnSvg(200, 0, 200);

// Writes a PNG with libpng, one row at a time from `row` (RGBA bytes), so
// that sizes no QImage could hold cost one row.
void write_png(const QString& path, int w, int h, bool interlaced,
               const std::function<void(int y, std::vector<uchar>& rgba)>& row)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uchar> bytes(size_t(w) * 4);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            row(y, bytes);
            png_write_row(png, bytes.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// A PNG of `img`'s pixels (any format Qt converts to RGBA).
void write_png(const QString& path, const QImage& img, bool interlaced = false)
{
    const QImage rgba = img.convertToFormat(QImage::Format_RGBA8888);
    write_png(path, rgba.width(), rgba.height(), interlaced, [&](int y, std::vector<uchar>& out) {
        std::memcpy(out.data(), rgba.constScanLine(y), out.size());
    });
}

// An SVG of `w` x `h` filled with `colour` over its left `share` of the width.
QByteArray svg_bar(int w, int h, QColor colour, double share = 1.0)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\"><rect x=\"0\" y=\"0\" width=\"%3\" height=\"%2\" "
                          "fill=\"%4\"/></svg>")
        .arg(w)
        .arg(h)
        .arg(w * share)
        .arg(colour.name())
        .toUtf8();
}

QImage half_filled(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), colour);
    return img;
}

// Pixels of one row of `img` whose alpha is neither 0 nor 255: the width
// of a soft edge.
int partial_alpha(const QImage& img, int y)
{
    int n = 0;
    for (int x = 0; x < img.width(); ++x) {
        const int a = qAlpha(img.pixel(x, y));
        n += a != 0 && a != 255;
    }
    return n;
}

// Bounding box of the pixels near `colour` in the strip below the photo.
QRect colour_box(const QImage& out, int strip_top, QColor colour)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = strip_top; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (near(out.pixel(x, y), colour, 30)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

BorderLayout layout_for(const QString& style, QSize logo)
{
    LayoutParams p;
    p.width = 3000;
    p.height = 2000;
    p.geometry = find_style(style).geometry;
    return compute_layout(p, logo);
}

class OwnLogo : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        saved_xdg_ = qgetenv("XDG_DATA_HOME");
        had_xdg_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("xdg"))));
        QDir().mkpath(user_logos());
        src_ = photo(QStringLiteral("a.jpg"), 3000, 2000);
        write_png(path(QStringLiteral("own.png")), logo_image(QSize(400, 200), kOwnPng));
        write_file(path(QStringLiteral("own.svg")), svg_bar(40, 20, kOwnSvg));
    }
    void TearDown() override
    {
        if (had_xdg_)
            qputenv("XDG_DATA_HOME", saved_xdg_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString user_logos() const { return path(QStringLiteral("xdg/quillmark/logos")); }

    static void write_file(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // `src_` framed with `make`, in `style`, with the logo file `own` (none
    // when empty); the output's path.
    QString framed(const QString& make, const QString& style, const QString& own = {})
    {
        RenderRequest q = request(src_, path(QStringLiteral("out.jpg")), 95);
        q.record = record(make);
        q.look.style = style;
        q.look.logo = own;
        render_framed(data(), q);
        return q.output;
    }

    QString src_;
    QByteArray saved_xdg_;
    bool had_xdg_ = false;
};

struct OwnCase {
    const char* name;
    const char* style;
    const char* file; // under the test folder
    QColor colour;
    const char* make;
};

class OwnLogoInBothStyles : public OwnLogo, public ::testing::WithParamInterface<OwnCase> {};

// The person's logo fills the box a logo as tall as a wordmark gets, and
// the record's lines are drawn beside it even for a make the table lacks.
TEST_P(OwnLogoInBothStyles, FillsTheBoxOfAWordmarkHighLogo)
{
    const OwnCase& c = GetParam();
    const QImage out(framed(QString::fromUtf8(c.make), QString::fromUtf8(c.style),
                            path(QString::fromUtf8(c.file))));
    // 400 x 200 and 40 x 20 are both laid out as 426 x 213.
    const BorderLayout l = layout_for(QString::fromUtf8(c.style), QSize(426, own_logo_height));
    ASSERT_FALSE(l.logo_scaled.isEmpty());
    const int strip_top = l.photo_at.y() + 2000 + 8;
    const QRect box = colour_box(out, strip_top, c.colour);
    ASSERT_FALSE(box.isNull()) << "the own logo is not drawn";
    EXPECT_NEAR(box.left(), l.logo_at.x(), 1);
    EXPECT_NEAR(box.top(), l.logo_at.y(), 1);
    EXPECT_NEAR(box.width(), l.logo_scaled.width(), 2);
    EXPECT_NEAR(box.height(), l.logo_scaled.height(), 2);
    EXPECT_TRUE(colour_box(out, 0, kFallbackLogo).isNull()) << "the fallback logo is drawn too";
    if (QString::fromUtf8(c.style) == QStringLiteral("default")) {
        const TextFont font = TextFont::load(font_, l.f);
        const double record_width =
            font.measure(
                    QStringLiteral("光圈:f2.8  快门:1/200S  ISO:100  焦距:35  时间:2023-01-05"))
                .width;
        const QRect ink = ink_box(out, QRect(box.right() + 3, strip_top, out.width(), out.height()));
        EXPECT_NEAR(ink.width(), record_width, l.f / 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OwnLogoInBothStyles,
    ::testing::Values(OwnCase{"png_default", "default", "own.png", kOwnPng, "TestMake"},
                      OwnCase{"svg_default", "default", "own.svg", kOwnSvg, "TestMake"},
                      OwnCase{"png_split", "split", "own.png", kOwnPng, "TestMake"},
                      OwnCase{"svg_split", "split", "own.svg", kOwnSvg, "TestMake"},
                      OwnCase{"unknown_make_default", "default", "own.svg", kOwnSvg, "Unknown"}),
    [](const ::testing::TestParamInfo<OwnCase>& i) { return std::string(i.param.name); });

struct FolderCase {
    const char* name;
    const char* make;
    std::vector<const char*> files; // in the logos folder: name.png is green, name.svg magenta
    bool own_given; // --logo own.png as well
    QColor expect;
    QSize laid_out; // the logo's size for the layout
};

class UserLogoFolder : public OwnLogo, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(UserLogoFolder, ReplacesOrAddsTheMakesLogo)
{
    const FolderCase& c = GetParam();
    for (const char* f : c.files) {
        const QString file = QDir(user_logos()).filePath(QString::fromUtf8(f));
        if (file.endsWith(QStringLiteral(".svg")))
            write_file(file, svg_bar(40, 20, kOwnSvg));
        else
            write_png(file, logo_image(QSize(400, 200), kOwnPng));
    }
    const QImage out(framed(QString::fromUtf8(c.make), QStringLiteral("default"),
                            c.own_given ? path(QStringLiteral("own.png")) : QString()));
    const BorderLayout l = layout_for(QStringLiteral("default"), c.laid_out);
    const QPoint centre = l.logo_at + QPoint(l.logo_scaled.width() / 2, l.logo_scaled.height() / 2);
    EXPECT_TRUE(near(out.pixel(centre), c.expect)) << QColor(out.pixel(centre)).name().toStdString();
}

const QSize kOwn(426, own_logo_height);

INSTANTIATE_TEST_SUITE_P(
    Files, UserLogoFolder,
    ::testing::Values(
        FolderCase{"by_logo_name", "TestMake", {"Test.png"}, false, kOwnPng, kOwn},
        FolderCase{"svg_before_png", "TestMake", {"Test.png", "Test.svg"}, false, kOwnSvg, kOwn},
        FolderCase{
            "make_name_before_logo_name", "TestMake", {"Test.svg", "TestMake.png"}, false, kOwnPng, kOwn},
        FolderCase{"adds_a_make_the_table_lacks", "Unknown", {"Unknown.svg"}, false, kOwnSvg, kOwn},
        FolderCase{
            "other_makes_keep_theirs", "TestMake", {"Other.svg", "Koadk.svg"}, false, kMakeLogo, kLogoSize},
        FolderCase{"no_make_no_file", "", {".svg", "Koadk.svg"}, false, kFallbackLogo, kLogoSize},
        FolderCase{"given_file_before_the_folder", "TestMake", {"Test.svg"}, true, kOwnPng, kOwn}),
    [](const ::testing::TestParamInfo<FolderCase>& i) { return std::string(i.param.name); });

struct BadLogo {
    const char* name;
    // Writes the bad file at `path`.
    std::function<void(const QString& path)> make;
    const char* says; // beside the path
    bool in_folder = true; // also tried as a file of the logos folder
};

class UnreadableLogo : public OwnLogo, public ::testing::WithParamInterface<BadLogo> {};

// Given, or in the logos folder: one error naming the file, no frame.
TEST_P(UnreadableLogo, FailsNamingItAndWritesNothing)
{
    const BadLogo& c = GetParam();
    const QString given = path(QStringLiteral("bad.png"));
    const QString in_folder = QDir(user_logos()).filePath(QStringLiteral("Test.png"));
    for (const QString& bad : {given, in_folder}) {
        if (bad == in_folder && !c.in_folder)
            continue;
        c.make(bad);
        const QString out = path(QStringLiteral("out.jpg"));
        try {
            framed(QStringLiteral("TestMake"), QStringLiteral("default"),
                   bad == given ? given : QString());
            ADD_FAILURE() << "rendered with " << bad.toStdString();
        } catch (const EngineError& e) {
            EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(out));
        QFile::remove(bad);
        QDir(bad).removeRecursively();
    }
}

QByteArray png_bytes(QSize size)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    half_filled(size, kOwnPng).save(&b, "PNG");
    return bytes;
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// `svg` compressed as an .svgz is, its gzip header naming the file "<svg>":
// a few KB that would inflate to all of `svg`.
QByteArray gzipped_svg(const QByteArray& svg)
{
    uLongf size = compressBound(uLong(svg.size()));
    QByteArray zlib(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(zlib.data()), &size,
              reinterpret_cast<const Bytef*>(svg.constData()), uLong(svg.size()), 9);
    // zlib's stream is a 2-byte header, the deflate data and a 4-byte check.
    const QByteArray deflated = zlib.mid(2, qsizetype(size) - 6);
    auto le32 = [](uLong v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (8 * i) & 0xff);
        return b;
    };
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(svg.constData()), uInt(svg.size()));
    return QByteArray("\x1f\x8b\x08\x08\0\0\0\0\0\x03<svg>\0", 16) + deflated + le32(crc) +
        le32(uLong(svg.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableLogo,
    ::testing::Values(
        // A file missing from the folder is no file of the folder's.
        BadLogo{"missing", [](const QString&) {}, "No such file", false},
        BadLogo{"folder", [](const QString& p) { QDir().mkpath(p); }, "folder"},
        BadLogo{"empty", [](const QString& p) { put(p, {}); }, "neither a PNG nor an SVG"},
        BadLogo{"compressed_svg",
                [](const QString& p) {
                    put(p,
                        gzipped_svg(
                            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='10'>" +
                            QByteArray(32 << 20, ' ') + "<rect width='40' height='10'/></svg>"));
                },
                "neither a PNG nor an SVG"},
        BadLogo{"jpeg",
                [](const QString& p) {
                    put(p, QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(64, 'x'));
                },
                "neither a PNG nor an SVG"},
        BadLogo{"png_cut_in_its_pixels",
                [](const QString& p) {
                    const QByteArray whole = png_bytes(QSize(300, 300));
                    put(p, whole.left(whole.size() - 200));
                },
                "cannot read the logo"},
        BadLogo{"png_header_only",
                [](const QString& p) { put(p, png_bytes(QSize(300, 300)).left(20)); },
                "cannot read the logo"},
        BadLogo{"interlaced_png_too_large_to_hold",
                [](const QString& p) {
                    write_png(p, 5000, 4000, true, [](int, std::vector<uchar>& row) {
                        std::fill(row.begin(), row.end(), uchar(200));
                    });
                },
                "interlaced"},
        BadLogo{"svg_not_closed",
                [](const QString& p) {
                    put(p, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"");
                },
                "SVG"},
        BadLogo{"svg_drawing_another_file",
                [](const QString& p) {
                    put(p,
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                        "width=\"40\" height=\"20\"><image width=\"40\" height=\"20\" "
                        "xlink:href=\"/dev/zero\"/></svg>");
                },
                "/dev/zero"},
        BadLogo{"svg_without_size",
                [](const QString& p) { put(p, "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"); },
                "no size"}),
    [](const ::testing::TestParamInfo<BadLogo>& i) { return std::string(i.param.name); });

// A PNG of 20,000 x 1,000 pixels (80 MB whole, over what a logo may hold)
// is read scaled to its box, and drawn in its place.
TEST_F(OwnLogo, HugePngIsReducedToItsBoxAsItIsRead)
{
    const QString huge = path(QStringLiteral("huge.png"));
    write_png(huge, 20000, 1000, false, [](int, std::vector<uchar>& row) {
        for (size_t x = 0; x < row.size() / 4; ++x) {
            const bool left = x < 10000;
            row[x * 4] = left ? 0 : 220;
            row[x * 4 + 1] = 0;
            row[x * 4 + 2] = left ? 220 : 0;
            row[x * 4 + 3] = 255;
        }
    });
    QString why;
    const StripLogo logo = StripLogo::own(huge, &why);
    ASSERT_FALSE(logo.isNull()) << why.toStdString();
    EXPECT_EQ(logo.size(), QSize(4260, own_logo_height));

    const QImage drawn = logo.drawn(QSize(700, 35));
    ASSERT_EQ(drawn.size(), QSize(700, 35));
    EXPECT_TRUE(near(drawn.pixel(100, 17), QColor(0, 0, 220)));
    EXPECT_TRUE(near(drawn.pixel(600, 17), QColor(220, 0, 0)));

    const QImage out(framed(QStringLiteral("TestMake"), QStringLiteral("default"), huge));
    const BorderLayout l = layout_for(QStringLiteral("default"), logo.size());
    const QPoint mid = l.logo_at + QPoint(0, l.logo_scaled.height() / 2);
    EXPECT_TRUE(near(out.pixel(mid + QPoint(l.logo_scaled.width() / 4, 0)), QColor(0, 0, 220)));
    EXPECT_TRUE(near(out.pixel(mid + QPoint(3 * l.logo_scaled.width() / 4, 0)), QColor(220, 0, 0)));
}

// An SVG is drawn at the size of its box: its edges stay hard however far
// it is enlarged; a wordmark's picture is drawn from the SVG beside it
// where its box is larger, and as before where it is not.
TEST(StripLogoDrawing, VectorsStaySharpWhenEnlarged)
{
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("own.svg"));
    put(svg, svg_bar(20, 10, Qt::black, 0.5));
    QString why;
    const StripLogo own = StripLogo::own(svg, &why);
    ASSERT_FALSE(own.isNull()) << why.toStdString();
    const QImage big = own.drawn(QSize(1000, 500));
    ASSERT_EQ(big.size(), QSize(1000, 500));
    EXPECT_EQ(qAlpha(big.pixel(495, 250)), 255);
    EXPECT_EQ(qAlpha(big.pixel(505, 250)), 0);
    EXPECT_LE(partial_alpha(big, 250), 1);

    // A wordmark of 100 x 50 pixels, with and without its vector.
    const QString png = dir.filePath(QStringLiteral("Mark.png"));
    const QImage picture = half_filled(QSize(100, 50), Qt::black);
    ASSERT_TRUE(picture.save(png));
    const StripLogo bare = StripLogo::shipped(png, &why);
    ASSERT_FALSE(bare.isNull()) << why.toStdString();
    EXPECT_GE(partial_alpha(bare.drawn(QSize(1000, 500)), 250), 5) << "enlarged pixels are soft";
    put(dir.filePath(QStringLiteral("Mark.svg")), svg_bar(100, 50, Qt::black, 0.5));
    const StripLogo with_vector = StripLogo::shipped(png, &why);
    EXPECT_EQ(with_vector.size(), QSize(100, 50));
    EXPECT_LE(partial_alpha(with_vector.drawn(QSize(1000, 500)), 250), 1);
    const QImage shrunk = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(QSize(60, 30), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(with_vector.drawn(QSize(60, 30)), shrunk);
    EXPECT_EQ(with_vector.drawn(QSize(100, 50)), bare.drawn(QSize(100, 50)));
}

} // namespace
