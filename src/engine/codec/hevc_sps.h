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

} // namespace Function
