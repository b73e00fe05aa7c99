// make_logos: writes the camera-maker wordmarks into Source/Logo.
//
//   make_logos <settings.json> <output folder>
//
// One transparent PNG per distinct value of "make_dict", plus the fallback
// "Koadk" (an aperture glyph, no maker name). Each wordmark is the maker's
// name set in Noto Sans CJK Bold, drawn as outlines (no hinting), in dark ink,
// with a short upright bar in one accent colour at its left. Output is
// byte-for-byte repeatable so regenerating does not churn git.
//
// Why every logo is kLogoHeight = 700 px high
// -------------------------------------------
// The renderer scales a logo of height h by s = 0.58*W*H/21e6 (default style)
// or 0.6*s (split style), after logo_size 99 %: lh = h*99//100. Text sizes:
// F = (120*W/6000*99)//100, F2 = (100*W/6000*99)//100; a line is ~1.15 em
// from its ascent line to its lowest pixel. With L = lh*s:
//   default needs  L      >= 2*1.15*F + gap           (both lines inside L)
//                  L      <= 0.2*H - 0.024*W  (strip; landscape, 0.16*H portrait)
//   split needs    0.6*L  >= 0.75*1.15*F + 1.15*F2    (info over time line)
//                  0.6*L/2 + 0.29*F <= strip/2, strip = 0.16*H - 0.024*W
// Since L grows with W*H and F with W alone, the lower bounds bite at 12 MP,
// the upper ones at 45 MP:
//   h   | 12 MP 4256x2832: default gap | split gap | 45 MP 8256x5504: default
//       |                              |           | margin above/below L
//   680 |  0.37 F                      | -0.22 F   |  29 px
//   700 |  0.45 F                      | -0.17 F   |  16 px (8192x5464: 20)
//   740 |  0.60 F                      | -0.08 F   |  -8 px (lines over photo)
//   800 |  0.84 F                      | +0.06 F   | -46 px (logo over photo)
//   (12 MP 4000x3000 split gap at 700: -0.08 F; portrait sizes have room.)
// No single height clears both bounds: the split style would want h >= ~775
// at 12 MP 3:2, the default style must stay <= ~726 at 45 MP. 700 keeps the
// default style (the main one) clean everywhere from 12 to 45 MP and keeps
// every line off the photo in both styles; the price is that, at ~12 MP
// landscape in the split style, the two right-hand line boxes overlap by
// about 0.1-0.2 F; the glyphs themselves still clear each other, narrowly,
// because a font's ascent line sits well above its digits (Noto: 0.41 em).
//
// Width: in the split style on a 45 MP portrait (5504x8256) the info line
// "f/2.8  1/200  ISO100  35mm" (~12.3 F, F = 108) must fit, centred, between
// the logo's right edge and the canvas edge: 0.4555*CW - 0.745*w >= 12.3 F
// + F of air gives w <= ~1540. Wordmarks therefore stay within kMaxWidth =
// 1500 px (~2.1 x height): long names get a smaller cap height, then a mild
// horizontal condensing.

#include <climits>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QSet>
#include <QStringList>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kLogoHeight = 700;
constexpr int kMaxWidth = 1500;

// Cap height of a short name; long names may go down to kMinCap, then condense.
constexpr double kCap = 270.0;
constexpr double kMinCap = 230.0;
constexpr double kMinCondense = 0.78;
constexpr double kTracking = 0.02;  // extra letter spacing, in cap heights

const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kNeutral(0x5a, 0x5a, 0x5a);

const char* const kBoldFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

struct Mark {
    QString text;   // how the name is set
    QColor accent;  // colour of the bar
};

