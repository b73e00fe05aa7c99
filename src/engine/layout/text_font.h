#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRawFont>
#include <QString>

#include <vector>

class QPainter;

namespace Function {

// A TrueType/OpenType font at a pixel size, measured and drawn the way the
// border layout expects: a line drawn at (x, y) has its left edge at x and
// its ascent line at y; its height runs from there to its lowest inked pixel.
class TextFont {
public:
    // Throws EngineError when the file cannot be loaded as a font. A pixel
    // size of 0 or less gives a font that measures and draws nothing.
    static TextFont load(const QString& path, int pixel_size);
    // The same face at another pixel size, without reading the file again.
    TextFont at_size(int pixel_size) const;

    struct Extent {
        double width = 0; // advance width of the whole text
        int height = 0;   // ascent line to lowest inked pixel
        int top = 0;      // ascent line to highest inked pixel
    };
    Extent measure(const QString& text) const;
    void draw(QPainter& painter, QPoint at, const QString& text, const QColor& color) const;

    // A line rasterised once, to be drawn onto several pieces of a picture
    // (bands of rows) with the pixels draw() gives on the whole. It holds
    // pixels only, no font: Qt binds a font to the thread that made it, and
    // the line may be drawn on another.
    struct Rasterised {
        struct Glyph {
            QImage coverage; // 8-bit
            QPoint at;
        };
        std::vector<Glyph> glyphs;
        // Glyphs without a plain coverage map (colour glyphs), painted once
        // onto a transparent layer (ARGB32_Premultiplied) at `layer_at`.
        QImage layer;
        QPoint layer_at;
    };
    // `layer_color` paints the glyphs of the layer; the others take the
    // colour given to draw().
    Rasterised rasterise(QPoint at, const QString& text, const QColor& layer_color) const;
    // Draws onto `target` (Format_RGB32), whose top-left pixel is the
    // picture's pixel `origin`; `painter`, when given, is the one already
    // open on `target`. Any thread may call it.
    static void draw(QImage& target, QPoint origin, const Rasterised& line, const QColor& color,
                     QPainter* painter = nullptr);
    // The rows and columns that draw() at `at` may change, with a margin for
    // the rasteriser's rounding; empty when nothing is drawn.
    QRect ink_bounds(QPoint at, const QString& text) const;
    // The glyphs' outlines drawn at `at`, to whole pixels: where the line's
    // ink is seen. Empty when nothing is drawn.
    QRect ink_box(QPoint at, const QString& text) const;

    int pixel_size() const { return size_; }
    int ascent() const;

private:
    QRawFont font_;
    int size_ = 0;
};

} // namespace Function
