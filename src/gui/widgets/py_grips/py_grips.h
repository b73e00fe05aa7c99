#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

// An invisible resize handle on one edge or corner of a frameless window.
// Edges resize the window by their own arithmetic, corners carry a QSizeGrip.
class PyGrips : public QWidget {
    Q_OBJECT
public:
    // Builds and holds the grip's one frame, one operation per position.
    class Widgets {
    public:
        QFrame* top_left_grip = nullptr;
        QFrame* top_right_grip = nullptr;
        QFrame* bottom_left_grip = nullptr;
        QFrame* bottom_right_grip = nullptr;
        QFrame* top_grip = nullptr;
        QFrame* bottom_grip = nullptr;
        QFrame* left_grip = nullptr;
        QFrame* right_grip = nullptr;

        void top_left(QWidget* form);
        void top_right(QWidget* form);
        void bottom_left(QWidget* form);
        void bottom_right(QWidget* form);
        void top(QWidget* form);
        void bottom(QWidget* form);
        void left(QWidget* form);
        void right(QWidget* form);
    };

    // `position`: "top_left", "top_right", "bottom_left", "bottom_right",
    // "top", "bottom", "left" or "right".
    PyGrips(QWidget* parent, const QString& position, bool disable_color = false);

    // The grip's place in a window of the given size; top_left keeps its
    // construction place and is left alone. The window's resize handler
    // calls this on each of its grips.
    void place(const QSize& window_size);

    // The frame built for this grip's position.
    QFrame* frame() const { return frame_; }
    const QString& position() const { return position_; }

    QWidget* parent_window;  // the window this grip resizes
    Widgets wi;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resize_top(QMouseEvent* event);
    void resize_bottom(QMouseEvent* event);
    void resize_left(QMouseEvent* event);
    void resize_right(QMouseEvent* event);

    QString position_;
    QFrame* frame_ = nullptr;
};
