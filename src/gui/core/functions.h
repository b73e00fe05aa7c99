#pragma once

#include <QString>

// Absolute paths of the interface's resource files, under the working folder.
class Functions {
public:
    Functions() = delete;

    static QString set_svg_icon(const QString& icon_name);
    static QString set_svg_image(const QString& icon_name);
};
