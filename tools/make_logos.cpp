// make_logos: writes the camera-maker wordmarks into Source/Logo.
//
//   make_logos <settings.json> <output folder>
//
// One transparent PNG per distinct value of "make_dict", plus the fallback
// "Koadk" (an aperture glyph, no maker name), and beside each the same
// drawing as an SVG of the same size, drawn where a logo is enlarged. Each wordmark is the maker's
// name set in Noto Sans CJK Bold, drawn as outlines (no hinting), in dark ink,
// with a short upright bar in one accent colour at its left. Output is
// byte-for-byte repeatable so regenerating does not churn git.
//
// Every picture is cut to its ink plus kMargin: the renderer centres the
// picture on the strip's centre line, so padding would only shrink and shift
// the visible wordmark.
//
// Every wordmark has the same cap height, kCap, and none is condensed, so at
// one photo size all makers' names come out alike in size and stroke weight;
// long names are simply wider. kCap is as large as the widest name allows:
// the renderer scales a logo by s = 0.58*W*H/21e6 after logo_size 99 %, and
// by 0.6*s in the split style, where the exposure line (~12.3 F, F =
// 0.0198*W) is centred between the logo's right edge and the canvas edge.
// On a 45 MP portrait (5504 x 8256, F = 108) that leaves room for a logo of
// about 1530 px with half an F of air; "OM System" and "Hasselblad" at
// kCap = 185 are ~1470 px. The default style there (second line ~25.6 F)
// takes logos up to ~1750 px. A larger cap would look better on 12 MP
// photos, where s is small, and crowd the exposure line on 45 MP ones.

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

// Cap height of every wordmark, in pixels of the picture.
constexpr double kCap = 185.0;
constexpr double kTracking = 0.02;  // extra letter spacing, in cap heights
constexpr double kBarWidth = 0.20;  // accent bar, in cap heights
constexpr double kBarGap = 0.25;
// Transparent rows and columns around the ink: room for antialiasing.
constexpr int kMargin = 2;
// Outer diameter of the fallback's aperture ring, in cap heights.
constexpr double kApertureSize = 1.25;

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
        {"Minolta", {"Minolta", QColor("#1f4e9c")}},
        {"HP", {"HP", QColor("#1b7bc4")}},
        {"Epson", {"Epson", QColor("#1f3f8f")}},
        {"Sanyo", {"Sanyo", QColor("#c0262d")}},
        {"Kyocera", {"Kyocera", QColor("#d24b2a")}},
        {"Polaroid", {"Polaroid", QColor("#e0a000")}},
        {"Agfa", {"Agfa", QColor("#c0262d")}},
        {"Nokia", {"Nokia", QColor("#1f4aa8")}},
        {"Microsoft", {"Microsoft", QColor("#2f8ad8")}},
        {"BlackBerry", {"BlackBerry", QColor("#5a5a5a")}},
        {"HTC", {"HTC", QColor("#5a9a2a")}},
        {"Realme", {"Realme", QColor("#e0b000")}},
        {"Meizu", {"Meizu", QColor("#2f8ad8")}},
        {"ZTE", {"ZTE", QColor("#1f6fd0")}},
        {"Lenovo", {"Lenovo", QColor("#e0242b")}},
        {"Asus", {"Asus", QColor("#1f4e9c")}},
        {"Sharp", {"Sharp", QColor("#c0262d")}},
        {"Nothing", {"Nothing", QColor("#c0262d")}},
        {"Insta360", {"Insta360", QColor("#e0a000")}},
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

// Bar and wordmark with the baseline at y = 0, in pixels of the picture:
// the bar spans the cap zone.
QPainterPath wordmarkPath(const QRawFont& font, const QString& text, QPainterPath& bar)
{
    const double capEm = font.capHeight();  // in font pixels at the loaded size
    const double k = kCap / capEm;
    const double barW = kBarWidth * kCap;

    QPainterPath word = textPath(font, text, kTracking * capEm);
    const QRectF ink = word.boundingRect();
    QTransform t;
    t.translate(barW + kBarGap * kCap - ink.left() * k, 0);
    t.scale(k, k);
    word = t.map(word);

    bar = QPainterPath();
    bar.addRoundedRect(QRectF(0, -kCap, barW, kCap), barW * 0.18, barW * 0.18);
    return word;
}

