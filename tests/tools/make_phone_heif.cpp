// Writes a photo as a phone's HEIF would hold it: a grid of tiles with the
// photo's EXIF. For benchmarks and manual checks of the HEIF path.
//
//   make_phone_heif IN.jpg OUT.heic [TILE] [QUALITY]

#include "heif_tiled_photo.h"

#include "engine/codec/jpeg_codec.h"

#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_phone_heif IN.jpg OUT.heic [TILE] [QUALITY]\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
    const int tile = argc > 3 ? std::atoi(argv[3]) : 512;
    const int quality = argc > 4 ? std::atoi(argv[4]) : 50;
    try {
        Function::JpegReader reader(in);
        const QByteArray tiff = reader.exif();
        const QByteArray heif = qm_fixture::make_tiled_heif(reader.decode(), tile, tiff, quality);
        QFile f(out);
        if (!f.open(QIODevice::WriteOnly) || f.write(heif) != heif.size()) {
            std::fprintf(stderr, "%s: cannot write\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
