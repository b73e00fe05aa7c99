// The photo page's controls: creation, placement, the font choice and the
// quality label.

#include "gui/uis/pages/photo_page/photo_page.h"

#include "engine/last_config.h"
#include "engine/render_defaults.h"
#include "gui/core/json_themes.h"
#include "gui/uis/pages/photo_page/photo_choices.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/main_window.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"

const QString PhotoPage::kThumbnailFile = QStringLiteral("Source/Thumbnail/thumbnail.png");
const QString PhotoPage::kPreviewFile = QStringLiteral("Source/Thumbnail/preview.jpg");
const QString PhotoPage::kPreviewThumbnailFile =
    QStringLiteral("Source/Thumbnail/preview_thumbnail.png");

namespace {
const QString kFontCaption = QStringLiteral("选取字体");
const QString kFontFilter = QStringLiteral("字体文件(*.ttf *.otf)");
} // namespace

PhotoPage::PhotoPage(MainWindow* main_window)
    : QObject(main_window), window(main_window), dialogs(std::make_unique<StaticPhotoDialogs>())
{
    create_controls();

    Ui_MainPages* pages = window->ui->load_pages.get();
    pages->input_layout->addWidget(change_button);
    connect(change_button, &QPushButton::clicked, this, [this] { page_choose_btn(); });
}

PhotoPage::~PhotoPage()
{
    // Controls not placed yet, or taken out again (the progress ring), have
    // no parent to delete them.
    for (const QPointer<QWidget>& widget : std::as_const(owned_)) {
        if (widget && !widget->parent())
            delete widget.data();
    }
}

QLabel* PhotoPage::file_label() const
{
    return window->ui->load_pages->file_label;
}

QLabel* PhotoPage::page_label(const QString& text) const
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: 14pt"));
    return label;
}

PyPushButton* PhotoPage::page_button(const QString& text) const
{
    const Themes& t = *window->themes;
    return new PyPushButton(text, 8, t.color(QStringLiteral("text_foreground")),
                            t.color(QStringLiteral("dark_one")), t.color(QStringLiteral("dark_three")),
                            t.color(QStringLiteral("dark_four")));
}

PySlider* PhotoPage::page_slider() const
{
    const Themes& t = *window->themes;
    return new PySlider(8, 10, 5, t.color(QStringLiteral("dark_three")),
                        t.color(QStringLiteral("dark_four")), -3, 16, 8,
                        t.color(QStringLiteral("context_color")),
                        t.color(QStringLiteral("context_hover")),
                        t.color(QStringLiteral("context_pressed")));
}

Pycombobox* PhotoPage::page_combobox(const QStringList& items) const
{
    const Themes& t = *window->themes;
    auto* box = new Pycombobox(t.color(QStringLiteral("text_foreground")),
                               t.color(QStringLiteral("dark_one")),
                               t.color(QStringLiteral("icon_color")),
                               t.color(QStringLiteral("bg_one")));
    box->setMinimumWidth(100);
    box->addItems(items);
    box->setCurrentIndex(0);
    return box;
}

void PhotoPage::create_controls()
{
    config = Function::load_config(data_root);
    const Themes& t = *window->themes;

    change_button = page_button(QStringLiteral("选择文件"));
    change_button->setMinimumHeight(40);
    change_button->setMaximumWidth(80);

    font_label = page_label(QStringLiteral("字体设置"));
    fontbox = page_label(config.font_file());
    font_button = page_button(QStringLiteral("选择"));
    font_button->setMinimumWidth(80);
    font_button->setMaximumWidth(80);

    // Each set-up call clamps into the range the slider has at that moment
    // (a new slider's is 0..99), so the order of the calls decides what a
    // stored value becomes.
    fontsize_label = page_label(QStringLiteral("字体缩放"));
    fontsize_slider = page_slider();
    fontsize_slider->setMinimumWidth(100);
    fontsize_slider->setMinimum(49);
    fontsize_slider->setMaximum(149);
    fontsize_slider->setValue(config.fontsize());
    fontsize_label2 = page_label(QString::number(fontsize_slider->value() + 1));

    fontcolor_label = page_label(QStringLiteral("字体颜色"));
    fontcolor_box = page_combobox(photo_choices::colour_items());

    quality_label = page_label(QStringLiteral("输出质量"));
    quality_slider = page_slider();
    quality_slider->setMinimumWidth(100);
    quality_slider->setMaximumWidth(200);
    quality_slider->setValue(config.quality());
    quality_slider->setMinimum(39);
    quality_slider->setMaximum(94);
    quality_label2 = page_label(QString::number(quality_slider->value() + 1));

    name_label = page_label(QStringLiteral("保存方式"));
    name_box = page_combobox(photo_choices::name_items());

    namespace initial = Function::render_default;
    // value, minimum, maximum
    auto setup = [](PySlider* slider, int value, int minimum, int maximum) {
        slider->setValue(value);
        slider->setMinimum(minimum);
        slider->setMaximum(maximum);
    };

    logo_label = page_label(QStringLiteral("Logo大小"));
    logo_slider = page_slider();
    logo_slider->setMinimumWidth(100);
    logo_slider->setMaximumWidth(200);
    setup(logo_slider, initial::logo_size, 49, 149);
    logo_label2 = page_label(QString::number(logo_slider->value() + 1));

    middle_label = page_label(QStringLiteral("行间距大小"));
    middle_slider = page_slider();
    middle_slider->setMinimumWidth(100);
    middle_slider->setMaximumWidth(200);
    setup(middle_slider, initial::middle, -200, 200);
    middle_label2 = page_label(QString::number(middle_slider->value()));

    bottom_blank_label = page_label(QStringLiteral("底部边框"));
    bottom_blank_slider = page_slider();
    bottom_blank_slider->setMinimumWidth(100);
    setup(bottom_blank_slider, initial::bottom_blank, 69, 149);
    bottom_blank_label2 = page_label(QString::number(bottom_blank_slider->value() + 1));

    horizontal_blank_label = page_label(QStringLiteral("水平偏移"));
    horizontal_blank_slider = page_slider();
    horizontal_blank_slider->setMinimumWidth(100);
    setup(horizontal_blank_slider, initial::horizontal_blank, 69, 119);
    horizontal_blank_label2 = page_label(QString::number(horizontal_blank_slider->value() + 1));

    style_label = page_label(QStringLiteral("空白样式"));
    style_box = page_combobox({QStringLiteral("默认"), QStringLiteral("Mi徕卡")});

    file_progress = new PyCircularProgress(
        0, 10, true, 100, t.color(QStringLiteral("context_color")), true,
        QStringLiteral("Segoe UI"), 14, QStringLiteral("%"), t.color(QStringLiteral("text_title")),
        true, t.color(QStringLiteral("dark_four")));
    file_progress->setFixedSize(200, 200);

    pic_label = new QLabel();
    rotatecount = 0;

    for (QWidget* widget : std::initializer_list<QWidget*>{
             change_button, font_label, fontbox, font_button, fontsize_label, fontsize_label2,
             fontsize_slider, fontcolor_label, fontcolor_box, quality_label, quality_label2,
             quality_slider, name_label, name_box, logo_label, logo_label2, logo_slider,
             middle_label, middle_label2, middle_slider, bottom_blank_label, bottom_blank_label2,
             bottom_blank_slider, horizontal_blank_label, horizontal_blank_label2,
             horizontal_blank_slider, style_label, style_box, file_progress, pic_label.data()})
        owned_ << widget;
}

