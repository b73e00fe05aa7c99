#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace Function {

// A logo as the strip uses it: the size the layout rules take as its
// pixels, and its picture drawn into whatever box they give it.
//
// Three kinds: a picture held as read (the wordmarks beside the program,
// resized into the box; where the box is larger than the picture and an
// SVG of the same name lies beside it, that is drawn instead, so an
// enlarged wordmark stays sharp), a PNG of one's own (its bytes held,
// decoded at draw time no larger than the box needs) and an SVG of one's
// own (drawn at the box's size).
class StripLogo {
public:
    StripLogo() = default;

    bool isNull() const { return size_.isEmpty(); }
    // The logo's pixel size for the layout rules.
    QSize size() const { return size_; }
    // The file it was read from, for messages.
    const QString& path() const { return path_; }
    // The logo resized into `box`, Format_ARGB32_Premultiplied. Throws
    // EngineError naming the file when its pixels cannot be read.
    QImage drawn(QSize box) const;

    // A wordmark beside the program, from the picture of `path`: null, with
    // the cause in `error`, when it cannot be opened. An SVG of the same
    // base name beside it draws the boxes larger than the picture.
    static StripLogo shipped(const QString& path, QString* error);
    // A logo of one's own: a PNG or an SVG, laid out as tall as a wordmark
    // (own_logo_height) whatever its own size, its width following its
    // shape. Null, with the cause in `error`, when it cannot be read.
    static StripLogo own(const QString& path, QString* error);
    // Nothing drawn, in a place of `size`: the layout keeps its room.
    static StripLogo blank(QSize size);

private:
    QSize size_;
    QString path_;
    QImage pixels_; // shipped
    QByteArray svg_; // an own SVG, or a shipped picture's vector
    QByteArray png_; // an own PNG
    bool blank_ = false;
};

// The height a logo of one's own is laid out at, as if it had that many
// pixels: a wordmark's capitals and their margin.
inline constexpr int own_logo_height = 213;

} // namespace Function