// Makers known to the default settings. A base name missing here is still
// drawn: its own text with a neutral bar, so new settings never lack a logo.
QMap<QString, Mark> knownMarks()
{
    return {
        {"Apple", {"Apple", QColor("#8a8a8f")}},
        {"Canon", {"Canon", QColor("#c0262d")}},
        {"Nikon", {"Nikon", QColor("#d9a400")}},
        {"Sony", {"Sony", QColor("#d9641e")}},
        {"Fujifilm", {"Fujifilm", QColor("#1f8a4c")}},
        {"Panasonic", {"Panasonic", QColor("#1f4e9c")}},
        {"Leica", {"Leica", QColor("#c0262d")}},
        {"Olympus", {"Olympus", QColor("#1f3f8f")}},
        {"OMSystem", {"OM System", QColor("#2a4fa3")}},
        {"Pentax", {"Pentax", QColor("#1e6f5c")}},
        {"Ricoh", {"Ricoh", QColor("#d24b2a")}},
        {"Sigma", {"Sigma", QColor("#5a5a5a")}},
        {"Samsung", {"Samsung", QColor("#1f4aa8")}},
        {"Casio", {"Casio", QColor("#2b5fb3")}},
        {"Kodak", {"Kodak", QColor("#e0a000")}},
        {"LG", {"LG", QColor("#a50034")}},
        {"Huawei", {"Huawei", QColor("#c7000b")}},
        {"Xiaomi", {"Xiaomi", QColor("#f26c21")}},
        {"Oppo", {"Oppo", QColor("#1a8f5a")}},
        {"Vivo", {"Vivo", QColor("#2f5be0")}},
        {"OnePlus", {"OnePlus", QColor("#e0242b")}},
        {"Google", {"Google", QColor("#4285f4")}},
        {"Honor", {"Honor", QColor("#2d6cdf")}},
        {"Motorola", {"Motorola", QColor("#2a5caa")}},
        {"Hasselblad", {"Hasselblad", QColor("#5a5a5a")}},
        {"DJI", {"DJI", QColor("#5a5a5a")}},
        {"GoPro", {"GoPro", QColor("#1e88e5")}},
        {"PhaseOne", {"Phase One", QColor("#5a5a5a")}},
        {"Bushnell", {"Bushnell", QColor("#b3261e")}},
        {"Trust", {"Trust", QColor("#2f6fb5")}},
        {"Reconyx", {"Reconyx", QColor("#3f6e3a")}},
    };
}

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "make_logos: %s\n", qPrintable(message));
    std::exit(1);
}

// Outline of a text at the font's loaded size, baseline at y = 0, with
// kerning and an extra fixed spacing between letters.
QPainterPath textPath(const QRawFont& font, const QString& text, double spacing)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(
        glyphs, QRawFont::SeparateAdvances | QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    QPainterPath path;
    double x = 0;
    for (int i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] == 0)
            fail(QString("no glyph for a character of \"%1\"").arg(text));
        path.addPath(font.pathForGlyph(glyphs[i]).translated(x, 0));
        x += advances[i].x() + (i + 1 < glyphs.size() ? spacing : 0.0);
    }
    return path;
}

// Bar and wordmark, laid out in pixels of the final picture: the cap zone
// of the letters is centred vertically, the bar spans it.
void drawWordmark(QPainter& p, const QRawFont& font, const Mark& mark)
{
    const double capEm = font.capHeight();  // in font pixels at the loaded size
    const double barW = 0.22 * kCap;
    const double barGap = 0.30 * kCap;
    const double room = kMaxWidth - 4 - barW - barGap;

    auto inkWidth = [&](double cap, double condense) {
        const double k = cap / capEm;
        const QPainterPath path = textPath(font, mark.text, kTracking * capEm);
        return path.boundingRect().width() * k * condense;
    };

    double cap = kCap;
    double condense = 1.0;
    if (inkWidth(cap, 1.0) > room)
        cap = std::max(kMinCap, cap * room / inkWidth(cap, 1.0));
    if (inkWidth(cap, 1.0) > room)
        condense = std::max(kMinCondense, room / inkWidth(cap, 1.0));
    if (inkWidth(cap, condense) > room)
        fail(QString("\"%1\" does not fit in %2 px").arg(mark.text).arg(kMaxWidth));

    const double k = cap / capEm;
    const double baseline = kLogoHeight / 2.0 + cap / 2.0;
    // The bar keeps the full cap height so every maker's bar looks the same.
    const double barTop = kLogoHeight / 2.0 - kCap / 2.0;

    QPainterPath word = textPath(font, mark.text, kTracking * capEm);
    const QRectF ink = word.boundingRect();
    QTransform t;
    t.translate(2 + barW + barGap - ink.left() * k * condense, baseline);
    t.scale(k * condense, k);
    word = t.map(word);

    QPainterPath bar;
    bar.addRoundedRect(QRectF(2, barTop, barW, kCap), barW * 0.18, barW * 0.18);
    p.fillPath(bar, mark.accent);
    p.fillPath(word, kInk);
}

