#pragma once

#include <QList>
#include <QString>

#include "engine/record/photo_record.h"

// What the page tells a person when a render or a thumbnail fails, in the
// photographer's terms rather than the engine's. The engine's own text is
// kept for the console and as detail.
namespace photo_messages {

// The likely reason a render of `photo` with `font` and `record` failed,
// found by cheap checks made only once it has failed.
QString render_failure(const QString& photo, const QString& font,
                       const Function::PhotoRecord& record);

// Why `photo` of a batch failed to render into `output`, in batch terms:
// there is no field to mend, so a bad shooting time says how to mend it
// instead, and the engine's `error` tells a damaged photo from an output
// that cannot be written.
QString batch_failure(const QString& photo, const QString& output, const QString& font,
                      const Function::PhotoRecord& record, const QString& error);

// A photo a batch went past, and why, in batch terms (batch_failure).
struct NotFramed {
    QString photo;
    QString reason;
};

// What a batch that goes on past failures has to tell at its end.
struct BatchOutcome {
    int written = 0;
    QList<NotFramed> not_framed;
};

// The one message at the end of a batch that went on past photos it could
// not frame: how many were written, then each photo left out and why.
QString batch_not_framed(const BatchOutcome& outcome);

// Why a save of `photo` to `output` failed: a name of no output format, the
// photo itself, an output that cannot be written, or else as a render.
QString save_failure(const QString& photo, const QString& output, const QString& font,
                     const Function::PhotoRecord& record, const QString& error);

// Whether a failure line gives the font as its reason.
bool about_font(const QString& notice);

// A picked photo still being read.
QString loading_photo();

// A picked photo whose picture cannot be shown.
QString unreadable_photo();

// A file given to open that is missing or no photo.
QString cannot_open(const QString& path);

// A drop that holds anything but JPEG photos.
QString refused_drop();

// A message box text: the sentence, then the engine's detail on its own line.
QString with_detail(const QString& sentence, const char* detail);

} // namespace photo_messages
