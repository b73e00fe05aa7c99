#include "engine/metadata/exif_segment.h"

#include "engine/base/engine_error.h"

namespace Function {

namespace {

// Real files hold a few dozen segments before the scan.
constexpr int kMaxSegments = 65536;

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw EngineError(path + QStringLiteral(": ") + why);
}

bool get(QIODevice& in, uchar* c)
{
    char b;
    if (!in.getChar(&b))
        return false;
    *c = uchar(b);
    return true;
}

} // namespace

QByteArray read_exif_segment(QIODevice& in, const QString& path)
{
    uchar a = 0, b = 0;
    if (!get(in, &a) || !get(in, &b) || a != 0xFF || b != 0xD8)
        fail(path, QStringLiteral("not a JPEG file"));

    for (int n = 0; n < kMaxSegments; ++n) {
        // Cameras leave stray bytes and fill bytes between segments.
        uchar c = 0;
        do {
            if (!get(in, &c))
                return {};
        } while (c != 0xFF);
        do {
            if (!get(in, &c))
                return {};
        } while (c == 0xFF);
        const uchar marker = c;
        if (marker == 0xDA || marker == 0xD9) // the scan, or the end
            return {};
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length follows
        uchar hi = 0, lo = 0;
        if (!get(in, &hi) || !get(in, &lo))
            return {};
        const int length = hi << 8 | lo;
        if (length < 2)
            fail(path, QStringLiteral("not a JPEG file (a marker segment of length %1)").arg(length));
        int rest = length - 2;
        if (marker == 0xE1 && rest >= 6) {
            const QByteArray head = in.read(6);
            if (head.size() < 6)
                fail(path, QStringLiteral("the file ends inside a marker segment"));
            rest -= 6;
            if (head == QByteArray("Exif\0\0", 6)) {
                const QByteArray tiff = in.read(rest);
                if (tiff.size() != rest)
                    fail(path, QStringLiteral("the file ends inside its EXIF segment"));
                return tiff;
            }
        }
        if (in.isSequential() ? in.skip(rest) != rest : !in.seek(in.pos() + rest))
            return {};
    }
    fail(path, QStringLiteral("more than %1 marker segments before the image data").arg(kMaxSegments));
}

} // namespace Function
