#include "engine/stream/blurred_backdrop.h"
#include "engine/stream/card_edges.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Function;

namespace {

int channel(uint32_t p, int shift) { return int((p >> shift) & 0xff); }

// The largest step of any channel between neighbouring pixels.
int largest_step(const QImage& image)
{
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        const auto* below = reinterpret_cast<const uint32_t*>(
            image.constScanLine(std::min(y + 1, image.height() - 1)));
        for (int x = 0; x < image.width(); ++x)
            for (int shift : {16, 8, 0}) {
                const int c = channel(row[x], shift);
                most = std::max(
                    most, std::abs(c - channel(row[std::min(x + 1, image.width() - 1)], shift)));
                most = std::max(most, std::abs(c - channel(below[x], shift)));
            }
    }
    return most;
}

QColor mean_colour(const QImage& image)
{
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
        }
    const double n = double(image.width()) * image.height();
    return QColor(int(std::lround(sum[0] / n)), int(std::lround(sum[1] / n)),
                  int(std::lround(sum[2] / n)));
}

// Black on the left half, white on the right.
QImage step_image(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::black);
    return image;
}

QImage backdrop_image(const BlurredBackdrop& backdrop)
{
    QImage out(backdrop.canvas(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        backdrop.row(y, reinterpret_cast<uint32_t*>(out.scanLine(y)));
    return out;
}

} // namespace

TEST(BlurSmall, FollowsAGaussianAcrossAnEdge)
{
    // Across a black-to-white edge, a Gaussian blur of sigma s gives the
    // normal distribution's share at each distance; three boxes come within
    // a few levels of it, and a wrong box width does not.
    for (double sigma : {2.0, 6.5, 15.0}) {
        const QImage blurred = blur_small(step_image(QSize(400, 8)), sigma);
        for (int d = -int(3 * sigma); d <= int(3 * sigma); ++d) {
            const int x = 200 + d;
            const double expected = 255 * 0.5 *
                std::erfc(-(x + 0.5 - 200) / (sigma * std::sqrt(2.0)));
            EXPECT_NEAR(qRed(blurred.pixel(x, 4)), expected, 8) << "sigma " << sigma << " at " << d;
        }
        EXPECT_EQ(qRed(blurred.pixel(0, 4)), 0);
        EXPECT_EQ(qRed(blurred.pixel(399, 4)), 255);
    }
}

TEST(BlurSmall, KeepsTheColourAndLeavesNoEdge)
{
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    {
        QPainter p(&photo);
        p.fillRect(60, 40, 100, 90, QColor(250, 30, 10));
        p.fillRect(200, 0, 3, 200, Qt::white);
    }
    const QImage blurred = blur_small(photo, 12);
    ASSERT_EQ(blurred.size(), photo.size());
    const QColor before = mean_colour(photo);
    const QColor after = mean_colour(blurred);
    // The extended edges shift the mean a little where colour meets them.
    EXPECT_NEAR(after.red(), before.red(), 4);
    EXPECT_NEAR(after.green(), before.green(), 4);
    EXPECT_NEAR(after.blue(), before.blue(), 4);
    EXPECT_LE(largest_step(blurred), 12);

    QImage flat(50, 30, QImage::Format_RGB32);
    flat.fill(QColor(17, 99, 201));
    EXPECT_EQ(blur_small(flat, 9), flat);
}

TEST(BlurredBackdrop, CoversTheCanvasCentredAndSmooth)
{
    // A small 80x40 picture: red left half, blue right half, blurred.
    QImage small(80, 40, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QPainter(&small).fillRect(0, 0, 40, 40, Qt::red);
    small = blur_small(small, 4);

    for (QSize canvas : {QSize(640, 320), QSize(500, 700), QSize(1000, 200), QSize(1, 1)}) {
        const QImage out = backdrop_image(BlurredBackdrop(small, canvas));
        ASSERT_EQ(out.size(), canvas);
        if (canvas.width() < 10)
            continue;
        // The centre column is the small picture's centre: the edge between
        // the halves, half red and half blue.
        const QRgb centre = out.pixel(canvas.width() / 2, canvas.height() / 2);
        EXPECT_NEAR(qRed(centre), qBlue(centre), 40) << canvas.width() << "x" << canvas.height();
        // Covering: the left edge is red, the right edge blue, on every canvas.
        EXPECT_GT(qRed(out.pixel(0, canvas.height() / 2)), 200);
        EXPECT_GT(qBlue(out.pixel(canvas.width() - 1, canvas.height() / 2)), 200);
        // Enlarged, the steps only get smaller.
        EXPECT_LE(largest_step(out), largest_step(small) + 1)
            << canvas.width() << "x" << canvas.height();
    }
}

TEST(BlurredBackdrop, ToneDarkensOrLightens)
{
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(QColor(200, 100, 50));
    struct Case {
        double tone;
        QColor expected;
    };
    const Case cases[] = {
        {0, QColor(200, 100, 50)},    {-0.5, QColor(100, 50, 25)}, {-1, QColor(0, 0, 0)},
        {0.5, QColor(228, 178, 153)}, {1, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        const QImage out = backdrop_image(BlurredBackdrop(small, QSize(37, 23), c.tone));
        const QColor got = out.pixelColor(18, 11);
        EXPECT_NEAR(got.red(), c.expected.red(), 1) << c.tone;
        EXPECT_NEAR(got.green(), c.expected.green(), 1) << c.tone;
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1) << c.tone;
    }
}

TEST(CardEdges, CornersAreRoundAndAntialiased)
{
    const QRect photo(20, 30, 200, 100);
    const CardEdges card(QSize(260, 170), photo, CardLook{10});
    // The very corner pixel lies outside the circle; the circle's centre is
    // inside; the sides between the corners are whole.
    EXPECT_EQ(card.coverage(20, 30), 0);
    EXPECT_EQ(card.coverage(219, 129), 0);
    EXPECT_EQ(card.coverage(30, 40), 255);
    EXPECT_EQ(card.coverage(120, 30), 255);
    EXPECT_EQ(card.coverage(20, 80), 255);
    EXPECT_EQ(card.coverage(19, 80), 0);
    // In the corner's square the photo covers a quarter disc: pi r^2 / 4
    // of its pixels, summed with their partial shares along the arc.
    double covered = 0;
    int partial = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int c = card.coverage(20 + i, 30 + j);
            covered += c / 255.0;
            partial += c > 0 && c < 255;
        }
    EXPECT_NEAR(covered, M_PI * 100 / 4, 0.5);
    EXPECT_GE(partial, 8);
    // The four corners alike.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const int c = card.coverage(20 + i, 30 + j);
            EXPECT_EQ(card.coverage(219 - i, 30 + j), c);
            EXPECT_EQ(card.coverage(20 + i, 129 - j), c);
            EXPECT_EQ(card.coverage(219 - i, 129 - j), c);
        }
    // No radius: the box itself.
    const CardEdges square(QSize(260, 170), photo, CardLook{});
    EXPECT_EQ(square.coverage(20, 30), 255);
    EXPECT_EQ(square.coverage(19, 30), 0);
}