// Fallback: a six-blade aperture inside a ring, no maker name.
void drawAperture(QPainter& p)
{
    const QPointF c(kLogoHeight / 2.0, kLogoHeight / 2.0);
    const double r = 0.62 * kCap * 1.25;  // outer radius: ring about 1.5 cap heights
    const double ring = 0.15 * r;
    const double inner = r - ring;
    const double hole = 0.40 * inner;  // radius of the hexagonal opening
    const double blade = 0.10 * r;     // width of a blade edge

    QPainterPath ringPath;
    ringPath.addEllipse(c, r, r);
    ringPath.addEllipse(c, inner, inner);  // odd-even fill leaves the ring

    // Each blade edge runs along one side of the hexagon, continued until it
    // meets the ring: the classic iris seen through a lens.
    QPainterPath edges;
    for (int i = 0; i < 6; ++i) {
        const double a0 = qDegreesToRadians(60.0 * i + 30.0);
        const double a1 = qDegreesToRadians(60.0 * (i + 1) + 30.0);
        const QPointF v0 = c + QPointF(hole * std::cos(a0), hole * std::sin(a0));
        const QPointF v1 = c + QPointF(hole * std::cos(a1), hole * std::sin(a1));
        const QPointF d = (v1 - v0) / std::hypot(v1.x() - v0.x(), v1.y() - v0.y());
        // Distance along d from v0 to the inner circle (v0 is inside it).
        const QPointF o = v0 - c;
        const double b = o.x() * d.x() + o.y() * d.y();
        const double cc = o.x() * o.x() + o.y() * o.y() - inner * inner;
        const double tEnd = -b + std::sqrt(b * b - cc);
        edges.moveTo(v0);
        edges.lineTo(v0 + d * (tEnd + ring * 0.5));
    }
    QPainterPathStroker stroker;
    stroker.setWidth(blade);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // The blade ends are cut by a clip circle lying inside the ring, so the
    // ring hides the clip's hard edge (path intersection left slivers).
    QPainterPath clip;
    clip.addEllipse(c, inner + ring * 0.5, inner + ring * 0.5);
    p.save();
    p.setClipPath(clip);
    p.fillPath(stroker.createStroke(edges), kNeutral);
    p.restore();
    p.fillPath(ringPath, kNeutral);
}

// Crop fully transparent columns at both sides; the height stays.
QImage trimSides(const QImage& img)
{
    int left = img.width(), right = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (right < left)
        fail("empty logo");
    return img.copy(left, 0, right - left + 1, img.height());
}

QImage render(const QRawFont& font, const QString& base, const QMap<QString, Mark>& marks)
{
    QImage img(kMaxWidth, kLogoHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        if (base == "Koadk")
            drawAperture(p);
        else
            drawWordmark(p, font, marks.value(base, Mark{base, kNeutral}));
    }
    QImage out = trimSides(img).convertToFormat(QImage::Format_ARGB32);
    // Fully transparent pixels carry white: a resampler that ignores alpha
    // then bleeds white, not black, into the edges, which the white strip hides.
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(row[x]) == 0)
                row[x] = qRgba(255, 255, 255, 0);
    }
    // Fixed density (72 dpi) rather than the platform's screen default.
    out.setDotsPerMeterX(2835);
    out.setDotsPerMeterY(2835);
    return out;
}

