#include "engine/metadata/xmp_gps.h"

#include "engine/metadata/exiv2_support.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <string>

namespace Function {

namespace {

const QByteArray kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
// The largest packet one APP1 segment holds after the signature.
constexpr qsizetype kMaxPacket = 65533 - 29;

// The packet rewritten without GPS properties; empty when it cannot be.
QByteArray strip_packet(const QByteArray& packet)
{
    quiet_exiv2();
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
            return {};
        for (auto it = xmp.begin(); it != xmp.end();) {
            if (it->groupName() == "exif" && it->tagName().rfind("GPS", 0) == 0)
                it = xmp.erase(it);
            else
                ++it;
        }
        std::string out;
        if (Exiv2::XmpParser::encode(out, xmp) != 0)
            return {};
        return QByteArray::fromStdString(out);
    } catch (...) {
        return {};
    }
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
