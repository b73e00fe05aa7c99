#include "engine/base/engine_error.h"
#include "engine/layout/text_font.h"
#include "engine/render/image_borde.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

using namespace Function;

namespace {

QRect ink(const QImage& img)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QRect drawn(QImage::Format format, const TextFont& font, const QString& text, QPoint at)
{
    QImage img(600, 200, format);
    img.fill(Qt::white);
    QPainter p(&img);
    font.draw(p, at, text, Qt::black);
    p.end();
    return ink(img);
}

} // namespace

// The line's height runs from its ascent line to its lowest inked pixel, so
// a line drawn at y = B - height sits on B; the canvas path and the painter
// path put the ink in the same place.
TEST(TextFont, HeightReachesTheLowestInkedPixel)
{
    const TextFont font = TextFont::load(QDir::current().absoluteFilePath(kFixedFontPath), 60);
    for (const char* text : {"Hg 光圈:f2.8", "NIKON D3100", "quy"}) {
        const QString t = QString::fromUtf8(text);
        const TextFont::Extent e = font.measure(t);
        const QPoint at(20, 30);
        const QRect direct = drawn(QImage::Format_RGB32, font, t, at);
        ASSERT_FALSE(direct.isNull()) << text;
        EXPECT_NEAR(direct.bottom(), at.y() + e.height - 1, 1) << text;
        EXPECT_GE(direct.top(), at.y()) << text;
        EXPECT_NEAR(direct.left(), at.x(), 8) << text;
        EXPECT_LE(direct.right(), at.x() + int(e.width) + 2) << text;
        const QRect painted = drawn(QImage::Format_ARGB32, font, t, at);
        EXPECT_NEAR(painted.top(), direct.top(), 1) << text;
        EXPECT_NEAR(painted.bottom(), direct.bottom(), 1) << text;
        EXPECT_NEAR(painted.left(), direct.left(), 1) << text;
        EXPECT_NEAR(painted.right(), direct.right(), 1) << text;
    }
}

// Each covered pixel moves toward the text colour by its coverage k:
// d + (c - d) * k / 255 per channel, rounded toward d; uncovered pixels keep
// their value. Over backgrounds lighter and darker than the colour, and a
// glyph cut by the band's edges.
TEST(TextFont, CoverageBlendsEachChannelTowardTheColour)
{
    const TextFont font = TextFont::load(QDir::current().absoluteFilePath(kFixedFontPath), 48);
    const TextFont::Rasterised line = font.rasterise(QPoint(3, 2), QStringLiteral("Ag光"), Qt::black);
    ASSERT_FALSE(line.glyphs.empty());
    struct Case {
        const char* name;
        QRgb colour;
        QPoint origin; // the band's first pixel on the line's picture
        QSize band;
    };
    const Case cases[] = {
        {"black text", qRgb(0, 0, 0), QPoint(0, 0), QSize(160, 70)},
        {"white text", qRgb(255, 255, 255), QPoint(0, 0), QSize(160, 70)},
        {"grey text in a cut band", qRgb(180, 90, 30), QPoint(20, 25), QSize(50, 20)},
    };
    for (const Case& c : cases) {
        QImage band(c.band, QImage::Format_RGB32);
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                band.setPixel(x, y, qRgb((x * 7 + y) & 255, (x * 3 + y * 11) & 255, (255 - x - y * 5) & 255));
        const QImage before = band.copy();
        QImage expected = band.copy();
        for (const TextFont::Rasterised::Glyph& g : line.glyphs)
            for (int gy = 0; gy < g.coverage.height(); ++gy)
                for (int gx = 0; gx < g.coverage.width(); ++gx) {
                    const QPoint p = g.at + QPoint(gx, gy) - c.origin;
                    const int k = g.coverage.constScanLine(gy)[gx];
                    if (!expected.rect().contains(p))
                        continue;
                    const QRgb d = expected.pixel(p);
                    const auto mix = [k](int dc, int cc) { return dc + (cc - dc) * k / 255; };
                    expected.setPixel(p, qRgb(mix(qRed(d), qRed(c.colour)), mix(qGreen(d), qGreen(c.colour)),
                                              mix(qBlue(d), qBlue(c.colour))));
                }
        font.draw(band, c.origin, line, QColor(c.colour));
        EXPECT_NE(band, before) << c.name;
        EXPECT_EQ(band, expected) << c.name;
    }
}

TEST(TextFont, EmptyTextAndZeroSizeDrawNothing)
{
    const QString path = QDir::current().absoluteFilePath(kFixedFontPath);
    const TextFont font = TextFont::load(path, 40);
    EXPECT_EQ(font.measure(QString()).height, 0);
    EXPECT_EQ(font.measure(QStringLiteral("   ")).height, 0);
    const TextFont none = TextFont::load(path, 0);
    EXPECT_EQ(none.measure(QStringLiteral("abc")).width, 0);
    EXPECT_TRUE(drawn(QImage::Format_RGB32, none, QStringLiteral("abc"), QPoint(10, 10)).isNull());
    EXPECT_THROW(TextFont::load(QStringLiteral("/nonexistent/font.ttf"), 40), EngineError);
    EXPECT_THROW(TextFont::load(QDir::current().absoluteFilePath(QStringLiteral("settings.json")), 40), EngineError);
}

// A font file is read once and reused while it stays the same; a file put
// in its place (or rewritten) under the same name is read again.
TEST(TextFont, AFontReplacedUnderTheSameNameIsReadAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.ttf"));
    ASSERT_TRUE(QFile::copy(QDir::current().absoluteFilePath(kFixedFontPath), path));
    const TextFont first = TextFont::load(path, 40);
    const double width = first.measure(QStringLiteral("Always With you")).width;
    EXPECT_GT(width, 0);

    // Renamed over it, as an editor saves: not a font any more.
    const QString other = dir.filePath(QStringLiteral("other.ttf"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_THROW(TextFont::load(path, 40), EngineError);
    // The face already made keeps working.
    EXPECT_EQ(first.measure(QStringLiteral("Always With you")).width, width);

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(QDir::current().absoluteFilePath(kFixedFontPath), path));
    EXPECT_EQ(TextFont::load(path, 40).measure(QStringLiteral("Always With you")).width, width);
}

static int open_files()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The split style takes two faces in turn, photo after photo: each is read
// once, not once per turn (a batch would run out of file handles).
TEST(TextFont, TwoFacesInTurnAreEachReadOnce)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.ttf"));
    const QString b = dir.filePath(QStringLiteral("b.ttf"));
    ASSERT_TRUE(QFile::copy(QDir::current().absoluteFilePath(kFixedFontPath), a));
    ASSERT_TRUE(QFile::copy(QDir::current().absoluteFilePath(kFixedFontPath), b));
    TextFont::load(a, 30);
    TextFont::load(b, 30);
    const int before = open_files();
    for (int i = 0; i < 40; ++i) {
        EXPECT_GT(TextFont::load(a, 30).measure(QStringLiteral("A")).width, 0);
        EXPECT_GT(TextFont::load(b, 20).measure(QStringLiteral("B")).width, 0);
    }
    EXPECT_EQ(open_files(), before);
}
