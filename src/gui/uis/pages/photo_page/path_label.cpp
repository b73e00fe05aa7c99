/*
 * Installs on a label an event filter that paints the label's text itself, elided in the middle to
 * the contents width, and keeps the tooltip equal to the full text.
 */
#include "gui/uis/pages/photo_page/path_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {

class PathElider : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events go on to the label untouched; returning true for Paint stops the label's
        // own painting of the full path.
        if (event->type() != QEvent::Paint)
            return false;
        auto* label = static_cast<QLabel*>(watched);
        const QString path = label->text();
        // Paint follows every change of the text, so the tooltip does too.
        if (label->toolTip() != path)
            label->setToolTip(path);
        const QRect room = label->contentsRect();
        const QString shown =
            label->fontMetrics().elidedText(path, Qt::ElideMiddle, room.width());
        QPainter painter(label);
        label->style()->drawItemText(
            &painter, room, QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
            label->palette(), label->isEnabled(), shown, label->foregroundRole());
        return true;
    }
};

} // namespace

void show_path_elided(QLabel* label)
{
    // The filter is a child of the label, so it is deleted with it.
    label->installEventFilter(new PathElider(label));
    // A minimum width of 1 lets the layout shrink the label below the path's width.
    label->setMinimumWidth(1);
}
