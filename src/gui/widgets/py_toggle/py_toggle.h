#pragma once

#include <QCheckBox>
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QString>

// Animated on/off switch: a rounded track and a knob that slides to the
// side of the new state.
class PyToggle : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(qreal position READ position WRITE set_position)
public:
    explicit PyToggle(int width = 50,
                      const QString& bg_color = QStringLiteral("#777"),
                      const QString& circle_color = QStringLiteral("#DDD"),
                      const QString& active_color = QStringLiteral("#00BCFF"),
                      QEasingCurve::Type animation_curve = QEasingCurve::OutBounce);

    // The knob's left x in pixels.
    qreal position() const { return _position; }
    void set_position(qreal pos);

    // Restarts the knob's animation towards the side of `value`, a check state.
    void setup_animation(int value);

    QPropertyAnimation* animation;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _bg_color;
    QString _circle_color;
    QString _active_color;
    qreal _position = 3;
};
