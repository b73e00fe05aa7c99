#include "engine/border_layout.h"
#include "engine/engine_error.h"

#include <gtest/gtest.h>

using namespace Function;

namespace {

LayoutParams params(int w, int h, BorderStyle style = BorderStyle::Default)
{
    LayoutParams p;
    p.width = w;
    p.height = h;
    p.style = style;
    return p;
}

} // namespace

TEST(BorderLayout, DefaultWorkedExample)
{
    const BorderLayout l = compute_layout(params(900, 600), QSize(500, 200));
    EXPECT_DOUBLE_EQ(l.kh, 0.2);
    EXPECT_EQ(l.canvas, QSize(927, 720));
    EXPECT_EQ(l.photo_at, QPoint(13, 21));
    EXPECT_DOUBLE_EQ(l.yc, 670.8);
    EXPECT_DOUBLE_EQ(l.s, 0.014914285714285715);
    EXPECT_EQ(l.lw, 495);
    EXPECT_EQ(l.lh, 198);
    EXPECT_EQ(l.logo_scaled, QSize(7, 2));
    EXPECT_EQ(l.logo_at, QPoint(82, 669));
    EXPECT_EQ(l.f, 17);
    EXPECT_NEAR(l.xc, 508.49, 0.005);
}

TEST(BorderLayout, SplitWorkedExample)
{
    const BorderLayout l = compute_layout(params(900, 600, BorderStyle::Split), QSize(500, 200));
    EXPECT_DOUBLE_EQ(l.kh, 0.16);
    EXPECT_EQ(l.canvas, QSize(927, 696));
    EXPECT_EQ(l.photo_at, QPoint(13, 21));
    EXPECT_DOUBLE_EQ(l.yc, 658.8);
    EXPECT_DOUBLE_EQ(l.s, 0.008948571428571429);
    EXPECT_EQ(l.logo_scaled, QSize(4, 1));
    EXPECT_EQ(l.logo_at, QPoint(504, 657));
    EXPECT_EQ(l.f, 17);
    EXPECT_EQ(l.f2, 14);
    EXPECT_EQ(l.f3, 11);
    EXPECT_EQ(l.left_x, 55);
}

struct CanvasCase {
    int w, h, bottom_blank;
    BorderStyle style;
    double kh;
    QSize canvas;
};

class CanvasSize : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(CanvasSize, FollowsFactorsAndTruncation)
{
    const CanvasCase c = GetParam();
    LayoutParams p = params(c.w, c.h, c.style);
    p.bottom_blank = c.bottom_blank;
    const BorderLayout l = compute_layout(p, QSize(500, 200));
    EXPECT_NEAR(l.kh, c.kh, 1e-12);
    EXPECT_EQ(l.canvas, c.canvas);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasSize,
    ::testing::Values(
        // 100 * 1.16 is 115.99999999999999 in doubles: 115, not 116.
        CanvasCase{50, 100, 99, BorderStyle::Default, 0.16, QSize(51, 115)},
        // Square photos take the landscape factor.
        CanvasCase{600, 600, 99, BorderStyle::Default, 0.2, QSize(618, 720)},
        CanvasCase{900, 600, 69, BorderStyle::Default, 0.14, QSize(927, 684)},
        CanvasCase{900, 600, 149, BorderStyle::Default, 0.3, QSize(927, 780)},
        CanvasCase{600, 900, 99, BorderStyle::Default, 0.16, QSize(618, 1044)},
        CanvasCase{600, 900, 99, BorderStyle::Split, 0.14, QSize(618, 1026)},
        CanvasCase{600, 600, 99, BorderStyle::Split, 0.16, QSize(618, 696)}));

TEST(BorderLayout, FontSizesFromWidthAndScale)
{
    struct Case {
        int w, fontsize, f, f2, f3;
    };
    for (const Case c : {Case{6000, 99, 118, 99, 79}, Case{6000, 100, 120, 100, 80}, Case{900, 49, 8, 7, 5},
                         Case{50, 99, 0, 0, 0}}) {
        LayoutParams p = params(c.w, 400);
        p.fontsize = c.fontsize;
        const BorderLayout l = compute_layout(p, QSize(500, 200));
        EXPECT_EQ(l.f, c.f) << c.w << " " << c.fontsize;
        EXPECT_EQ(l.f2, c.f2) << c.w << " " << c.fontsize;
        EXPECT_EQ(l.f3, c.f3) << c.w << " " << c.fontsize;
    }
}

TEST(BorderLayout, LogoSizeAndHorizontalBlankScale)
{
    LayoutParams p = params(6000, 4000);
    p.logo_size = 149;
    p.horizontal_blank = 69;
    const BorderLayout l = compute_layout(p, QSize(1001, 700));
    EXPECT_EQ(l.lw, 1491); // 1001 * 149 // 100
    EXPECT_EQ(l.lh, 1043);
    EXPECT_DOUBLE_EQ(l.xl, 6180.0 * 0.09 * 69 / 100);
    EXPECT_EQ(l.logo_at.x(), 383);
}

TEST(BorderLayout, UnknownStyleFails)
{
    EXPECT_EQ(parse_style(QStringLiteral("默认")), BorderStyle::Default);
    EXPECT_EQ(parse_style(QStringLiteral("Mi徕卡")), BorderStyle::Split);
    for (const char* bad : {"", "default", "Mi", "默认 "})
        EXPECT_THROW(parse_style(QString::fromUtf8(bad)), EngineError) << bad;
}
