// Lays the application icon out as a hicolor theme tree: one PNG per usual
// size, taken from the frame of that size in icon.ico when it has one and
// scaled down from its largest frame otherwise.
//   make_hicolor ICON.ico OUT_DIR NAME
#include <QDir>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: make_hicolor ICON.ico OUT_DIR NAME\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    QList<QImage> frames;
    for (int i = 0; i < reader.imageCount() || i == 0; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage frame = reader.read();
        if (!frame.isNull())
            frames << frame.convertToFormat(QImage::Format_ARGB32);
    }
    if (frames.isEmpty()) {
        std::fprintf(stderr, "make_hicolor: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage largest = frames.first();
    for (const QImage& f : frames)
        if (f.width() > largest.width())
            largest = f;

    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage icon;
        for (const QImage& f : frames)
            if (f.width() == size && f.height() == size)
                icon = f;
        if (icon.isNull()) {
            if (largest.width() < size)
                continue; // never scaled up
            icon = largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(dir) || !icon.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "make_hicolor: cannot write into %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
