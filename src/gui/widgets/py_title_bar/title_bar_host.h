#pragma once

#include <QPoint>

class QLayout;

// What the title bar needs from the main window beyond QWidget's window
// operations. The main window implements it; the bar finds it by casting
// its `parent`, so a bar over a plain widget still minimises, maximises and
// closes, only without drag memory or chrome changes.
class TitleBarHost {
public:
    virtual ~TitleBarHost() = default;

    // Global position of the last mouse press that reached the window.
    virtual QPoint drag_pos() const = 0;
    virtual void set_drag_pos(const QPoint& pos) = 0;

    // The central widget's layout, whose margins frame the rounded window.
    virtual QLayout* central_widget_layout() const = 0;
    // Restyles the background frame with this radius and border size, the
    // other style values staying at the frame's construction values.
    virtual void set_window_style(int border_radius, int border_size) = 0;
};
