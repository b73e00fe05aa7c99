/*
 * Caps the window's minimum and startup sizes to its screen's available area; with no known area
 * the sizes apply as given.
 */
#include "gui/uis/windows/main_window/screen_fit.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

void fit_to_screen(QWidget* window, QSize startup, QSize minimum)
{
    const QScreen* screen = window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isEmpty()) {
        window->setMinimumSize(minimum);
        window->resize(startup);
        return;
    }
    window->setMinimumSize(minimum.boundedTo(area.size()));
    // Startup 1400x900 against an area of 1280x720 becomes 1280x720; a startup below the already
    // capped minimum is raised to it.
    const QSize size = startup.expandedTo(window->minimumSize()).boundedTo(area.size());
    window->resize(size);
    // Where it fits already, the window system places it.
    if (!area.contains(QRect(window->pos(), size)))
        window->move(area.x() + (area.width() - size.width()) / 2,
                     area.y() + (area.height() - size.height()) / 2);
}
