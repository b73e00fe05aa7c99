#include "engine/base/engine_error.h"
#include "engine/layout/border_layout.h"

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

// The worked examples: a 900 x 600 photo at 99 everywhere, a 500 x 200 logo.
struct WorkedExample {
    const char* name;
    BorderStyle style;
    double kh;
    QSize canvas;
    double yc, s;
    QSize logo_scaled;
    QPoint logo_at;
    double xc;
};

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(WorkedExamples, GiveTheRulesNumbers)
{
    const WorkedExample c = GetParam();
    const BorderLayout l = compute_layout(params(900, 600, c.style), QSize(500, 200));
    EXPECT_DOUBLE_EQ(l.kh, c.kh);
    EXPECT_EQ(l.canvas, c.canvas);
    EXPECT_EQ(l.photo_at, QPoint(13, 21));
    EXPECT_DOUBLE_EQ(l.yc, c.yc);
    EXPECT_DOUBLE_EQ(l.s, c.s);
    EXPECT_EQ(l.lw, 495);
    EXPECT_EQ(l.lh, 198);
    EXPECT_EQ(l.logo_scaled, c.logo_scaled);
    EXPECT_EQ(l.logo_at, c.logo_at);
    EXPECT_NEAR(l.xc, c.xc, 0.005);
    EXPECT_EQ(l.f, 17);
    EXPECT_EQ(l.f2, 14);
    EXPECT_EQ(l.f3, 11);
    EXPECT_EQ(l.left_x, 55);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, WorkedExamples,
    ::testing::Values(WorkedExample{"Default", BorderStyle::Default, 0.2, QSize(927, 720), 670.8,
                                    0.014914285714285715, QSize(7, 2), QPoint(82, 669), 508.49},
                      // xc: 504.7515 + 4.4295 + (927 - 504.7515 - 4.4295) / 2
                      WorkedExample{"Split", BorderStyle::Split, 0.16, QSize(927, 696), 658.8,
                                    0.008948571428571429, QSize(4, 1), QPoint(504, 657), 718.09}),
    [](const ::testing::TestParamInfo<WorkedExample>& row) { return std::string(row.param.name); });

struct CanvasCase {
    const char* name;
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
        CanvasCase{"PortraitTruncates", 50, 100, 99, BorderStyle::Default, 0.16, QSize(51, 115)},
        // Square photos take the landscape factor.
        CanvasCase{"SquareIsLandscape", 600, 600, 99, BorderStyle::Default, 0.2, QSize(618, 720)},
        CanvasCase{"NarrowStrip", 900, 600, 69, BorderStyle::Default, 0.14, QSize(927, 684)},
        CanvasCase{"WideStrip", 900, 600, 149, BorderStyle::Default, 0.3, QSize(927, 780)},
        CanvasCase{"Portrait", 600, 900, 99, BorderStyle::Default, 0.16, QSize(618, 1044)},
        CanvasCase{"SplitPortrait", 600, 900, 99, BorderStyle::Split, 0.14, QSize(618, 1026)},
        CanvasCase{"SplitSquare", 600, 600, 99, BorderStyle::Split, 0.16, QSize(618, 696)}),
    [](const ::testing::TestParamInfo<CanvasCase>& row) { return std::string(row.param.name); });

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
