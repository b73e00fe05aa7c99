#pragma once

#include "engine/layout/text_font.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace Function {

// What is drawn over the canvas besides the photo: the logo and the text
// lines, in canvas coordinates, drawn later onto whatever band of rows
// holds them.
class Decorations {
public:
    // `image` is drawn with its alpha channel as mask.
    void add_image(const QImage& image, QPoint at);
    void add_text(const TextFont& font, QPoint at, const QString& text, const QColor& colour);

    // Every pixel the marks may change; empty when there are none.
    QRect bounds() const;
    // Where the marks' ink is seen: the logo's box and the text's outlines.
    QRect ink() const;
    // Moves every mark; called before the first prepare() or draw().
    void move_by(QPoint offset);
    // Rasterises the text once, on the fonts' thread; draw() calls it, so
    // a caller only calls it to have that done earlier, or before draw()
    // runs on another thread.
    void prepare() const;
    // Draws onto `target` (Format_RGB32), whose top-left pixel is the
    // canvas pixel `origin`: the whole strip or any band of its rows gets
    // the same pixels. Once prepared, it touches no font: it may run on a
    // thread other than the fonts' (not two at once).
    void draw(QImage& target, QPoint origin) const;

private:
    struct Mark {
        QImage image;
        TextFont font;
        QString text;
        QColor colour;
        QPoint at;
        mutable std::optional<TextFont::Rasterised> glyphs;
    };
    std::vector<Mark> marks_;
};

} // namespace Function
