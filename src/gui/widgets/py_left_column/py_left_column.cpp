/*
 * Builds the left column panel: a fixed 47-pixel header holding a rounded background frame with
 * the icon, the title and a close button side by side, and below it an empty content frame that
 * takes the remaining height. The close button is a PyTitleButton styled from the panel's button
 * and icon colours and moved into its own 30-pixel frame. Its clicked and released signals go to
 * btn_clicked and btn_released, which re-emit them as the panel's own signals carrying btn_close.
 */
#include "gui/widgets/py_left_column/py_left_column.h"

PyLeftColumn::PyLeftColumn(QWidget* parent, QWidget* app_parent, const QString& text_title,
                           int text_title_size, const QString& text_title_color,
                           const QString& dark_one, const QString& bg_color,
                           const QString& btn_color, const QString& btn_color_hover,
                           const QString& btn_color_pressed, const QString& icon_path,
                           const QString& icon_color, const QString& icon_color_hover,
                           const QString& icon_color_pressed, const QString& context_color,
                           const QString& icon_close_path, int radius)
    : QWidget(parent)
    , _parent(parent)
    , _app_parent(app_parent)
    , _text_title(text_title)
    , _text_title_size(text_title_size)
    , _text_title_color(text_title_color)
    , _dark_one(dark_one)
    , _bg_color(bg_color)
    , _btn_color(btn_color)
    , _btn_color_hover(btn_color_hover)
    , _btn_color_pressed(btn_color_pressed)
    , _icon_path(icon_path)
    , _icon_color(icon_color)
    , _icon_color_hover(icon_color_hover)
    , _icon_color_pressed(icon_color_pressed)
    , _context_color(context_color)
    , _icon_close_path(icon_close_path)
    , _radius(radius)
{
    // Must come first: btn_close does not exist until setup_ui has built it.
    setup_ui();

    connect(btn_close, &QPushButton::clicked, this, &PyLeftColumn::btn_clicked);
    connect(btn_close, &QPushButton::released, this, &PyLeftColumn::btn_released);
}

void PyLeftColumn::btn_clicked()
{
    emit clicked(btn_close);
}

void PyLeftColumn::btn_released()
{
    emit released(btn_close);
}

void PyLeftColumn::setup_ui()
{
    base_layout = new QVBoxLayout(this);
    base_layout->setContentsMargins(0, 0, 0, 0);
    base_layout->setSpacing(0);

    title_frame = new QFrame();
    title_frame->setMaximumHeight(47);
    title_frame->setMinimumHeight(47);

    title_base_layout = new QVBoxLayout(title_frame);
    // Of the 47 pixels, 3 above and 3 below leave the background frame 41; its 5-pixel margins
    // then leave 31 for the 30-pixel icon and button frames.
    title_base_layout->setContentsMargins(5, 3, 5, 3);

    title_bg_frame = new QFrame();
    title_bg_frame->setObjectName("title_bg_frame");
    // The object-name selector keeps the background and radius on this frame alone instead of
    // passing them to the icon, title and button inside.
    title_bg_frame->setStyleSheet(QStringLiteral("#title_bg_frame {\n"
                                                 "    background-color: %1;\n"
                                                 "    border-radius: %2px;\n"
                                                 "}")
                                      .arg(_bg_color)
                                      .arg(_radius));

    title_bg_layout = new QHBoxLayout(title_bg_frame);
    title_bg_layout->setContentsMargins(5, 5, 5, 5);
    title_bg_layout->setSpacing(3);

    icon_frame = new QFrame();
    icon_frame->setFixedSize(30, 30);
    icon_frame->setStyleSheet("background: none;");
    icon_layout = new QVBoxLayout(icon_frame);
    icon_layout->setContentsMargins(0, 0, 0, 0);
    icon_layout->setSpacing(5);
    icon = new PyIcon(_icon_path, _icon_color);
    icon_layout->addWidget(icon, 0, Qt::AlignCenter);

    title_label = new QLabel(_text_title);
    title_label->setObjectName("title_label");
    title_label->setStyleSheet(QStringLiteral("#title_label {\n"
                                              "    font-size: %1pt;\n"
                                              "    color: %2;\n"
                                              "    padding-bottom: 2px;\n"
                                              "    background: none;\n"
                                              "}")
                                   .arg(_text_title_size)
                                   .arg(_text_title_color));

    btn_frame = new QFrame();
    btn_frame->setFixedSize(30, 30);
    btn_frame->setStyleSheet("background: none;");

    // Built with the panel's _parent and _app_parent at the 30-pixel size of btn_frame, then moved
    // into btn_frame below.
    btn_close = new PyTitleButton(_parent, _app_parent, "Hide", QString(), 30, 30, 6, _btn_color,
                                  _btn_color_hover, _btn_color_pressed, _icon_color,
                                  _icon_color_hover, _icon_color_pressed, _icon_color_pressed,
                                  _icon_close_path, _dark_one, _context_color, _text_title_color,
                                  false, PyTitleButton::ActiveLook::PressedBody);
    // btn_frame has no layout, so the button sits at its top-left corner; both being 30 pixels
    // square, it fills the frame.
    btn_close->setParent(btn_frame);
    btn_close->setObjectName("btn_close_left_column");

    // Left to right: icon, title, close button; the title label is the only one not held at a
    // fixed 30 pixels.
    title_bg_layout->addWidget(icon_frame);
    title_bg_layout->addWidget(title_label);
    title_bg_layout->addWidget(btn_frame);

    title_base_layout->addWidget(title_bg_frame);

    // Takes all height below the header, since the title frame cannot grow past 47 pixels.
    content_frame = new QFrame();
    content_frame->setStyleSheet("background: none");

    base_layout->addWidget(title_frame);
    base_layout->addWidget(content_frame);
}
