#include "engine/text_font.h"

#include "engine/engine_error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

#include <sys/stat.h>

namespace Function {

namespace {

// The bytes of a font file, read again only when the file changed: a
// slider step or a batch renders with the same large face over and over,
// and the workers of a batch share one copy.
QByteArray font_bytes(const QString& path)
{
    struct Version {
        QString path;
        qint64 size = -1;
        qint64 mtime_ns = 0;
        quint64 inode = 0;
        bool operator==(const Version&) const = default;
    };
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    const Version now{path, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                      quint64(st.st_ino)};
    static std::mutex m;
    static Version cached_version;
    static QByteArray cached;
    {
        std::lock_guard<std::mutex> lock(m);
        if (cached_version == now)
            return cached;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    std::lock_guard<std::mutex> lock(m);
    cached_version = now;
    cached = bytes;
    return bytes;
}

} // namespace

TextFont TextFont::load(const QString& path, int pixel_size)
{
    if (!QFileInfo(path).isFile())
        throw EngineError(QStringLiteral("%1: font file not found").arg(path));
    TextFont f;
    // Load at a usable size; the requested one is applied below.
    f.font_ = QRawFont(font_bytes(path), std::max(pixel_size, 1), QFont::PreferNoHinting);
    if (!f.font_.isValid())
        throw EngineError(QStringLiteral("%1: cannot load the font").arg(path));
    f.size_ = pixel_size;
    return f;
}

TextFont TextFont::at_size(int pixel_size) const
{
    TextFont f = *this;
    f.font_.setPixelSize(std::max(pixel_size, 1));
    f.size_ = pixel_size;
    return f;
}

int TextFont::ascent() const
{
    // Whole pixels, rounded up as the rasteriser rounds line metrics.
    return int(std::ceil(font_.ascent() - 1e-9));
}

namespace {

struct Shaped {
    QList<quint32> glyphs;
    QList<QPointF> advances;
};

Shaped shape(const QRawFont& font, const QString& text)
{
    Shaped s;
    s.glyphs = font.glyphIndexesForString(text);
    s.advances = font.advancesForGlyphIndexes(s.glyphs, QRawFont::SeparateAdvances | QRawFont::KernedAdvances
                                                           | QRawFont::UseDesignMetrics);
    return s;
}

} // namespace

TextFont::Extent TextFont::measure(const QString& text) const
{
    Extent e;
    if (size_ <= 0 || text.isEmpty())
        return e;
    const Shaped s = shape(font_, text);
    double top = 0, bottom = 0;
    bool inked = false;
    for (qsizetype i = 0; i < s.glyphs.size(); ++i) {
        e.width += s.advances[i].x();
        const QRectF box = font_.boundingRect(s.glyphs[i]);
        if (!box.isEmpty()) {
            top = inked ? std::min(top, box.top()) : box.top();
            bottom = inked ? std::max(bottom, box.bottom()) : box.bottom();
            inked = true;
        }
    }
    if (inked) {
        e.height = ascent() + int(std::ceil(bottom - 1e-9));
        // Negative where a glyph rises above the ascent line.
        e.top = ascent() + int(std::floor(top + 1e-9));
    }
    return e;
}

QRect TextFont::ink_bounds(QPoint at, const QString& text) const
{
    if (size_ <= 0 || text.isEmpty())
        return QRect();
    const Shaped s = shape(font_, text);
    const int baseline = at.y() + ascent();
    QRect all;
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < s.glyphs.size(); ++i) {
        const QRectF box = font_.boundingRect(s.glyphs[i]);
        if (!box.isEmpty()) {
            const QRect r(QPoint(at.x() + int(std::floor(pen.x() + box.left())), baseline + int(std::floor(box.top()))),
                          QPoint(at.x() + int(std::ceil(pen.x() + box.right())),
                                 baseline + int(std::ceil(box.bottom()))));
            all |= r;
        }
        pen += s.advances[i];
    }
    // Coverage maps may reach a pixel or two past the outline's box.
    constexpr int kMargin = 4;
    return all.isNull() ? QRect() : all.adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

namespace {

// Blends one glyph's coverage map onto a 32-bit image in a flat colour.
void blend_coverage(QImage& dst, const QImage& coverage, QPoint at, QRgb colour)
{
    const QRect area = QRect(at, coverage.size()).intersected(dst.rect());
    const int cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* a = coverage.constScanLine(y - at.y()) + (area.left() - at.x());
        auto* px = reinterpret_cast<QRgb*>(dst.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const int k = a[x];
            if (k == 0)
                continue;
            const QRgb d = px[x];
            px[x] = qRgb(qRed(d) + (cr - qRed(d)) * k / 255, qGreen(d) + (cg - qGreen(d)) * k / 255,
                         qBlue(d) + (cb - qBlue(d)) * k / 255);
        }
    }
}

} // namespace

void TextFont::draw(QPainter& painter, QPoint at, const QString& text, const QColor& color) const
{
    if (size_ <= 0 || text.isEmpty())
        return;
    const Shaped s = shape(font_, text);
    auto* image = dynamic_cast<QImage*>(painter.device());
    const bool direct = image && image->format() == QImage::Format_RGB32;
    const int baseline = at.y() + ascent();
    // Glyphs without a plain coverage map (colour glyphs) go to the painter.
    QList<quint32> rest;
    QList<QPointF> rest_at;
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < s.glyphs.size(); ++i) {
        // Large glyphs take the painter's path filler, several times slower
        // than the font rasteriser's own coverage maps.
        const QImage cov = direct ? font_.alphaMapForGlyph(s.glyphs[i], QRawFont::PixelAntialiasing) : QImage();
        if (!cov.isNull() && cov.depth() == 8) {
            const QRectF box = font_.boundingRect(s.glyphs[i]);
            blend_coverage(*image, cov,
                           QPoint(at.x() + int(std::lround(pen.x() + box.x())), baseline + int(std::lround(box.y()))),
                           color.rgb());
        } else if (!direct || !cov.isNull()) {
            rest.append(s.glyphs[i]);
            rest_at.append(pen);
        }
        pen += s.advances[i];
    }
    if (rest.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(rest);
    run.setPositions(rest_at);
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(at.x(), baseline), run);
}

} // namespace Function
