// The built-in templates rendered on a small photo: the canvas their margins
// make, the photo's place, the background, the logo's box and colour, and
// the marks kept in the strip under the photo. Checked on the decoded
// pixels, within what the JPEG coding moves a colour.
#include "qt_print.h"
#include "render_fixture.h"

#include "engine/base/engine_error.h"
#include "engine/render/image_borde.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Function;
using namespace render_fixture;

namespace {

const QColor kPhoto(40, 160, 60);

enum class LogoAt { None, Left, Center };

struct Geometry {
    const char* id;
    QSize canvas;
    QPoint photo_at;
    QColor background;
    LogoAt logo;
    int logo_side; // the square test logo's side
    QColor logo_colour;
};

// A 600 x 400 photo: margins are shares of its shorter side, 400 pixels.
const Geometry kGeometries[] = {
    {"even", {640, 508}, {20, 20}, Qt::white, LogoAt::Center, 19, kMakeLogo},
    {"dark", {620, 494}, {10, 14}, QColor(0x14, 0x14, 0x14), LogoAt::Left, 24, QColor(0xe8, 0xe8, 0xe8)},
    {"centered", {616, 488}, {8, 8}, Qt::white, LogoAt::Center, 24, kMakeLogo},
    {"text", {616, 472}, {8, 8}, Qt::white, LogoAt::None, 0, {}},
};

bool differs(QRgb px, QColor c) { return !near(px, c, 60); }

// The box of pixels in `area` near `colour`.
QRect box_of(const QImage& img, QRect area, QColor colour)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(img.pixel(x, y), colour, 30))
                box |= QRect(x, y, 1, 1);
    return box;
}

class TemplateGeometry : public RenderTest, public ::testing::WithParamInterface<Geometry> {};

} // namespace

