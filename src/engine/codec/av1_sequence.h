#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

namespace Function {

// The largest picture an AV1 decoder configuration ("av1C" box content)
// declares in the sequence header among its configOBUs: the pixels the
// coded frames may hold. Nothing when it carries no sequence header that
// can be read that far.
std::optional<QSize> av1_coded_size(const QByteArray& av1c);

// The same from the first sequence header in a run of OBUs, as an item's
// coded data begins; the run may be cut short anywhere after the header.
std::optional<QSize> av1_obus_size(const QByteArray& obus);

// The same from a sequence header OBU's payload itself.
std::optional<QSize> av1_sequence_size(const QByteArray& payload);

} // namespace Function
