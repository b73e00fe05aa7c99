// The two rows of text in the bottom strip: the rules pin them to the logo's
// edges, which on small photos puts one line on top of the other; the rows
// then part just enough, and nowhere else do they move.
#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "style_fixture.h"
#include "engine/layout/text_font.h"
#include "engine/layout/text_rows.h"
#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>

using namespace Function;

namespace {

const QString kFont = QStringLiteral("Source/Font/MiSans-Regular.ttf");

// Lines with tall capitals, descenders and CJK, as a real record gives them.
const QString kFirst = QStringLiteral("Canon EOS 5D Mark III   EF24-105mm f/4L IS USM");
const QString kSecond = QStringLiteral("光圈:f4.0  快门:1/200S  ISO:100  焦距:35  时间:2023-01-05");
const QString kInfo = QStringLiteral("f/4.0  1/200  ISO100  35mm");
const QString kTime = QStringLiteral("2023-01-05  14:03:27  Jörg Øyvind");
const QString kModel = QStringLiteral("PowerShot SX70 HS");
const QString kLens = QStringLiteral("Leica Vario-Elmarit 12-60/f2.8-4 (g)");

// Rows of ink a line leaves when drawn with its ascent line at y = 0.
struct InkRows {
    int first = 0, last = -1;
    bool empty() const { return last < first; }
};

InkRows drawn_rows(const TextFont& font, const QString& text)
{
    const int pad = font.pixel_size() + 4;
    QImage img(int(font.measure(text).width) + 2 * pad, 3 * pad, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    font.draw(p, QPoint(pad, pad), text, Qt::black);
    p.end();
    InkRows r{img.height(), -1};
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(row[x]) < 250) {
                r.first = std::min(r.first, y - pad);
                r.last = std::max(r.last, y - pad);
                break;
            }
    }
    return r;
}

// Blank rows between the ink of a line at `upper` and one at `lower`.
int blank_between(const InkRows& up, int upper, const InkRows& down, int lower)
{
    return (lower + down.first) - (upper + up.last) - 1;
}

struct StripCase {
    double megapixels;
    int long_side_ratio, short_side_ratio; // 3:2, 4:3, 16:9
    bool portrait;
    const FrameStyle* style;
    int logo_height; // 0: the shipped Canon wordmark
    int middle;
};

std::string case_name(const ::testing::TestParamInfo<StripCase>& info)
{
    const StripCase& c = info.param;
    std::string mp = std::to_string(int(std::lround(c.megapixels * 10)));
    return (c.style == kDefault ? "Default_" : "Split_") + mp + "tenthMP_" +
        std::to_string(c.long_side_ratio) + "x" + std::to_string(c.short_side_ratio) +
        (c.portrait ? "_portrait" : "_landscape") +
        (c.logo_height ? "_logo" + std::to_string(c.logo_height) : std::string("_shippedlogo")) +
        (c.middle < 0 ? "_middleminus" + std::to_string(-c.middle)
                      : "_middle" + std::to_string(c.middle));
}

void PrintTo(const StripCase& c, std::ostream* os)
{
    *os << c.megapixels << " MP " << c.long_side_ratio << ":" << c.short_side_ratio
        << (c.portrait ? " portrait" : " landscape") << ", logo height " << c.logo_height << ", middle " << c.middle;
}

QSize photo_size(const StripCase& c)
{
    const double unit = std::sqrt(c.megapixels * 1e6 / (c.long_side_ratio * c.short_side_ratio));
    const int a = int(std::lround(unit * c.long_side_ratio));
    const int b = int(std::lround(unit * c.short_side_ratio));
    return c.portrait ? QSize(b, a) : QSize(a, b);
}

QSize logo_size(int height)
{
    if (height > 0)
        return QSize(height * 2, height);
    const QSize shipped = QImageReader(QStringLiteral(QM_SOURCE_DIR "/data/Source/Logo/Canon.png")).size();
    return shipped.isValid() ? shipped : QSize(1000, 300);
}

class StripRows : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripRows, LinesNeverOverprintAndStayWhereTheyWereApart)
{
    const StripCase c = GetParam();
    ASSERT_TRUE(QDir::current().exists(kFont)) << "run from the build folder";
    LayoutParams p;
    const QSize size = photo_size(c);
    p.width = size.width();
    p.height = size.height();
    p.geometry = c.style->geometry;
    const BorderLayout l = compute_layout(p, logo_size(c.logo_height));
    const TextFont user = TextFont::load(kFont, l.f);
    const int gap = line_gap(l.f);

    // Each stacked pair: upper and lower line with their fonts, and the rows
    // the rules give them.
    struct Line {
        TextFont font;
        QString text;
    };
    std::vector<std::pair<Line, Line>> pairs;
    TextRows rows, rules;
    if (c.style == kDefault) {
        const TextFont::Extent e1 = user.measure(kFirst), e2 = user.measure(kSecond);
        rows = default_rows(l, c.middle, e1, e2);
        rules = {int(std::trunc(l.logo_top() - c.middle)), int(std::trunc(l.logo_bottom() - e2.height + c.middle))};
        pairs.push_back({{user, kFirst}, {user, kSecond}});
    } else {
        const TextFont f2 = TextFont::load(kFont, l.f2), f3 = f2.at_size(l.f3);
        const TextFont::Extent ei = user.measure(kInfo), et = f2.measure(kTime);
        rows = split_rows(l, c.middle, ei, et, user.measure(kModel), f3.measure(kLens));
        rules = {int(std::trunc(l.logo_top() - double(ei.height) / 4 - c.middle)),
                 int(std::trunc(l.logo_bottom() - et.height + c.middle))};
        pairs.push_back({{user, kInfo}, {f2, kTime}});
        pairs.push_back({{user, kModel}, {f3, kLens}});
    }