TEST_P(TemplateGeometry, MarginsPhotoLogoAndMarksWhereTheTemplateSays)
{
    const Geometry& g = GetParam();
    const QString src = photo(QStringLiteral("p.jpg"), 600, 400, kPhoto);
    RenderRequest q = request(src, path(QStringLiteral("out.jpg")), 95);
    q.look.style = QString::fromLatin1(g.id);
    render_framed(data(), q, RenderRun());
    const QImage out(q.output);
    ASSERT_EQ(out.size(), g.canvas);

    const QRect photo(g.photo_at, QSize(600, 400));
    // The photo's corners inside, the background just outside them.
    for (const QPoint p : {photo.topLeft() + QPoint(2, 2), photo.bottomRight() - QPoint(2, 2)})
        EXPECT_TRUE(near(out.pixel(p), kPhoto)) << p.x() << "," << p.y();
    if (photo.left() > 2) {
        EXPECT_TRUE(near(out.pixel(photo.left() - 3, photo.center().y()), g.background));
    }
    EXPECT_TRUE(near(out.pixel(photo.right() + 3, photo.center().y()), g.background));

    // Nothing above or beside the photo but the background.
    const QRect top(0, 0, out.width(), photo.top() - 2);
    for (int y = top.top(); y <= top.bottom(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_FALSE(differs(out.pixel(x, y), g.background)) << "mark at " << x << "," << y;

    // The marks within the strip under the photo, between its edges.
    const QRect strip(photo.left(), photo.bottom() + 3, 600, out.height() - photo.bottom() - 3);
    QRect marks, outside;
    for (int y = photo.bottom() + 3; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (differs(out.pixel(x, y), g.background))
                (strip.adjusted(-1, 0, 1, 0).contains(x, y) ? marks : outside) |= QRect(x, y, 1, 1);
    EXPECT_FALSE(marks.isEmpty()) << "no marks";
    EXPECT_TRUE(outside.isEmpty())
        << "marks outside the photo's edges at " << outside.x() << "," << outside.y();

    // A logo at the left is looked for there alone: the text may share its colour.
    const QRect logo_area = g.logo == LogoAt::Left
        ? QRect(strip.topLeft(), QSize(g.logo_side + 4, strip.height()))
        : strip;
    const QRect logo = box_of(out, logo_area, g.logo == LogoAt::None ? kMakeLogo : g.logo_colour);
    if (g.logo == LogoAt::None) {
        EXPECT_TRUE(logo.isEmpty());
        return;
    }
    // Its size follows the strip's height; JPEG blurs its edge by a pixel.
    EXPECT_NEAR(logo.height(), g.logo_side, 2);
    EXPECT_NEAR(logo.width(), g.logo_side, 2);
    if (g.logo == LogoAt::Left)
        EXPECT_NEAR(logo.left(), photo.left(), 1);
    else
        EXPECT_NEAR(logo.center().x(), photo.center().x(), 2);
    EXPECT_TRUE(box_of(out, strip, kMakeLogo).isEmpty() || g.logo_colour == kMakeLogo)
        << "logo not repainted";
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, TemplateGeometry, ::testing::ValuesIn(kGeometries),
                         [](const ::testing::TestParamInfo<Geometry>& row) {
                             return std::string(row.param.id);
                         });

// The logo and text follow the strip: a photo ten times wider is the same
// frame, ten times larger.
TEST_F(RenderTest, TemplateLooksAlikeAtEveryPhotoSize)
{
    QSize logos[2];
    int i = 0;
    for (const int w : {300, 3000}) {
        const QString src = photo(QStringLiteral("p%1.jpg").arg(w), w, w * 2 / 3, kPhoto);
        RenderRequest q = request(src, path(QStringLiteral("out%1.jpg").arg(w)), 95);
        q.look.style = QStringLiteral("centered");
        render_framed(data(), q, RenderRun());
        const QImage out(q.output);
        logos[i++] =
            box_of(out, QRect(0, w * 2 / 3, out.width(), out.height() - w * 2 / 3), kMakeLogo).size();
    }
    EXPECT_NEAR(logos[1].height(), logos[0].height() * 10, 12);
}

namespace {

// A user template naming a text of one's own, rendered with and without it.
class OwnText : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        had_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("xdg"))));
        QDir().mkpath(path(QStringLiteral("xdg/quillmark/templates")));
        QFile f(path(QStringLiteral("xdg/quillmark/templates/film.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"id": "film", "name": "Film", "texts": ["film"],
            "margins": {"bottom": 0.3}, "background": "#202040",
            "slots": [{"place": "right", "lines": [{"text": ["{film}", "{lens}"], "size": 0.3,
                       "colour": "#ffffff"}]}]})");
    }
    void TearDown() override
    {
        if (had_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // The text's box in the strip.
    QRect text_of(const QMap<QString, QString>& texts)
    {
        const QString src = photo(QStringLiteral("p.jpg"), 600, 400, kPhoto);
        RenderRequest q = request(src, path(QStringLiteral("out.jpg")), 95);
        q.look.style = QStringLiteral("film");
        q.look.texts = texts;
        render_framed(data(), q, RenderRun());
        const QImage out(q.output);
        EXPECT_EQ(out.size(), QSize(600, 520));
        return box_of(out, QRect(0, 402, 600, 118), Qt::white);
    }
    bool had_ = false;
    QByteArray saved_;
};

} // namespace

// The right slot ends at the photo's right edge; a text of one's own and a
// replaced fact make the line longer, leftwards.
TEST_F(OwnText, ASetTextIsDrawnAndAReplacedFactTooTheLineGrowsLeftwards)
{
    const QRect plain = text_of({});
    const QRect own = text_of({{QStringLiteral("film"), QStringLiteral("Portra 400")}});
    const QRect both = text_of(
        {{QStringLiteral("film"), QStringLiteral("Portra 400")},
         {QStringLiteral("lens"), QStringLiteral("Helios 44-2 58mm f/2 adapted")}});
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_NEAR(plain.right(), 599, 3);
    EXPECT_NEAR(own.right(), plain.right(), 1);
    EXPECT_LT(own.left(), plain.left() - 20);
    EXPECT_LT(both.left(), own.left() - 20);
}

namespace {

struct CliRun {
    int code;
    QString out, err;
};

CliRun cli(const QStringList& args, const QByteArray& xdg)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromLocal8Bit(xdg));
    p.setProcessEnvironment(env);
    p.start(QDir::current().absoluteFilePath(QStringLiteral("quillmark-cli")), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QString(), QStringLiteral("quillmark-cli did not finish")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST_F(RenderTest, CliListsTemplatesNamesABadOneAndShowsOne)
{
    QDir().mkpath(path(QStringLiteral("xdg/quillmark/templates")));
    QFile good(path(QStringLiteral("xdg/quillmark/templates/mine.json")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(R"({"id": "mine", "name": "Mine"})");
    good.close();
    QFile bad(path(QStringLiteral("xdg/quillmark/templates/bad.json")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(R"({"id": "bad", "name": "Bad", "margins": {"top": 9}})");
    bad.close();
    const QByteArray xdg = QFile::encodeName(path(QStringLiteral("xdg")));

    const CliRun list = cli({QStringLiteral("templates")}, xdg);
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << list.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("default\t默认\tbuilt in"));
    EXPECT_EQ(lines[1], QStringLiteral("split\tMi徕卡\tbuilt in"));
    EXPECT_EQ(lines[6], QStringLiteral("mine\tMine\t") + good.fileName());
    EXPECT_EQ(list.err,
              QStringLiteral("quillmark-cli: %1: \"margins.top\" is 9, outside 0 to 1\n")
                  .arg(bad.fileName()));

    const CliRun show = cli(
        {QStringLiteral("templates"), QStringLiteral("--show"), QStringLiteral("even")}, xdg);
    ASSERT_EQ(show.code, 0);
    QFile shipped(QStringLiteral("templates/even.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << "run from the build folder";
    EXPECT_EQ(show.out.toUtf8(), shipped.readAll());

    const CliRun unknown = cli(
        {QStringLiteral("templates"), QStringLiteral("--show"), QStringLiteral("bad")}, xdg);
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("bad.json: \"margins.top\"")))
        << unknown.err.toStdString();

    const CliRun set = cli({QStringLiteral("render"), QStringLiteral("--set"),
                            QStringLiteral("Lens=x"), QStringLiteral("a.jpg"),
                            QStringLiteral("b.jpg")},
                           xdg);
    EXPECT_EQ(set.code, 1);
    EXPECT_TRUE(set.err.contains(QStringLiteral("--set takes FIELD=TEXT"))) << set.err.toStdString();
}
