#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Function {

// The lens an XMP packet names: its exifEX:LensModel, else the aux:Lens
// editors write from the maker notes they read, taken as lens_from_printed
// takes a printed lens tag. Nothing when the packet names none or cannot be
// read: damaged, declaring a document type (where entities would be
// declared), or larger than kMaxXmpPacketBytes.
std::optional<QString> xmp_lens(QByteArrayView packet);

} // namespace Function
