#pragma once

#include <QString>

namespace Function {

// The render settings a fresh photo page starts with; the command line's
// defaults too.
namespace render_default {
inline constexpr int quality = 80;
inline constexpr int fontsize = 99;
inline constexpr int logo_size = 99;
inline constexpr int middle = 0;
inline constexpr int bottom_blank = 99;
inline constexpr int horizontal_blank = 99;
inline const QString fontcolor = QStringLiteral("#000000");
inline const QString style = QStringLiteral("默认");
} // namespace render_default

// The ranges of the photo page's controls; the command line refuses values
// outside them.
namespace render_range {
struct Range {
    int lo, hi;
};
inline constexpr Range quality{1, 100};
// The photo page offers the qualities worth choosing; lower ones show
// blocks, higher ones only grow the file.
inline constexpr Range page_quality{39, 94};
inline constexpr Range fontsize{49, 149};
inline constexpr Range logo_size{49, 149};
inline constexpr Range middle{-200, 200};
inline constexpr Range bottom_blank{69, 149};
inline constexpr Range horizontal_blank{69, 119};
inline constexpr Range ratio_term{1, 1000}; // each side of --ratio W:H
inline constexpr Range long_edge{16, 65500};
} // namespace render_range

// The live preview: a quick, light JPEG, only ever shown shrunk.
inline constexpr int kPreviewQuality = 50;
inline constexpr double kPreviewDpi = 10.0;

} // namespace Function
