#pragma once

#include "gui/widgets/dark_palette.h"
#include "gui/widgets/py_window/window_shadow.h"

#include <optional>

#include "gui/qt_core.h"

// The rounded background frame of the window. It lays its children out in a
// row; with the custom title bar it casts a drop shadow into the window's
// transparent margin.
class PyWindow : public QFrame {
    Q_OBJECT

public:
    explicit PyWindow(QWidget* parent, int margin = 0, int spacing = 2,
                      const QString& bg_color = dark_palette::bg_one,
                      const QString& text_color = QStringLiteral("#fff"),
                      const QString& text_font = QStringLiteral("9pt 'Segoe UI'"),
                      int border_radius = 10, int border_size = 2,
                      const QString& border_color = dark_palette::bg_two,
                      bool enable_shadow = true);

    // Fills the template; an absent argument takes the construction value,
    // never one passed to an earlier call.
    void set_stylesheet(std::optional<QString> bg_color = std::nullopt,
                        std::optional<int> border_radius = std::nullopt,
                        std::optional<int> border_size = std::nullopt,
                        std::optional<QString> border_color = std::nullopt,
                        std::optional<QString> text_color = std::nullopt,
                        std::optional<QString> text_font = std::nullopt);

    QWidget* _parent;  // the Qt parent it was built with; a layout may move it
    int margin;
    int spacing;
    QString bg_color;
    QString text_color;
    QString text_font;
    int border_radius;
    int border_size;
    QString border_color;
    bool enable_shadow;

    // Named as the frame's row layout; hides QWidget::layout() on purpose.
    QHBoxLayout* layout = nullptr;
    WindowShadow* shadow = nullptr;
};
