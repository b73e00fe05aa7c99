#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Exiv2 0.27 hands out std::auto_ptr, deprecated in C++17 and later.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace Function {

// What a photo's XMP packet may hold at most: a JPEG segment's packet is
// below 64 KiB, and cameras and editors write a few KiB.
constexpr qsizetype kMaxXmpPacketBytes = qsizetype(1) << 20;

// The properties of an XMP packet, parsed by Exiv2's XMP toolkit; nothing
// when the packet is larger than kMaxXmpPacketBytes, declares a document
// type (where entities, external ones included, would be declared) or
// cannot be parsed. Safe to call from several threads: the toolkit is used
// by one at a time.
std::optional<Exiv2::XmpData> decode_xmp_packet(QByteArrayView packet);

// The properties written back as a packet; empty when they cannot be.
QByteArray encode_xmp_packet(const Exiv2::XmpData& xmp);

} // namespace Function
