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

namespace {

// The payload after `signature` of the first APP1 segment that starts with
// it, walking the marker segments up to the scan; empty when there is none.
QByteArray find_app1(QIODevice& in, const QString& path, const QByteArray& signature, const char* what)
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
        if (marker == 0xE1 && rest >= signature.size()) {
            const QByteArray head = in.read(signature.size());
            if (head.size() < signature.size())
                fail(path, QStringLiteral("the file ends inside a marker segment"));
            rest -= int(signature.size());
            if (head == signature) {
                const QByteArray payload = in.read(rest);
                if (payload.size() != rest)
                    fail(path,
                         QStringLiteral("the file ends inside its %1 segment").arg(QLatin1String(what)));
                return payload;
            }
        }
        if (in.isSequential() ? in.skip(rest) != rest : !in.seek(in.pos() + rest))
            return {};
    }
    fail(path, QStringLiteral("more than %1 marker segments before the image data").arg(kMaxSegments));
}

} // namespace

QByteArray read_exif_segment(QIODevice& in, const QString& path)
{
    return find_app1(in, path, QByteArray("Exif\0\0", 6), "EXIF");
}

QByteArray read_xmp_segment(QIODevice& in, const QString& path)
{
    return find_app1(in, path, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29), "XMP");
}

} // namespace Function