    int closest_by_rules = INT_MAX, closest = INT_MAX;
    for (const auto& [up, down] : pairs) {
        const InkRows a = drawn_rows(up.font, up.text), b = drawn_rows(down.font, down.text);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        const int blank = blank_between(a, rows.upper, b, rows.lower);
        EXPECT_GE(blank, 1) << "the ink boxes meet: " << up.text.toStdString();
        closest = std::min(closest, blank);
        closest_by_rules = std::min(closest_by_rules, blank_between(a, rules.upper, b, rules.lower));
    }

    if (closest_by_rules >= gap + 2) {
        // Apart already: exactly where the rules put them.
        EXPECT_EQ(rows.upper, rules.upper);
        EXPECT_EQ(rows.lower, rules.lower);
    } else {
        // Parted symmetrically, and no further than the gap asks.
        EXPECT_LE(rows.upper, rules.upper);
        EXPECT_NEAR(rules.upper - rows.upper, rows.lower - rules.lower, 1);
        if (closest_by_rules < gap - 2) {
            EXPECT_NEAR(closest, gap, 3);
        }
    }
}

std::vector<StripCase> strip_cases()
{
    std::vector<StripCase> out;
    for (const FrameStyle* style : {kDefault, kSplit})
        for (const double mp : {0.3, 1.0, 2.0, 4.0, 8.0, 12.0, 16.0, 24.0, 33.0, 45.0})
            for (const bool portrait : {false, true}) {
                out.push_back({mp, 3, 2, portrait, style, 0, 0});
                // A tall logo box keeps the rules' lines apart on large photos.
                out.push_back({mp, 3, 2, portrait, style, 700, 0});
            }
    for (const FrameStyle* style : {kDefault, kSplit}) {
        out.push_back({12.0, 4, 3, false, style, 0, 0});
        out.push_back({8.0, 16, 9, false, style, 700, 0});
        // A middle that would cross the lines over; one that parts them further.
        out.push_back({24.0, 3, 2, false, style, 700, -200});
        out.push_back({24.0, 3, 2, false, style, 700, 120});
        out.push_back({2.0, 4, 3, true, style, 0, 200});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, StripRows, ::testing::ValuesIn(strip_cases()), case_name);

// Bands of inked rows (runs of rows with ink, split by blank rows) in `area`.
std::vector<std::pair<int, int>> ink_bands(const QImage& img, QRect area)
{
    std::vector<std::pair<int, int>> bands;
    area = area.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 200;
        if (!ink)
            continue;
        if (!bands.empty() && bands.back().second == y - 1)
            bands.back().second = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

// A 3.9 MP compact-camera photo, whose lines the rules print on top of each
// other: rendered with the shipped data, each block shows two separate lines.
TEST(TextRows, CanonIxus430SampleReadsAsTwoLinesPerBlock)
{
    const QString src = QStringLiteral(QM_SAMPLES_DIR "/jpeg/Canon_IXUS_430.jpg");
    const PhotoRecord r = get_exif(src);
    QTemporaryDir out;
    for (const FrameStyle* style : {kDefault, kSplit}) {
        const QString name = style->display_name();
        const QString target = out.filePath(QStringLiteral("out.jpg"));
        image_borde(DataRoot::working_folder(), src, r, 95, kFont, 99, QStringLiteral("#000000"), 99, 0, target, 99,
                    99, name, 0);
        const QImage img(target);
        ASSERT_FALSE(img.isNull());

        LayoutParams p;
        p.width = 2272;
        p.height = 1704;
        p.geometry = style->geometry;
        const BorderLayout l = compute_layout(p, QImageReader(QStringLiteral("Source/Logo/Canon.png")).size());
        ASSERT_EQ(img.size(), l.canvas);
        const int strip_top = l.photo_at.y() + p.height + 1;
        const int logo_right = l.logo_at.x() + l.logo_scaled.width() + 2;
        std::vector<QRect> blocks{QRect(logo_right, strip_top, img.width() - logo_right, img.height() - strip_top)};
        if (style == kSplit)
            blocks.push_back(QRect(0, strip_top, l.logo_at.x() - 2, img.height() - strip_top));
        for (const QRect& block : blocks) {
            const auto bands = ink_bands(img, block);
            ASSERT_EQ(bands.size(), 2u) << name.toStdString() << " block at x " << block.x();
            EXPECT_GE(bands[1].first - bands[0].second - 1, line_gap(l.f) - 2) << name.toStdString();
        }
    }
}

TEST(TextRows, PairsWithoutInkDoNotPart)
{
    const TextFont::Extent none, line{100, 30, 6};
    // Rows 10 apart would overprint lines 30 tall, but one of them is empty.
    const TextRows r = spread_rows(100.7, 110.2, 0, {{none, line}, {line, none}}, 5);
    EXPECT_EQ(r.upper, 100);
    EXPECT_EQ(r.lower, 110);
}

TEST(TextRows, TheClosestPairSetsTheSpread)
{
    const TextFont::Extent tall{100, 40, 8}, short_line{100, 20, 10};
    // tall over short: 20 - 40 + 10 = -10 blank rows; short over short: 10.
    const TextRows r = spread_rows(0, 20, 0, {{short_line, short_line}, {tall, short_line}}, 4);
    EXPECT_EQ((r.lower + 10) - (r.upper + 40), 4);
    EXPECT_EQ(-r.upper, r.lower - 20);
}

} // namespace
