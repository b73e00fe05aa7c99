#pragma once

#include <QString>
#include <QWidget>

// Progress ring: a background circle, a value arc growing clockwise from
// 6 o'clock, and the value with its suffix in the middle.
class PyCircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit PyCircularProgress(int value = 0, int progress_width = 10,
                                bool is_rounded = true, int max_value = 100,
                                const QString& progress_color = QStringLiteral("#ff79c6"),
                                bool enable_text = true,
                                const QString& font_family = QStringLiteral("Segoe UI"),
                                int font_size = 12,
                                const QString& suffix = QStringLiteral("%"),
                                const QString& text_color = QStringLiteral("#ff79c6"),
                                bool enable_bg = true,
                                const QString& bg_color = QStringLiteral("#44475a"));

    // Stores the value and repaints at once, so progress shows even while
    // the caller keeps the UI thread busy.
    void set_value(int value);
    void add_shadow(bool enable);

    int value;
    int progress_width;
    bool progress_rounded_cap;
    int max_value;
    QString progress_color;
    bool enable_text;
    QString font_family;
    int font_size;
    QString suffix;
    QString text_color;
    bool enable_bg;
    QString bg_color;

protected:
    void paintEvent(QPaintEvent* event) override;
};
