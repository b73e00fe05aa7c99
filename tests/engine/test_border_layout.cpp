/*
 * Checks compute_layout and the frame style table against fixed numbers. Each layout test builds
 * LayoutParams through params, which sets a photo size and one style's geometry and leaves every
 * other field at its default. It then compares the BorderLayout fields with hand-worked values:
 * canvas and strip factor, logo size and position, text positions and font sizes. The style tests
 * look styles up by display name and by id through find_style, which throws EngineError for any
 * other string, and walk frame_styles to check that each entry is complete and named once.
 */
#include "engine/base/engine_error.h"
#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "style_fixture.h"

#include <gtest/gtest.h>

using namespace Function;

namespace {

// The style defaults to kDefault; only size and geometry are set, so tests change other fields on
// the returned value.
LayoutParams params(int w, int h, const FrameStyle* style = kDefault)
{
    LayoutParams p;
    p.width = w;
    p.height = h;
    p.geometry = style->geometry;
    return p;
}

} // namespace

// The worked examples: a 900 x 600 photo at 99 everywhere, a 500 x 200 logo.
struct WorkedExample {
    const char* name;
    const FrameStyle* style;
    double kh;
    QSize canvas;
    double yc, s;
    QSize logo_scaled;
    QPoint logo_at;
    double xc;
};

class WorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

// Some expectations are shared by both styles: with the same 900 x 600 photo and 500 x 200 logo,
// photo_at, the logo box lw x lh (495 x 198, each side times 99 / 100) and the three font sizes do
// not depend on the style.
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

// Default's 927 x 720 is 900 * 1.03 wide and 600 * 1.2 high; Split's smaller kh of 0.16 gives 600
// * 1.16 = 696.
INSTANTIATE_TEST_SUITE_P(
    Styles, WorkedExamples,
    ::testing::Values(WorkedExample{"Default", kDefault, 0.2, QSize(927, 720), 670.8,
                                    0.014914285714285715, QSize(7, 2), QPoint(82, 669), 508.49},
                      // xc: 504.7515 + 4.4295 + (927 - 504.7515 - 4.4295) / 2
                      WorkedExample{"Split", kSplit, 0.16, QSize(927, 696), 658.8,
                                    0.008948571428571429, QSize(4, 1), QPoint(504, 657), 718.09}),
    [](const ::testing::TestParamInfo<WorkedExample>& row) { return std::string(row.param.name); });

struct CanvasCase {
    const char* name;
    int w, h, bottom_blank;
    const FrameStyle* style;
    double kh;
    QSize canvas;
};

class CanvasSize : public ::testing::TestWithParam<CanvasCase> {};

// The expected widths are the photo width times 1.03, truncated (50 gives 51, 600 gives 618);
// heights are h * (1 + kh), truncated.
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
        CanvasCase{"PortraitTruncates", 50, 100, 99, kDefault, 0.16, QSize(51, 115)},
        // Square photos take the landscape factor.
        CanvasCase{"SquareIsLandscape", 600, 600, 99, kDefault, 0.2, QSize(618, 720)},
        CanvasCase{"NarrowStrip", 900, 600, 69, kDefault, 0.14, QSize(927, 684)},
        CanvasCase{"WideStrip", 900, 600, 149, kDefault, 0.3, QSize(927, 780)},
        CanvasCase{"Portrait", 600, 900, 99, kDefault, 0.16, QSize(618, 1044)},
        CanvasCase{"SplitPortrait", 600, 900, 99, kSplit, 0.14, QSize(618, 1026)},
        CanvasCase{"SplitSquare", 600, 600, 99, kSplit, 0.16, QSize(618, 696)}),
    [](const ::testing::TestParamInfo<CanvasCase>& row) { return std::string(row.param.name); });

TEST(BorderLayout, FontSizesFromWidthAndScale)
{
    struct Case {
        int w, fontsize, f, f2, f3;
    };
    // In each case the expected sizes equal width * fontsize divided by 5000, 6000 and 7500,
    // truncated: 6000 at 99 gives 118.8, 99 and 79.2, so 118, 99 and 79, and a 50-pixel photo
    // gives all zeros.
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
    // 700 * 149 / 100 = 1043, truncated like the width.
    EXPECT_EQ(l.lh, 1043);
    // A 6000-wide photo has a 6180-wide canvas, so xl is 6180 * 0.09 scaled by horizontal_blank 69
    // / 100.
    EXPECT_DOUBLE_EQ(l.xl, 6180.0 * 0.09 * 69 / 100);
    EXPECT_EQ(l.logo_at.x(), 383);
}

TEST(FrameStyles, FoundByDisplayNameOrIdAndNothingElse)
{
    // Lookup returns the table entry itself, so addresses are compared.
    EXPECT_EQ(&find_style(QStringLiteral("默认")), kDefault);
    EXPECT_EQ(&find_style(QStringLiteral("Mi徕卡")), kSplit);
    EXPECT_EQ(kDefault->display_name(), QStringLiteral("默认"));
    EXPECT_EQ(kSplit->display_name(), QStringLiteral("Mi徕卡"));
    EXPECT_EQ(style_names(),
              (QStringList{QStringLiteral("默认"), QStringLiteral("Mi徕卡"), QStringLiteral("等边"),
                           QStringLiteral("暗色"), QStringLiteral("居中"), QStringLiteral("纯文字")}));
    // A fresh look and a fresh layout are in the table's first style.
    EXPECT_EQ(&find_style(render_default::style), &frame_styles().front());
    // Matching is exact: an empty string, leading or trailing spaces, another case and partial
    // names all throw.
    for (const char* bad : {"", "Default", "Mi", "默认 ", " split", "mi徕卡"})
        EXPECT_THROW(find_style(QString::fromUtf8(bad)), EngineError) << bad;
}

// Every entry is whole, and no name or id is taken twice: the page's list
// and the command line's --style would each find only the first.
TEST(FrameStyles, EveryEntryIsWholeAndNamedOnce)
{
    // Ids and display names share one list, so an id equal to another entry's display name is
    // caught as well.
    QStringList seen;
    for (const FrameStyle& s : frame_styles()) {
        const QString id = QString::fromLatin1(s.id);
        EXPECT_FALSE(id.isEmpty());
        for (const QChar c : id)
            EXPECT_TRUE(c.isLower() || c.isDigit() || c == u'-') << s.id;
        EXPECT_FALSE(s.display_name().isEmpty()) << s.id;
        EXPECT_TRUE(s.compose && s.fonts && s.room_share && s.place) << s.id;
        EXPECT_GT(s.geometry.strip_landscape, 0) << s.id;
        EXPECT_GT(s.geometry.strip_portrait, 0) << s.id;
        for (const QString& name : {id, s.display_name()}) {
            EXPECT_FALSE(seen.contains(name)) << qPrintable(name);
            seen << name;
        }
        // Both names of an entry must lead back to this very entry, not to an earlier one.
        EXPECT_EQ(&find_style(id), &s);
        EXPECT_EQ(&find_style(s.display_name()), &s);
    }
}