TEST(CardEdges, ShadowFallsOnTheOffsetSideOnly)
{
    const QRect photo(40, 40, 120, 80);
    CardLook look;
    look.shadow_offset = QPoint(6, 9);
    look.shadow_radius = 8;
    look.shadow_opacity = 0.6;
    const CardEdges card(QSize(240, 200), photo, look);
    // Below and right of the photo it is dark, above and left much less.
    const int below = card.shadow(100, photo.bottom() + 4);
    const int above = card.shadow(100, photo.top() - 4);
    const int right = card.shadow(photo.right() + 3, 80);
    const int left = card.shadow(photo.left() - 3, 80);
    EXPECT_GT(below, 60);
    EXPECT_GT(right, 60);
    EXPECT_LT(above, below / 4);
    EXPECT_LT(left, right / 4);
    // Fully inside the cast it reaches the opacity; far away it is nothing.
    EXPECT_NEAR(card.shadow(100, 80), int(0.6 * 255), 1);
    EXPECT_EQ(card.shadow(5, 5), 0);
    EXPECT_EQ(card.shadow(235, 195), 0);

    // Finished rows: the photo's pixels stand as they are; around it the
    // backdrop, darkened by the shadow and by nothing else.
    std::vector<uint32_t> backdrop(240, 0xffc8c8c8u);
    for (int y = 0; y < 200; ++y) {
        std::vector<uint32_t> row(240, 0xff123456u);
        card.finish_row(y, row.data(), backdrop.data());
        for (int x = 0; x < 240; ++x) {
            if (photo.contains(x, y)) {
                ASSERT_EQ(row[size_t(x)], 0xff123456u) << x << "," << y;
                continue;
            }
            const int expected = (200 * (255 - card.shadow(x, y)) + 127) / 255;
            ASSERT_EQ(channel(row[size_t(x)], 8), expected) << x << "," << y;
        }
    }
}

TEST(CardEdges, CornersShowTheShadedBackdrop)
{
    const QRect photo(10, 10, 60, 40);
    CardLook look{12};
    look.shadow_opacity = 0.5;
    look.shadow_radius = 6;
    const CardEdges card(QSize(80, 60), photo, look);
    std::vector<uint32_t> backdrop(80, 0xff00ff00u);
    for (int y : {10, 12, 16, 49}) {
        std::vector<uint32_t> row(80, 0xffff0000u);
        card.finish_row(y, row.data(), backdrop.data());
        for (int x = 10; x < 70; ++x) {
            const int cover = card.coverage(x, y);
            const int red = channel(row[size_t(x)], 16);
            EXPECT_NEAR(red, cover, 1) << x << "," << y;
            if (cover == 0) { // the shaded backdrop shows where the corner is cut
                EXPECT_EQ(channel(row[size_t(x)], 8), (255 * (255 - card.shadow(x, y)) + 127) / 255);
            }
        }
    }
    // A radius beyond half the short side is held at half of it: a pill.
    const CardEdges pill(QSize(80, 60), QRect(10, 10, 60, 20), CardLook{500});
    EXPECT_EQ(pill.coverage(40, 20), 255);
    EXPECT_EQ(pill.coverage(10, 10), 0);
    EXPECT_EQ(pill.coverage(20, 20), 255);
}
