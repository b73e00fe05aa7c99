#pragma once

#include "engine/image_borde.h"

#include <QString>
#include <QStringList>

#include <optional>

struct ArgsError {
    QString message;
};

// Defaults are the photo page's initial values.
struct RenderArgs {
    QString style = QStringLiteral("默认");
    int quality = 80;
    QString font; // the data folder's fixed font unless given
    bool font_given = false;
    int fontsize = 99;
    QString fontcolor = QStringLiteral("#000000");
    int logo_size = 99;
    int middle = 0;
    int bottom_blank = 99;
    int horizontal_blank = 99;
    int rotate = 0;
    std::optional<double> dpi;
    QString record_json;
    QString source, output;
};

struct BenchArgs {
    int repeat = 5;
    int quality = 80;
    bool preview = false;
    QString source;
};

RenderArgs parse_render_args(const QStringList& args);
BenchArgs parse_bench_args(const QStringList& args);
