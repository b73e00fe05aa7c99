#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace Function {

// The picture size an HEVC decoder configuration ("hvcC" box content)
// declares in its sequence parameter set: the pixels the coded data holds,
// before any cropping. Nothing when the box holds no sequence parameter
// set that can be read that far.
std::optional<QSize> hevc_coded_size(const QByteArray& hvcc);

// The same from a sequence parameter set's NAL unit itself.
std::optional<QSize> hevc_sps_size(const QByteArray& nal);

// The same from the start of an item's coded data, NAL units each behind a
// four-byte length, when its parameter sets are carried there. Nothing when
// the first units cannot be read that far, or none is a sequence parameter set.
std::optional<QSize> hevc_stream_size(const QByteArray& data);

} // namespace Function
