#include "engine/metadata/xmp_gps.h"

#include "engine/metadata/xmp_packet.h"

#include <optional>

namespace Function {

namespace {

const QByteArray kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
// The largest packet one APP1 segment holds after the signature.
constexpr qsizetype kMaxPacket = 65533 - 29;

// The packet rewritten without GPS properties; empty when it cannot be.
QByteArray strip_packet(const QByteArray& packet)
{
    std::optional<Exiv2::XmpData> xmp = decode_xmp_packet(packet);
    if (!xmp)
        return {};
    for (auto it = xmp->begin(); it != xmp->end();) {
        if (it->groupName() == "exif" && it->tagName().rfind("GPS", 0) == 0)
            it = xmp->erase(it);
        else
            ++it;
    }
    return encode_xmp_packet(*xmp);
}

} // namespace

QList<JpegSegment> without_xmp_gps(const QList<JpegSegment>& segments)
{
    QList<JpegSegment> out;
    for (const JpegSegment& s : segments) {
        if (s.marker != 0xE1 || !s.data.startsWith(kXmpSignature) || !s.data.contains("GPS")) {
            out << s;
            continue;
        }
        const QByteArray packet = strip_packet(s.data.mid(kXmpSignature.size()));
        if (!packet.isEmpty() && packet.size() <= kMaxPacket)
            out << JpegSegment{s.marker, kXmpSignature + packet};
    }
    return out;
}

} // namespace Function
