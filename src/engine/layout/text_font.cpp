#include "engine/layout/text_font.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"

#include <QDateTime>
#include <QFile>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace Function {

namespace {

// The bytes of a font file, read again only when the file changed: a
// slider step or a batch renders with the same large face over and over,
// and the workers of a batch share one copy. Read, not mapped, so a font
// rewritten meanwhile cannot end the process with a signal. An error is
// the reason the file cannot be used, without its path.
QByteArray font_bytes(const QString& path, QString* error, bool* missing)
{
    struct Version {
        QString path;
        qint64 size = -1;
        qint64 mtime_ns = 0;
        quint64 inode = 0;
        bool operator==(const Version&) const = default;
    };
    std::unique_ptr<QFile> file;
    *error = open_regular_file(path, &file, missing);
    if (!error->isEmpty())
        return QByteArray();
    struct stat st {};
    if (::fstat(file->handle(), &st) != 0) {
        *error = QStringLiteral("cannot read the file");
        return QByteArray();
    }
    const Version now{path, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                      quint64(st.st_ino)};
    static std::mutex m;
    // One copy per version of each face: a render in the split style takes
    // two faces, one after the other.
    struct Held {
        Version version;
        QByteArray bytes;
    };
    static std::vector<Held> held;
    std::lock_guard<std::mutex> lock(m);
    for (const Held& e : held)
        if (e.version == now)
            return e.bytes;
    if (now.size > kMaxFontBytes) {
        *error = QStringLiteral("%1 bytes, more than a font file may hold (%2)")
                     .arg(now.size)
                     .arg(kMaxFontBytes);
        return QByteArray();
    }
    const QByteArray bytes = file->read(now.size + 1);
    if (file->error() != QFileDevice::NoError || bytes.size() != now.size) {
        *error = QStringLiteral("cannot read the file");
        return QByteArray();
    }
    // A face replaced since is dropped; the others stay for the next render.
    std::erase_if(held, [&](const Held& e) { return e.version.path == path; });
    held.push_back({now, bytes});
    return bytes;
}

} // namespace

TextFont TextFont::load(const QString& path, int pixel_size)
{
    QString problem;
    bool missing = false;
    const QByteArray bytes = font_bytes(path, &problem, &missing);
    if (missing)
        throw EngineError(QStringLiteral("%1: font file not found").arg(path));
    if (!problem.isEmpty())
        throw EngineError(QStringLiteral("%1: %2").arg(path, problem));
    TextFont f;
    // Load at a usable size; the requested one is applied below.
    f.font_ = QRawFont(bytes, std::max(pixel_size, 1), QFont::PreferNoHinting);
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
    // Coverage maps may reach a pixel or two past the outline's box.
    constexpr int kMargin = 4;
    const QRect box = ink_box(at, text);
    return box.isNull() ? QRect() : box.adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

QRect TextFont::ink_box(QPoint at, const QString& text) const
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
    return all;
}

namespace {

// Blends one glyph's coverage map onto a 32-bit image in a flat colour:
// each channel d becomes d + (c - d) * k / 255. Most of a glyph's box is
// empty or fully inked, and those pixels take no arithmetic.
void blend_coverage(QImage& dst, const QImage& coverage, QPoint at, QRgb colour)
{
    const QRect area = QRect(at, coverage.size()).intersected(dst.rect());
    const int cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    const QRgb full = qRgb(cr, cg, cb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* a = coverage.constScanLine(y - at.y()) + (area.left() - at.x());
        auto* px = reinterpret_cast<QRgb*>(dst.scanLine(y)) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            const int k = a[x];
            if (k == 0)
                continue;
            if (k == 255) {
                px[x] = full;
                continue;
            }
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
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (image && image->format() == QImage::Format_RGB32) {
        draw(*image, QPoint(0, 0), rasterise(at, text, color), color, &painter);
        return;
    }
    const Shaped s = shape(font_, text);
    QList<QPointF> positions;
    QPointF pen(0, 0);
    for (const QPointF& advance : s.advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(s.glyphs);
    run.setPositions(positions);
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(at.x(), at.y() + ascent()), run);
}

TextFont::Rasterised TextFont::rasterise(QPoint at, const QString& text, const QColor& layer_color) const
{
    Rasterised r;
    if (size_ <= 0 || text.isEmpty())
        return r;
    const Shaped s = shape(font_, text);
    const int baseline = at.y() + ascent();
    QList<quint32> rest;
    QList<QPointF> rest_at;
    QRectF rest_box;
    QPointF pen(0, 0);
    for (qsizetype i = 0; i < s.glyphs.size(); ++i) {
        // Large glyphs take the painter's path filler, several times slower
        // than the font rasteriser's own coverage maps.
        const QImage cov = font_.alphaMapForGlyph(s.glyphs[i], QRawFont::PixelAntialiasing);
        const QRectF box = font_.boundingRect(s.glyphs[i]);
        if (!cov.isNull() && cov.depth() == 8) {
            r.glyphs.push_back({cov, QPoint(at.x() + int(std::lround(pen.x() + box.x())), baseline + int(std::lround(box.y())))});
        } else if (!cov.isNull()) {
            rest.append(s.glyphs[i]);
            rest_at.append(pen);
            rest_box |= box.translated(pen);
        }
        pen += s.advances[i];
    }
    if (rest.isEmpty())
        return r;
    // Painted here, on the font's thread, with a margin for the rasteriser's
    // rounding.
    const QRect box = rest_box.toAlignedRect().adjusted(-2, -2, 2, 2);
    r.layer = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    r.layer.fill(Qt::transparent);
    r.layer_at = QPoint(at.x(), baseline) + box.topLeft();
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(rest);
    run.setPositions(rest_at);
    QPainter painter(&r.layer);
    painter.setPen(layer_color);
    painter.drawGlyphRun(QPointF(-box.topLeft()), run);
    return r;
}

void TextFont::draw(QImage& target, QPoint origin, const Rasterised& line, const QColor& color,
                    QPainter* painter)
{
    const QRect area = target.rect().translated(origin);
    for (const Rasterised::Glyph& g : line.glyphs)
        if (area.intersects(QRect(g.at, g.coverage.size())))
            blend_coverage(target, g.coverage, g.at - origin, color.rgb());
    if (line.layer.isNull() || !area.intersects(QRect(line.layer_at, line.layer.size())))
        return;
    std::optional<QPainter> own;
    if (!painter)
        painter = &own.emplace(&target);
    painter->drawImage(line.layer_at - origin, line.layer);
}

} // namespace Function
