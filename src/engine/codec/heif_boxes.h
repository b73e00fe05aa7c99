#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>

namespace Function {

// Reads `length` bytes at `offset` of a file; fewer (or none) at its end or
// on an error.
using ReadAt = std::function<QByteArray(int64_t offset, int64_t length)>;

// Whether the primary item of a HEIF file of `file_size` bytes carries a
// rotation ("irot") or mirror ("imir") property, from the container's
// "meta" box. Nothing when the boxes cannot be read; a caller then takes
// the container as ruling.
std::optional<bool> heif_primary_has_turn(const ReadAt& read, int64_t file_size);

} // namespace Function
