/*
 * Makes resize handles for a frameless window. The constructor builds one coloured frame for the
 * chosen position through Widgets and sizes this widget against the parent's current size. A
 * corner frame is then covered by a QSizeGrip, while an edge frame has its mouse moves filtered.
 * The window calls place on each resize, and this widget's own resizeEvent then fits its frame to
 * the new size. Dragging an edge sets the window's new geometry in resize_top, resize_bottom,
 * resize_left or resize_right.
 */
#include "gui/widgets/py_grips/py_grips.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QSizeGrip>

#include <algorithm>

namespace {

const char* const kCornerStyle = "background-color: #333; border: 2px solid #55FF00;";

QFrame* make_frame(QWidget* form, const char* name)
{
    auto* frame = new QFrame(form);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

// Corner frames are fixed at 15 by 15, the size of the corner grip widget and of the QSizeGrip
// laid on it.
QFrame* make_corner(QWidget* form, const char* name)
{
    QFrame* frame = make_frame(form, name);
    frame->setFixedSize(15, 15);
    frame->setStyleSheet(QString::fromLatin1(kCornerStyle));
    return frame;
}

} // namespace

void PyGrips::Widgets::top_left(QWidget* form)
{
    top_left_grip = make_corner(form, "top_left_grip");
}

void PyGrips::Widgets::top_right(QWidget* form)
{
    top_right_grip = make_corner(form, "top_right_grip");
}

void PyGrips::Widgets::bottom_left(QWidget* form)
{
    bottom_left_grip = make_corner(form, "bottom_left_grip");
}

void PyGrips::Widgets::bottom_right(QWidget* form)
{
    bottom_right_grip = make_corner(form, "bottom_right_grip");
}

void PyGrips::Widgets::top(QWidget* form)
{
    top_grip = make_frame(form, "top_grip");
    // A first geometry only; resizeEvent later sets the frame to the grip's width.
    top_grip->setGeometry(0, 0, 500, 10);
    top_grip->setCursor(Qt::SizeVerCursor);
    top_grip->setStyleSheet(QStringLiteral("background-color: rgb(85, 255, 255);"));
}

void PyGrips::Widgets::bottom(QWidget* form)
{
    bottom_grip = make_frame(form, "bottom_grip");
    bottom_grip->setGeometry(0, 0, 500, 10);
    bottom_grip->setCursor(Qt::SizeVerCursor);
    bottom_grip->setStyleSheet(QStringLiteral("background-color: rgb(85, 170, 0);"));
}

void PyGrips::Widgets::left(QWidget* form)
{
    left_grip = make_frame(form, "left");
    left_grip->setGeometry(0, 10, 10, 480);
    left_grip->setMinimumSize(10, 0);
    left_grip->setCursor(Qt::SizeHorCursor);
    left_grip->setStyleSheet(QStringLiteral("background-color: rgb(255, 121, 198);"));
}

void PyGrips::Widgets::right(QWidget* form)
{
    right_grip = make_frame(form, "right");
    right_grip->setGeometry(0, 0, 10, 500);
    right_grip->setMinimumSize(10, 0);
    right_grip->setCursor(Qt::SizeHorCursor);
    right_grip->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 127);"));
}

PyGrips::PyGrips(QWidget* parent, const QString& position, bool disable_color)
    : QWidget(parent), parent_window(parent), position_(position)
{
    const int W = parent->width();
    const int H = parent->height();

    // Builds the corner frame and places this widget 5 pixels in from the window corner; for a
    // right corner, W - 20 + 15 = W - 5. It then covers the frame with a same-sized QSizeGrip,
    // which resizes the window without any event filter.
    auto corner = [this](void (Widgets::*build)(QWidget*), QFrame* Widgets::*field, int x, int y) {
        (wi.*build)(this);
        frame_ = wi.*field;
        setGeometry(x, y, 15, 15);
        auto* grip = new QSizeGrip(frame_);
        grip->setFixedSize(frame_->size());
    };
    // Edge frames get no QSizeGrip; instead this widget filters their events and resizes the
    // window itself.
    auto edge = [this](void (Widgets::*build)(QWidget*), QFrame* Widgets::*field) {
        (wi.*build)(this);
        frame_ = wi.*field;
        frame_->installEventFilter(this);
    };

    if (position == QLatin1String("top_left")) {
        corner(&Widgets::top_left, &Widgets::top_left_grip, 5, 5);
    } else if (position == QLatin1String("top_right")) {
        corner(&Widgets::top_right, &Widgets::top_right_grip, W - 20, 5);
    } else if (position == QLatin1String("bottom_left")) {
        corner(&Widgets::bottom_left, &Widgets::bottom_left_grip, 5, H - 20);
    } else if (position == QLatin1String("bottom_right")) {
        corner(&Widgets::bottom_right, &Widgets::bottom_right_grip, W - 20, H - 20);
    } else if (position == QLatin1String("top")) {
        edge(&Widgets::top, &Widgets::top_grip);
        setGeometry(0, 5, W, 10);
        setMaximumHeight(10);
    } else if (position == QLatin1String("bottom")) {
        edge(&Widgets::bottom, &Widgets::bottom_grip);
        setGeometry(0, H - 10, W, 10);
        setMaximumHeight(10);
    } else if (position == QLatin1String("left")) {
        edge(&Widgets::left, &Widgets::left_grip);
        setGeometry(0, 10, 10, H);
        setMaximumWidth(10);
    } else if (position == QLatin1String("right")) {
        edge(&Widgets::right, &Widgets::right_grip);
        setGeometry(W - 10, 10, 10, H);
        setMaximumWidth(10);
    }

    // With an unknown position no frame is built, so frame_ stays null and this step is skipped.
    if (disable_color && frame_)
        frame_->setStyleSheet(QStringLiteral("background: transparent"));
}

