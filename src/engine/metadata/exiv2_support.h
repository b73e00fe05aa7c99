#pragma once

#include <QString>

namespace Function {

// Silences Exiv2's console warnings; its complaints reach callers as errors.
// Safe to call more than once.
void quiet_exiv2();

// Runs `fn`, turning any Exiv2 or standard exception into an EngineError
// whose text starts with `what` (typically naming the file).
template <typename Fn>
auto with_exiv2_errors(const QString& what, Fn&& fn) -> decltype(fn());

} // namespace Function

#include "engine/metadata/exiv2_support_impl.h"
