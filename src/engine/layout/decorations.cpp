/*
 * Holds logo images and text lines as marks placed in canvas coordinates, so the layout can ask
 * for their extent, shift them, and paint them onto any band of rows. A text mark's glyphs are
 * rasterised once into a mutable cache when first prepared or drawn.
 */
#include "engine/layout/decorations.h"

#include <QPainter>

namespace Function {

void Decorations::add_image(const QImage& image, QPoint at)
{
    if (!image.isNull())
        marks_.push_back({image, TextFont(), QString(), QColor(), at});
}

void Decorations::add_text(const TextFont& font, QPoint at, const QString& text, const QColor& colour)
{
    marks_.push_back({QImage(), font, text, colour, at});
}

QRect Decorations::bounds() const
{
    QRect all;
    for (const Mark& m : marks_)
        all |= m.image.isNull() ? m.font.ink_bounds(m.at, m.text) : QRect(m.at, m.image.size());
    return all;
}

QRect Decorations::ink() const
{
    QRect all;
    for (const Mark& m : marks_)
        all |= m.image.isNull() ? m.font.ink_box(m.at, m.text) : QRect(m.at, m.image.size());
    return all;
}

void Decorations::move_by(QPoint offset)
{
    for (Mark& m : marks_) {
        m.at += offset;
        // Rasterised glyphs are tied to their position, so moving a mark drops them to be made
        // again.
        m.glyphs.reset();
    }
}

void Decorations::prepare() const
{
    for (const Mark& m : marks_)
        if (m.image.isNull() && !m.glyphs)
            m.glyphs = m.font.rasterise(m.at, m.text, m.colour);
}

void Decorations::draw(QImage& target, QPoint origin) const
{
    prepare();
    const QRect area = target.rect().translated(origin);
    for (const Mark& m : marks_) {
        if (!m.image.isNull()) {
            // Images outside this band are skipped; text is clipped by TextFont::draw.
            if (area.intersects(QRect(m.at, m.image.size())))
                QPainter(&target).drawImage(m.at - origin, m.image);
            continue;
        }
        TextFont::draw(target, origin, *m.glyphs, m.colour);
    }
}

} // namespace Function
