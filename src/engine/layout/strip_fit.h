#pragma once

#include <QRect>

namespace Function {

// Where the marks sit once the strip holds them all. The rules tie the
// strip's height to the photo's height and the marks' size to its width, so
// on wide photos (panoramas) or with a large font and a small strip they
// would run into the photo or off the canvas's bottom. The strip then grows
// rather than the marks shrinking: the text stays as large, relative to the
// photo's width, as on any other photo of that width.
struct StripFit {
    int canvas_height = 0;
    int shift = 0; // rows every mark moves down
};

// `strip_top` is the first row below the photo, `ink` the marks' ink where
// the rules put it. Marks with a blank row between them and the photo and
// the canvas's bottom stay where they are. Otherwise the block of marks is
// centred in the strip, grown where needed to leave `margin` blank rows
// above and below it.
StripFit fit_strip(int strip_top, int canvas_height, QRect ink, int margin);

} // namespace Function