// The renderer decodes a logo at every render: a palette PNG inflates a
// quarter of the bytes. Wordmarks hold a few flat colours at varying
// coverage, so each becomes one colour at 33 alpha steps. Anything richer
// stays in full colour.
QImage toPalette(const QImage& argb)
{
    QMap<QRgb, int> solid;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) == 255)
                ++solid[row[x] & 0xffffff];
    }
    QList<QRgb> bases;
    for (auto it = solid.begin(); it != solid.end(); ++it)
        if (it.value() >= 64)
            bases << it.key();
    if (bases.isEmpty() || bases.size() > 7)
        return argb;
    const auto nearest = [&](QRgb c) {
        int best = 0, bestDist = INT_MAX;
        for (int i = 0; i < bases.size(); ++i) {
            const int dr = qRed(c) - qRed(bases[i]), dg = qGreen(c) - qGreen(bases[i]), db = qBlue(c) - qBlue(bases[i]);
            const int dist = dr * dr + dg * dg + db * db;
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
            }
        }
        return best;
    };
    constexpr int kSteps = 33; // alpha 0, 8, ..., 248, 255
    QList<QRgb> table{qRgba(255, 255, 255, 0)};
    for (QRgb b : bases)
        for (int k = 1; k < kSteps; ++k)
            table << qRgba(qRed(b), qGreen(b), qBlue(b), k == kSteps - 1 ? 255 : k * 8);
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(row[x]);
            const int step = a >= 252 ? kSteps - 1 : (a + 4) / 8;
            dst[x] = step == 0 ? 0 : uchar(1 + nearest(row[x]) * (kSteps - 1) + (step - 1));
        }
    }
    out.setDotsPerMeterX(argb.dotsPerMeterX());
    out.setDotsPerMeterY(argb.dotsPerMeterY());
    return out;
}

QStringList logoNames(const QString& settingsPath)
{
    QFile f(settingsPath);
    if (!f.open(QIODevice::ReadOnly))
        fail(QString("cannot read %1").arg(settingsPath));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        fail(QString("%1: %2").arg(settingsPath, err.errorString()));
    const QJsonValue dict = doc.object().value("make_dict");
    if (!dict.isObject())
        fail(QString("%1 has no \"make_dict\" object").arg(settingsPath));

    QSet<QString> names{"Koadk"};
    const QJsonObject obj = dict.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QString name = it.value().toString();
        if (name.isEmpty() || name.contains('/') || name.contains('\\'))
            fail(QString("unusable logo name for make \"%1\"").arg(it.key()));
        names.insert(name);
    }
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_logos <settings.json> <output folder>\n");
        return 2;
    }
    const QStringList names = logoNames(args[1]);
    QDir outDir(args[2]);
    if (!outDir.mkpath("."))
        fail(QString("cannot create %1").arg(args[2]));

    if (!QFileInfo::exists(kBoldFont))
        fail(QString("missing font %1 (Debian package fonts-noto-cjk)").arg(kBoldFont));
    // Loaded at 1000 px, i.e. in design units; the layout scales the outlines.
    const QRawFont font(QString(kBoldFont), 1000.0, QFont::PreferNoHinting);
    if (!font.isValid())
        fail(QString("cannot load %1").arg(kBoldFont));

    const QMap<QString, Mark> marks = knownMarks();
    for (const QString& name : names) {
        const QImage img = toPalette(render(font, name, marks));
        const QString path = outDir.filePath(name + ".png");
        QImageWriter writer(path, "png");
        writer.setQuality(0);  // for PNG: strongest zlib compression
        if (!writer.write(img))
            fail(QString("cannot write %1: %2").arg(path, writer.errorString()));
        std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
    }
    return 0;
}