// Fallback: a six-blade aperture inside a ring, no maker name, centred on c.
struct Aperture {
    QPainterPath blades, ring, clip;
};

Aperture aperturePaths(QPointF c)
{
    const double r = kApertureSize * kCap / 2;  // outer radius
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
    return Aperture{stroker.createStroke(edges), ringPath, clip};
}

void drawAperture(QPainter& p, QPointF c)
{
    const Aperture a = aperturePaths(c);
    p.save();
    p.setClipPath(a.clip);
    p.fillPath(a.blades, kNeutral);
    p.restore();
    p.fillPath(a.ring, kNeutral);
}

// SVG path data of `path`, coordinates to a hundredth of a pixel.
QString svgPathData(const QPainterPath& path)
{
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            d += QStringLiteral("M%1 %2").arg(n(e.x), n(e.y));
        else if (e.isLineTo())
            d += QStringLiteral("L%1 %2").arg(n(e.x), n(e.y));
        else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(n(e.x), n(e.y), n(c2.x), n(c2.y), n(to.x), n(to.y));
            i += 2;
        }
    }
    return d;
}

QString svgFill(const QPainterPath& path, const QColor& colour)
{
    return QStringLiteral("<path fill=\"%1\" fill-rule=\"%2\" d=\"%3\"/>\n")
        .arg(colour.name(),
             path.fillRule() == Qt::OddEvenFill ? QStringLiteral("evenodd")
                                                : QStringLiteral("nonzero"),
             svgPathData(path));
}

// The same wordmark as a vector, with the picture's size: the renderer
// lays the picture out and draws this where a logo's box is larger than
// the picture's pixels. The aperture's blades need no clip here: their
// ends lie under the ring, which is filled over them.
QByteArray svgDocument(QSize size, const QString& body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\">\n%3</svg>\n")
        .arg(size.width())
        .arg(size.height())
        .arg(body)
        .toUtf8();
}

// A transparent picture just holding `ink` (in the drawing's coordinates)
// and kMargin around it; returns the offset to draw at.
QImage canvasFor(const QRectF& ink, QPointF& offset)
{
    const int left = int(std::floor(ink.left())), top = int(std::floor(ink.top()));
    const int right = int(std::ceil(ink.right())), bottom = int(std::ceil(ink.bottom()));
    offset = QPointF(kMargin - left, kMargin - top);
    QImage img(right - left + 2 * kMargin, bottom - top + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage render(const QRawFont& font, const QString& base, const QMap<QString, Mark>& marks,
              QByteArray& svg)
{
    QImage img;
    QPointF at;
    QString body;
    if (base == "Koadk") {
        const double r = kApertureSize * kCap / 2;
        img = canvasFor(QRectF(-r, -r, 2 * r, 2 * r), at);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        drawAperture(p, at);
        const Aperture a = aperturePaths(at);
        body = svgFill(a.blades, kNeutral) + svgFill(a.ring, kNeutral);
    } else {
        const Mark mark = marks.value(base, Mark{base, kNeutral});
        QPainterPath bar;
        const QPainterPath word = wordmarkPath(font, mark.text, bar);
        img = canvasFor(word.boundingRect().united(bar.boundingRect()), at);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.translate(at);
        p.fillPath(bar, mark.accent);
        p.fillPath(word, kInk);
        const QTransform to = QTransform::fromTranslate(at.x(), at.y());
        body = svgFill(to.map(bar), mark.accent) + svgFill(to.map(word), kInk);
    }
    svg = svgDocument(img.size(), body);
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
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
        QByteArray svg;
        const QImage img = toPalette(render(font, name, marks, svg));
        const QString vectorPath = outDir.filePath(name + ".svg");
        QFile vector(vectorPath);
        if (!vector.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            vector.write(svg) != svg.size())
            fail(QString("cannot write %1").arg(vectorPath));
        const QString path = outDir.filePath(name + ".png");
        QImageWriter writer(path, "png");
        writer.setQuality(0);  // for PNG: strongest zlib compression
        if (!writer.write(img))
            fail(QString("cannot write %1: %2").arg(path, writer.errorString()));
        std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
    }
    return 0;
}
