#pragma once

#include "engine/layout/border_layout.h"
#include "engine/layout/frame_style.h"
#include "engine/layout/strip_logo.h"
#include "engine/layout/strip_marks.h"
#include "engine/record/photo_record.h"
#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

namespace Function {

// What a framed photo looks like before any pixel of the photo is read:
// the layout at full size, with the lines placed (the strip grown where
// they need it), and the logo they were placed around.
struct FramePlan {
    BorderLayout lay;
    StripMarks placed;
    StripLogo logo; // add_strip_logo() draws it into lay's box
};

// The logo and lines chosen from `record` (through the make table
// `table`) as `style` composes them (`tidy`: the record is in its tidy
// form), the layout of `params` around them, and the lines placed with
// the fonts they are drawn in; `own_logo`, when given, is the person's
// logo file (choose_logo). Throws EngineError, naming `file_path`,
// for values whose canvas, text or logo could not be held or written.
FramePlan plan_frame(const DataRoot& data, const QHash<QString, QString>& table,
                     const PhotoRecord& record, const FrameStyle& style, const LayoutParams& params,
                     const QString& font_file, const QString& fontcolor, int middle, bool tidy,
                     const QString& file_path, const QString& own_logo = {});

// The layout's values for a photo of `photo` pixels framed as `look` says,
// in `style`.
LayoutParams layout_params(const FrameLook& look, QSize photo, const FrameStyle& style);

// Refuses a framed photo too large to hold or to write as JPEG.
void check_canvas_size(QSize canvas, const QString& file_path);

} // namespace Function
