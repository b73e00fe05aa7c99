#pragma once

#include "engine/base/output_format.h"
#include "engine/render/image_borde.h"
#include "engine/settings/frame_look.h"
#include "engine/settings/render_defaults.h"

#include <QString>
#include <QStringList>

#include <optional>

struct ArgsError {
    QString message;
};

// Defaults are the photo page's initial values.
struct RenderArgs {
    // The look's font is the data folder's fixed font unless given.
    Function::FrameLook look;
    bool font_given = false;
    QString record_json;
    int coders = 0; // threads coding the output; 0: one per usable core
    QString source, output;
};

struct BenchArgs {
    int repeat = 5;
    int quality = Function::render_default::quality;
    bool preview = false;
    int rotate = 0;
    int batch = 0; // photos in a batch benchmark; 0: a single render
    // A feed's sizes: the render timed with them, beside the plain one.
    QSize ratio{0, 0};
    int long_edge = 0;
    QString source;
};

// `make-photo`: a large test photo for the benchmarks.
struct MakePhotoArgs {
    int width = 6000;
    int height = 4000;
    int quality = 80;
    QString from; // a JPEG or HEIF whose pixels (scaled) and EXIF block are used
    bool grain = true; // the fine grain a sensor adds; without it, the pixels as scaled
    QString output;
};

// `batch`: the render options of a batch (no --rotate, no --record: each
// photo goes upright with its own record, as on the photo page).
struct BatchArgs {
    RenderArgs render;
    int jobs = 0;
    QString name_part = QStringLiteral("QuillMark-");
    bool stop_on_error = false;
    // What the outputs are written as (--format, by id or suffix).
    const Function::OutputFormat* format = &Function::default_output_format();
    QString out_dir;
    QStringList files;
};

RenderArgs parse_render_args(const QStringList& args);
BatchArgs parse_batch_args(const QStringList& args);
BenchArgs parse_bench_args(const QStringList& args);
MakePhotoArgs parse_make_photo_args(const QStringList& args);
