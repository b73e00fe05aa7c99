#include "gui/widgets/py_window/window_shadow.h"

#include <QPaintEngine>
#include <QPainter>

WindowShadow::WindowShadow(QObject* parent) : QGraphicsDropShadowEffect(parent) {}

void WindowShadow::set_body(int corner, bool opaque)
{
    corner_ = qMax(0, corner);
    opaque_ = opaque;
}

void WindowShadow::draw(QPainter* painter)
{
    // The widget's repaint region reaches the effect as the engine's system
    // clip, in device pixels.
    const QPaintEngine* engine = painter->paintEngine();
    const QRegion repaint = engine ? engine->systemClip() : QRegion();
    const QRectF body = sourceBoundingRect(Qt::LogicalCoordinates).adjusted(corner_, corner_, -corner_, -corner_);
    if (!opaque_ || repaint.isEmpty() ||
        !painter->deviceTransform().mapRect(body).contains(QRectF(repaint.boundingRect()))) {
        QGraphicsDropShadowEffect::draw(painter);
        return;
    }
    // The frame drawn where the full effect draws it, without the shadow,
    // which the opaque body covers anyway.
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(QPointF(offset), pixmap, QRectF());
    painter->setWorldTransform(restore);
}