void PyGrips::place(const QSize& window_size)
{
    const int W = window_size.width();
    const int H = window_size.height();
    // Edges sit 5 pixels in from the window border: a right grip in a window 800 wide goes to x =
    // 785 and spans 10 pixels, to 795.
    if (position_ == QLatin1String("left"))
        setGeometry(5, 10, 10, H);
    else if (position_ == QLatin1String("right"))
        setGeometry(W - 15, 10, 10, H);
    else if (position_ == QLatin1String("top"))
        setGeometry(5, 5, W - 10, 10);
    else if (position_ == QLatin1String("bottom"))
        setGeometry(5, H - 15, W - 10, 10);
    else if (position_ == QLatin1String("top_right"))
        setGeometry(W - 20, 5, 15, 15);
    else if (position_ == QLatin1String("bottom_left"))
        setGeometry(5, H - 20, 15, 15);
    else if (position_ == QLatin1String("bottom_right"))
        setGeometry(W - 20, H - 20, 15, 15);
}

void PyGrips::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!frame_)
        return;
    const int w = width();
    const int h = height();
    // Keeps the frame matched to the grip. Top and bottom frames take the full width, left and
    // right frames take the height less 20, and a corner frame is pinned to the grip's far corner.
    if (position_ == QLatin1String("top") || position_ == QLatin1String("bottom"))
        frame_->setGeometry(0, 0, w, 10);
    else if (position_ == QLatin1String("left") || position_ == QLatin1String("right"))
        frame_->setGeometry(0, 0, 10, h - 20);
    else if (position_ == QLatin1String("top_right"))
        frame_->setGeometry(w - 15, 0, 15, 15);
    else if (position_ == QLatin1String("bottom_left"))
        frame_->setGeometry(0, h - 15, 15, 15);
    else if (position_ == QLatin1String("bottom_right"))
        frame_->setGeometry(w - 15, h - 15, 15, 15);
}

bool PyGrips::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse moves on this grip's frame are handled. Without mouse tracking, Qt sends those
    // only while a button is held, so this acts during a drag.
    if (watched != frame_ || event->type() != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto* move = static_cast<QMouseEvent*>(event);
    if (position_ == QLatin1String("top"))
        resize_top(move);
    else if (position_ == QLatin1String("bottom"))
        resize_bottom(move);
    else if (position_ == QLatin1String("left"))
        resize_left(move);
    else if (position_ == QLatin1String("right"))
        resize_right(move);
    move->accept();
    return true;
}

// QRect's bottom() and right() are one less than top + height and
// left + width, so a top or left resize leaves the window one pixel
// larger than the computed size.
void PyGrips::resize_top(QMouseEvent* event)
{
    // position() is relative to the frame, so dragging above it gives a negative y. With height
    // 600 and y = -5 the new height is 605, and the top edge moves up while the bottom stays put.
    QRect geo = parent_window->geometry();
    const int height = std::max(parent_window->minimumHeight(),
                                parent_window->height() - static_cast<int>(event->position().y()));
    geo.setTop(geo.bottom() - height);
    parent_window->setGeometry(geo);
}

void PyGrips::resize_bottom(QMouseEvent* event)
{
    // Dragging down gives a positive y: height 600 and y = 12 give 612. The minimum height is the
    // floor.
    const int height = std::max(parent_window->minimumHeight(),
                                parent_window->height() + static_cast<int>(event->position().y()));
    parent_window->resize(parent_window->width(), height);
}

void PyGrips::resize_left(QMouseEvent* event)
{
    QRect geo = parent_window->geometry();
    // As for the top edge: dragging left gives a negative x, which widens the window while its
    // right edge stays fixed.
    const int width = std::max(parent_window->minimumWidth(),
                               parent_window->width() - static_cast<int>(event->position().x()));
    geo.setLeft(geo.right() - width);
    parent_window->setGeometry(geo);
}

void PyGrips::resize_right(QMouseEvent* event)
{
    // Grows the width by x and keeps the left edge, never going below the minimum width.
    const int width = std::max(parent_window->minimumWidth(),
                               parent_window->width() + static_cast<int>(event->position().x()));
    parent_window->resize(width, parent_window->height());
}
