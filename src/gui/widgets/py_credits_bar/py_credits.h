#pragma once

#include "gui/qt_core.h"

// The credits bar at the bottom of the window: copyright text at the left end,
// version text at the right end, on a rounded background.
class PyCredits : public QWidget {
    Q_OBJECT

public:
    PyCredits(const QString& copyright, const QString& version, const QString& bg_two,
              const QString& font_family, double text_size, const QString& text_description_color,
              int radius = 8, int padding = 10);

    QString _copyright;
    QString _version;
    QString _bg_two;
    QString _font_family;
    double _text_size;
    QString _text_description_color;
    int _radius;
    int _padding;

    QHBoxLayout* widget_layout = nullptr;
    QFrame* bg_frame = nullptr;
    QHBoxLayout* bg_layout = nullptr;
    QLabel* copyright_label = nullptr;
    QSpacerItem* separator = nullptr;
    QLabel* version_label = nullptr;

private:
    void setup_ui();
};
