#pragma once

#include <QString>

// Style sheet template of the background frame, with "{name}" placeholders.
class Styles {
public:
    static const QString bg_style;
};
