#include "engine/layout/strip_logo.h"

#include "engine/base/bounded_file.h"
#include "engine/base/engine_error.h"
#include "engine/base/input_limits.h"
#include "engine/base/quiet_stderr.h"
#include "engine/codec/logo_png.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace Function {

namespace {

bool is_png(const QByteArray& bytes) { return bytes.startsWith("\x89PNG\r\n\x1a\n"); }

// An SVG is read as its text: Qt would inflate a compressed one whole, and a
// few hundred KB can inflate to gigabytes.
bool is_svg_text(const QByteArray& bytes)
{
    return !bytes.startsWith("\x1f\x8b") && bytes.contains("<svg");
}

// Qt's PNG reader scales the rows as they are inflated when asked for a
// smaller size: a picture far larger than its box never exists whole. An
// interlaced one comes in passes and is held whole, so only one that a
// logo may hold is read. Reads the header alone when `box` is empty.
QImage read_png(const QByteArray& bytes, QSize box, QSize* header, QString* error)
{
    const QuietStderr quiet; // libpng prints its complaint beside ours
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, "png");
    const QSize size = reader.size();
    if (size.isEmpty()) {
        *error = QStringLiteral("not a readable PNG: %1").arg(reader.errorString());
        return QImage();
    }
    // The interlace method, the last byte of the header chunk.
    const bool interlaced = bytes.size() > 28 && bytes[28] != 0;
    if (interlaced && qint64(size.width()) * size.height() > kMaxLogoPixels) {
        *error = QStringLiteral("an interlaced PNG of %1 x %2 pixels is too large")
                     .arg(size.width())
                     .arg(size.height());
        return QImage();
    }
    if (header)
        *header = size;
    if (box.isEmpty())
        return QImage();
    reader.setScaledSize(box);
    QImage img = reader.read();
    if (img.isNull())
        *error = reader.errorString();
    return img;
}

// Qt's SVG reader opens the files an <image> names: a logo could make it
// read a device or a huge picture. Only pictures held in the SVG itself
// (data: addresses) are taken.
QString outside_reference(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement() || xml.name() != QLatin1String("image"))
            continue;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            const QStringView value = a.value().trimmed();
            if (a.name() == QLatin1String("href") && !value.startsWith(QLatin1String("data:")))
                return value.toString();
        }
    }
    return QString();
}

// The size an SVG gives itself (its width and height, else its view box);
// invalid when it does not parse, gives none or refers to other files.
QSize svg_size(const QByteArray& bytes, QString* error)
{
    if (const QString other = outside_reference(bytes); !other.isEmpty()) {
        *error = QStringLiteral(
                     "the SVG draws another file (%1); only pictures held in it are drawn")
                     .arg(other);
        return QSize();
    }
    QSvgRenderer renderer;
    if (!renderer.load(bytes) || !renderer.isValid()) {
        *error = QStringLiteral("not a picture Qt's SVG reader understands");
        return QSize();
    }
    const QSize size = renderer.defaultSize();
    if (size.isEmpty()) {
        *error = QStringLiteral("the SVG gives itself no size");
        return QSize();
    }
    return size;
}

QImage render_svg(const QByteArray& bytes, QSize box)
{
    QImage out(box, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.fill(Qt::transparent);
    QSvgRenderer renderer(bytes);
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(box)));
    return out;
}

// A shape laid out own_logo_height high.
QSize own_size(QSize file)
{
    const double width = std::round(double(own_logo_height) * file.width() / file.height());
    return QSize(int(std::clamp(width, 1.0, double(kMaxLogoPixels))), own_logo_height);
}

} // namespace

StripLogo StripLogo::shipped(const QString& path, QString* error)
{
    StripLogo logo;
    logo.pixels_ = read_logo_image(path, error);
    if (logo.pixels_.isNull())
        return StripLogo();
    logo.size_ = logo.pixels_.size();
    logo.path_ = path;
    // The vector is only a sharper drawing of the same picture: one that
    // cannot be read leaves the picture alone.
    const QFileInfo info(path);
    const QString vector = info.dir().filePath(info.completeBaseName() + QStringLiteral(".svg"));
    if (QFileInfo::exists(vector)) {
        BoundedRead read = read_bounded_file(vector, kMaxLogoBytes, QStringLiteral("a logo file"));
        QString ignored;
        if (read.ok() && svg_size(read.bytes, &ignored).isValid())
            logo.svg_ = std::move(read.bytes);
    }
    return logo;
}

StripLogo StripLogo::own(const QString& path, QString* error)
{
    BoundedRead read = read_bounded_file(path, kMaxLogoBytes, QStringLiteral("a logo file"));
    if (!read.ok()) {
        *error = read.problem;
        return StripLogo();
    }
    StripLogo logo;
    logo.path_ = path;
    QSize file;
    if (is_png(read.bytes)) {
        read_png(read.bytes, QSize(), &file, error);
        logo.png_ = std::move(read.bytes);
    } else if (is_svg_text(read.bytes)) {
        file = svg_size(read.bytes, error);
        logo.svg_ = std::move(read.bytes);
    } else {
        *error = QStringLiteral("neither a PNG nor an SVG");
    }
    if (!file.isValid())
        return StripLogo();
    logo.size_ = own_size(file);
    return logo;
}

StripLogo StripLogo::blank(QSize size)
{
    StripLogo logo;
    logo.size_ = size;
    logo.blank_ = true;
    return logo;
}

QImage StripLogo::drawn(QSize box) const
{
    if (blank_) {
        QImage out(box, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        return out;
    }
    QImage out;
    if (!pixels_.isNull() &&
        (svg_.isEmpty() || (box.width() <= pixels_.width() && box.height() <= pixels_.height())))
        out = pixels_.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (!svg_.isEmpty())
        out = render_svg(svg_, box);
    else if (!png_.isEmpty()) {
        QString why;
        const QImage read = read_png(png_, box, nullptr, &why);
        if (read.isNull())
            throw EngineError(QStringLiteral("%1: cannot read the logo: %2").arg(path_, why));
        out = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (out.isNull() && !box.isEmpty())
        throw EngineError(QStringLiteral("%1: not enough memory to draw the logo at %2 x %3 pixels")
                              .arg(path_)
                              .arg(box.width())
                              .arg(box.height()));
    return out;
}

} // namespace Function
