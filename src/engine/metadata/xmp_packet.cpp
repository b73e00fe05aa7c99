#include "engine/metadata/xmp_packet.h"

#include "engine/metadata/exiv2_support.h"

#include <mutex>
#include <string>

namespace Function {

namespace {

// The toolkit's start and its table of namespaces, which a packet naming a
// new one writes to, are shared by the whole process.
std::mutex& toolkit_mutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::optional<Exiv2::XmpData> decode_xmp_packet(QByteArrayView packet)
{
    if (packet.isEmpty() || packet.size() > kMaxXmpPacketBytes)
        return std::nullopt;
    if (packet.contains(QByteArrayView("<!DOCTYPE")) || packet.contains(QByteArrayView("<!ENTITY")))
        return std::nullopt;
    quiet_exiv2();
    try {
        const std::lock_guard<std::mutex> lock(toolkit_mutex());
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, std::string(packet.data(), size_t(packet.size()))) != 0)
            return std::nullopt;
        return xmp;
    } catch (...) {
        return std::nullopt;
    }
}

QByteArray encode_xmp_packet(const Exiv2::XmpData& xmp)
{
    quiet_exiv2();
    try {
        const std::lock_guard<std::mutex> lock(toolkit_mutex());
        std::string out;
        if (Exiv2::XmpParser::encode(out, xmp) != 0)
            return {};
        return QByteArray::fromStdString(out);
    } catch (...) {
        return {};
    }
}

} // namespace Function