void PhotoPage::font_set()
{
    if (controls_placed_)
        return;
    controls_placed_ = true;

    Ui_MainPages* pages = window->ui->load_pages.get();
    auto s132 = [](QBoxLayout* layout, std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            layout->addWidget(widget, 132, Qt::AlignVCenter);
    };

    s132(pages->fontset_layout, {font_label});
    pages->fontset_layout->addWidget(fontbox);
    pages->fontset_layout->addWidget(font_button);
    s132(pages->fontset_layout_2, {fontsize_label, fontsize_slider, fontsize_label2});
    s132(pages->fontset_layout_3, {fontcolor_label});
    pages->fontset_layout_3->addWidget(fontcolor_box);
    s132(pages->quality_layout, {quality_label, quality_slider, quality_label2});
    s132(pages->name_layout, {name_label});
    pages->name_layout->addWidget(name_box);
    s132(pages->logosize_layout, {logo_label, logo_slider, logo_label2});
    s132(pages->middle_layout, {middle_label, middle_slider, middle_label2});
    s132(pages->bottom_blank_layout, {bottom_blank_label, bottom_blank_slider, bottom_blank_label2});
    s132(pages->horizontal_blank_layout,
         {horizontal_blank_label, horizontal_blank_slider, horizontal_blank_label2});
    s132(pages->style_layout, {style_label, style_box});

    font_button->setMinimumWidth(80);
    font_button->setMaximumWidth(80);
    for (PySlider* slider : {fontsize_slider, quality_slider, logo_slider, middle_slider,
                             bottom_blank_slider, horizontal_blank_slider})
        slider->setOrientation(Qt::Horizontal);

    connect(font_button, &QPushButton::clicked, this, [this] { font_choose(); });
}

void PhotoPage::choose_font()
{
    fontbox->setText(dialogs->open_file(nullptr, kFontCaption, config.font_path(), kFontFilter));
}

void PhotoPage::font_choose()
{
    guarded([this] { choose_font(); });
}

bool PhotoPage::ask_font_if_missing()
{
    if (fontbox->text() != Function::kNoFontChosen)
        return false;
    dialogs->warning(window, QStringLiteral("提示"), QStringLiteral("请选择字体"));
    choose_font();
    return true;
}

void PhotoPage::quality_show()
{
    quality_label2->setText(QString::number(quality_slider->value() + 1));
}

BatchSnapshot PhotoPage::read_controls(const QStringList& file_list) const
{
    BatchSnapshot s;
    s.file_list = file_list;
    s.quality = quality_slider->value();
    s.font = fontbox->text();
    s.fontsize = fontsize_slider->value();
    s.fontcolor = photo_choices::font_colour(fontcolor_box->currentText());
    s.middle = middle_slider->value();
    s.logo_size = logo_slider->value();
    s.bottom_blank = bottom_blank_slider->value();
    s.name = photo_choices::name_part(name_box->currentText(), file_label()->text());
    s.horizontal_blank = horizontal_blank_slider->value();
    s.style = style_box->currentText();
    return s;
}

void PhotoPage::guarded(const std::function<void()>& step) const
{
    try {
        step();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::fflush(stderr);
    }
}

void PhotoPage::clear_widget(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (widget == file_progress) {
                // The ring belongs to the page: only taken out.
                widget->setParent(nullptr);
            } else {
                // Gone for the page at once, whenever the toolkit deletes it.
                for (QPointer<PyPushButton>* button :
                     {&reset_button, &rotate_button, &preview_button, &save_button, &batch_save_button_}) {
                    if (widget == button->data())
                        *button = nullptr;
                }
                if (widget == pic_label)
                    pic_label = nullptr;
                widget->hide();
                widget->deleteLater();
            }
        }
        delete item;
    }
}
