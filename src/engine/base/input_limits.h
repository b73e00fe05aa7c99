#pragma once

#include <cstdint>

namespace Function {

// Ceilings on the small files beside the program. Each is far above any
// real file (settings.json and a theme are a few KiB, Config.ini one line)
// and refused before it is read, so a damaged or hostile file costs nothing.
constexpr int64_t kMaxSettingsBytes = int64_t(1) << 20; // settings.json, theme files
constexpr int64_t kMaxConfigBytes = int64_t(64) << 10;  // Config.ini

// A logo file and a font file: far above any real one (a CJK face is some
// 16 MiB), never read past.
constexpr int64_t kMaxLogoBytes = int64_t(64) << 20;
constexpr int64_t kMaxFontBytes = int64_t(128) << 20;

// A logo is drawn a few hundred pixels wide; one whose header claims more
// than this is refused before its pixels are inflated.
constexpr int64_t kMaxLogoPixels = int64_t(16) << 20;

} // namespace Function
