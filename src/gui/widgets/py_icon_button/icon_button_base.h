#pragma once

#include "gui/widgets/dark_palette.h"

#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QPainter;

// Default size and colours of every kind of icon button, kept in one place.
namespace icon_button_defaults {
inline constexpr int width = 30;
inline constexpr int height = 30;
inline constexpr int radius = 8;
inline constexpr const char* bg_color = dark_palette::bg_two;
inline constexpr const char* bg_color_hover = dark_palette::bg_three;
inline constexpr const char* bg_color_pressed = dark_palette::bg_one;
inline constexpr const char* icon_color = dark_palette::icon_color;
inline constexpr const char* icon_color_hover = dark_palette::icon_hover;
inline constexpr const char* icon_color_pressed = dark_palette::icon_pressed;
inline constexpr const char* icon_color_active = dark_palette::icon_active;
inline constexpr const char* dark_one = dark_palette::dark_one;
inline constexpr const char* context_color = dark_palette::context_color;
inline constexpr const char* text_foreground = dark_palette::text_foreground;
} // namespace icon_button_defaults

// What the three painted icon buttons (free-standing, title bar, left column)
// share: a rounded body in a state colour with an SVG icon tinted on top, a
// press-acting left mouse button, and a tooltip pill hosted by `app_parent`.
// The kinds differ in their active colours and tooltip placement.
class PyIconButtonBase : public QPushButton {
    Q_OBJECT

public:
    void set_active(bool is_active);
    bool is_active() const { return _is_active; }
    void set_icon(const QString& icon_path);

    // Widget whose coordinates place the tooltip, and the tooltip's host.
    QPointer<QWidget> _parent;
    QPointer<QWidget> _app_parent;
    QString tooltip_text;
    int top_margin = 40;

    QString icon_path;
    int radius = 8;
    bool _is_active = false;

    QColor bg_color;
    QColor bg_color_hover;
    QColor bg_color_pressed;
    QColor icon_color;
    QColor icon_color_hover;
    QColor icon_color_pressed;
    QColor icon_color_active;
    QColor context_color;

    // Current state colours, shown while the button is not active.
    QColor _set_bg_color;
    QColor _set_icon_color;

    // The tooltip pill. It belongs to `app_parent`, so it may outlive the
    // button; QPointer keeps that safe.
    QPointer<QLabel> tooltip;

    void change_style(QEvent::Type event);
    void icon_paint(QPainter& qp, const QString& image, const QRect& rect);
    virtual void move_tooltip() = 0;

protected:
    PyIconButtonBase(QWidget* parent, QWidget* app_parent, const QString& tooltip_text,
                     const QString& btn_id, int width, int height, int radius,
                     const QString& bg_color, const QString& bg_color_hover,
                     const QString& bg_color_pressed, const QString& icon_color,
                     const QString& icon_color_hover, const QString& icon_color_pressed,
                     const QString& icon_color_active, const QString& icon_path,
                     const QString& context_color, bool is_active);

    // Body and icon tint while the active flag is set.
    virtual QColor active_bg_color() const { return context_color; }
    virtual QColor active_icon_color() const { return icon_color_active; }

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // The point (0, 0) of this button in the coordinates of `_parent`.
    QPoint origin_in_parent() const;
};
