// Draws the window icon (the framed-photo sign on a dark rounded square) at
// the usual icon sizes and packs them, as PNG images, into one ICO file.
// Built and run by make_icon.sh.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

static QImage draw_icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.scale(size / 32.0, size / 32.0);  // drawn on a 32-unit grid

    p.setBrush(QColor("#262b34"));
    p.drawRoundedRect(QRectF(0, 0, 32, 32), 7, 7);

    // The sign: a white border with its wide bottom strip, around a photo.
    p.setBrush(QColor("#f6f8fb"));
    p.drawRoundedRect(QRectF(6, 5, 20, 22), 2.2, 2.2);
    p.setBrush(QColor("#e3a857"));
    p.drawRect(QRectF(8.5, 7.5, 15, 11));
    QPainterPath hill;
    hill.moveTo(8.5, 18.5);
    hill.lineTo(13.5, 12.5);
    hill.lineTo(17, 15.8);
    hill.lineTo(19.5, 13.8);
    hill.lineTo(23.5, 18.5);
    hill.closeSubpath();
    p.setBrush(QColor("#262b34"));
    p.drawPath(hill);
    p.setBrush(QColor("#f6f8fb"));
    p.drawEllipse(QPointF(19.5, 10.5), 1.5, 1.5);
    if (size >= 32) {
        p.setBrush(QColor("#262b34"));
        p.drawEllipse(QPointF(10, 22.6), 1.5, 1.5);
        p.setBrush(QColor("#8f99ab"));
        p.drawRect(QRectF(12.8, 21.4, 10.7, 1.0));
        p.drawRect(QRectF(12.8, 23.3, 7.5, 1.0));
    }
    return img;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: make_icon OUTPUT.ico");
        return 2;
    }
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> pngs;
    for (int s : sizes) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        draw_icon(s).save(&buffer, "PNG");
        pngs << bytes;
    }

    QByteArray ico;
    auto put16 = [&](quint16 v) { v = qToLittleEndian(v); ico.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [&](quint32 v) { v = qToLittleEndian(v); ico.append(reinterpret_cast<const char*>(&v), 4); };
    const int count = int(std::size(sizes));
    put16(0);      // reserved
    put16(1);      // type: icon
    put16(count);
    quint32 offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const int s = sizes[i];
        ico.append(char(s == 256 ? 0 : s));  // 0 means 256
        ico.append(char(s == 256 ? 0 : s));
        ico.append(char(0));  // no palette
        ico.append(char(0));  // reserved
        put16(1);             // colour planes
        put16(32);            // bits per pixel
        put32(pngs[i].size());
        put32(offset);
        offset += pngs[i].size();
    }
    for (const QByteArray& png : pngs)
        ico.append(png);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
        qWarning("cannot write %s", argv[1]);
        return 1;
    }
    return 0;
}
