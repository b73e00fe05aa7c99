#include "gui/widgets/py_credits_bar/py_credits.h"

#include "gui/core/style_template.h"

namespace {

const char* const credits_style = R"(
#bg_frame {
    border-radius: {_radius}px;
    background-color: {_bg_two};
}
.QLabel {
    font: {_text_size}pt "{_font_family}";
    color: {_text_description_color};
    padding-left: {_padding}px;
    padding-right: {_padding}px;
}
)";

} // namespace

PyCredits::PyCredits(const QString& copyright, const QString& version, const QString& bg_two,
                     const QString& font_family, double text_size,
                     const QString& text_description_color, int radius, int padding)
    : _copyright(copyright), _version(version), _bg_two(bg_two), _font_family(font_family),
      _text_size(text_size), _text_description_color(text_description_color), _radius(radius),
      _padding(padding)
{
    setup_ui();
}

void PyCredits::setup_ui()
{
    widget_layout = new QHBoxLayout(this);
    widget_layout->setContentsMargins(0, 0, 0, 0);

    // Each {_name} placeholder in the template is replaced by the matching stored setting, with
    // numbers turned to text first.
    const QString style = fill_style_template(
        QString::fromUtf8(credits_style),
        {{QStringLiteral("_radius"), QString::number(_radius)},
         {QStringLiteral("_bg_two"), _bg_two},
         {QStringLiteral("_text_size"), QString::number(_text_size)},
         {QStringLiteral("_font_family"), _font_family},
         {QStringLiteral("_text_description_color"), _text_description_color},
         {QStringLiteral("_padding"), QString::number(_padding)}});

    bg_frame = new QFrame(this);
    // The name must match the #bg_frame selector, or the frame gets no background colour or
    // radius.
    bg_frame->setObjectName(QStringLiteral("bg_frame"));
    // Set on the frame so the rules reach the labels inside it; the .QLabel selector matches plain
    // QLabel widgets only.
    bg_frame->setStyleSheet(style);
    widget_layout->addWidget(bg_frame);

    bg_layout = new QHBoxLayout(bg_frame);
    bg_layout->setContentsMargins(0, 0, 0, 0);

    copyright_label = new QLabel(_copyright, bg_frame);
    copyright_label->setAlignment(Qt::AlignVCenter);
    separator = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    version_label = new QLabel(_version, bg_frame);
    version_label->setAlignment(Qt::AlignVCenter);

    bg_layout->addWidget(copyright_label);
    bg_layout->addItem(separator);
    bg_layout->addWidget(version_label);
}
