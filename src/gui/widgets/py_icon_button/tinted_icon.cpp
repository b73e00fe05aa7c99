/*
 * Recolours a loaded image with a SourceIn fill, keeping alpha; an unreadable image is returned
 * null and unpainted.
 */
#include "gui/widgets/py_icon_button/tinted_icon.h"

#include <QPainter>

namespace py_kit {

QPixmap tinted_pixmap(const QString& path, const QColor& tint)
{
    QPixmap icon(path);
    if (icon.isNull())
        return icon;
    QPainter painter(&icon);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(icon.rect(), tint);
    painter.end();
    return icon;
}

} // namespace py_kit
