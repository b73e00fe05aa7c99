// The photo page's controls: creation, placement, the font choice and the
// quality label.

#include "gui/uis/pages/photo_page/photo_page.h"

#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "engine/base/quiet_stderr.h"
#include "engine/layout/frame_style.h"
#include "engine/settings/last_config.h"
#include "engine/settings/render_defaults.h"
#include "engine/settings/setting_switches.h"
#include "gui/core/json_themes.h"
#include "gui/uis/pages/photo_page/page_console.h"
#include "gui/uis/pages/photo_page/path_label.h"
#include "gui/uis/pages/photo_page/photo_choices.h"
#include "gui/uis/pages/photo_page/photo_files.h"
#include "gui/uis/pages/photo_page/photo_folders.h"
#include "gui/uis/pages/photo_page/photo_messages.h"
#include "gui/uis/pages/photo_page/work/page_work.h"
#include "gui/uis/pages/ui_main_pages.h"
#include "gui/uis/windows/main_window/main_window.h"
#include "gui/widgets/py_busy_overlay/py_busy_overlay.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"
#include "gui/widgets/py_toggle/py_toggle.h"

const QString PhotoPage::kThumbnailFile = QStringLiteral("Source/Thumbnail/thumbnail.png");
const QString PhotoPage::kPreviewFile = QStringLiteral("Source/Thumbnail/preview.jpg");
const QString PhotoPage::kPreviewThumbnailFile =
    QStringLiteral("Source/Thumbnail/preview_thumbnail.png");

namespace {
const QString kFontCaption = QStringLiteral("选取字体");
const QString kFontFilter = QStringLiteral("字体文件(*.ttf *.otf)");
// Between a slider's handle at its end and the value beside it.
constexpr int kValueGap = 8;
// Under the picture area, above the first row of controls.
const QRect kNoticeArea(540, 501, 701, 29);
// How long the note about a refused drop stays.
constexpr int kNoteTime = 6000;

// The files a drag carries: its addresses, or a text of file addresses
// alone, as some applications offer them.
QList<QUrl> dragged_files(const QMimeData* data)
{
    if (data->hasUrls())
        return data->urls();
    QList<QUrl> urls;
    for (const QString& line : data->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QUrl url(line.trimmed());
        if (!url.isLocalFile())
            return {};
        urls << url;
    }
    return urls;
}
} // namespace

PhotoPage::PhotoPage(MainWindow* main_window)
    : QObject(main_window), window(main_window),
      dialogs(std::make_unique<ThemedPhotoDialogs>(*main_window->themes))
{
    // Taken before anything is decoded: a HEIF decode quiets file
    // descriptor 2, and the page's failure lines must still be seen.
    Function::own_stderr();
    create_controls();

    Ui_MainPages* pages = window->ui->load_pages.get();
    const Themes& t = *window->themes;
    busy_overlay_ = new PyBusyOverlay(pages->verticalLayoutWidget_3, QColor(0, 0, 0, 110),
                                      QColor(t.color(QStringLiteral("context_color"))));
    work = new PageWork(this);
    // A batch shows its ring instead.
    connect(work, &PageWork::busy_changed, this,
            [this](bool busy) { busy_overlay_->set_busy(busy && !batch_running_); });

    place(pages->input_layout, change_button);
    connect(change_button, &QPushButton::clicked, this, [this] { page_choose_btn(); });
    // The current photo's facts are read again in the chosen form: its
    // fields show at once what the frame will print, and the frame follows
    // at once, as for every other control.
    connect(tidy_toggle, &QCheckBox::toggled, this, [this] {
        if (directory.size() != 1)
            return;
        guarded([this] { show(); });
        if (controls_connected_)
            page_preview_btn();
    });

    show_path_elided(pages->file_label);
    show_path_elided(fontbox);

    // Photos dropped on the home page open on this page as well.
    for (QWidget* target : {pages->page_4, pages->page_1}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

PhotoPage::~PhotoPage()
{
    // A running batch ends soon, keeping the outputs in place.
    batch_cancel->store(true);
    delete work;
}

bool PhotoPage::idle() const { return work->running() == 0 && !preview_pending_ && !queued_save_; }

void PhotoPage::set_work_controls_enabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             change_button, font_button, fontsize_slider, logo_slider, middle_slider,
             bottom_blank_slider, horizontal_blank_slider, fontcolor_box, style_box, tidy_toggle})
        control->setEnabled(enabled);
    if (save_button)
        save_button->setEnabled(enabled);
    window->ui->load_pages->page_4->setAcceptDrops(enabled);
    window->ui->load_pages->page_1->setAcceptDrops(enabled);
}

void PhotoPage::place(QBoxLayout* slot, QWidget* widget, int stretch,
                      Qt::Alignment alignment) const
{
    slot->addWidget(widget, stretch, alignment);
    widget->show();
}

void PhotoPage::stow(QWidget* widget) const
{
    // Back to the page, which owns it, out of sight until placed again.
    widget->hide();
    widget->setParent(window->ui->load_pages->page_4);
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
    config = photo_folders::with_start_folders(Function::load_config(data_root), QDir::currentPath());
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
    style_box = page_combobox(Function::style_names());

    tidy_label = page_label(QStringLiteral("规整参数"));
    tidy_toggle = new PyToggle(50, t.color(QStringLiteral("dark_two")),
                               t.color(QStringLiteral("icon_color")),
                               t.color(QStringLiteral("context_color")));
    tidy_toggle->setChecked(Function::read_tidy_values(data_root.settings()));
    tidy_toggle->setToolTip(QStringLiteral("焦距、曝光补偿等按相机的写法显示，缺少的参数不印出"));

    file_progress = new PyCircularProgress(
        0, 10, true, 100, t.color(QStringLiteral("context_color")), true,
        QStringLiteral("Segoe UI"), 14, QStringLiteral("%"), t.color(QStringLiteral("text_title")),
        true, t.color(QStringLiteral("dark_four")));
    file_progress->setFixedSize(200, 200);

    pic_label = new QLabel();
    rotatecount = 0;

    // The page owns its controls from the start; each stays hidden until
    // it is placed.
    for (QWidget* widget : std::initializer_list<QWidget*>{change_button,
                                                           font_label,
                                                           fontbox,
                                                           font_button,
                                                           fontsize_label,
                                                           fontsize_label2,
                                                           fontsize_slider,
                                                           fontcolor_label,
                                                           fontcolor_box,
                                                           quality_label,
                                                           quality_label2,
                                                           quality_slider,
                                                           name_label,
                                                           name_box,
                                                           logo_label,
                                                           logo_label2,
                                                           logo_slider,
                                                           middle_label,
                                                           middle_label2,
                                                           middle_slider,
                                                           bottom_blank_label,
                                                           bottom_blank_label2,
                                                           bottom_blank_slider,
                                                           horizontal_blank_label,
                                                           horizontal_blank_label2,
                                                           horizontal_blank_slider,
                                                           style_label,
                                                           style_box,
                                                           tidy_label,
                                                           tidy_toggle,
                                                           file_progress,
                                                           pic_label.data()})
        stow(widget);

    // The value labels keep the room of their widest value, a little apart
    // from the slider's handle.
    const QList<QPair<QLabel*, QString>> widest{
        {fontsize_label2, QStringLiteral("150")},   {quality_label2, QStringLiteral("95")},
        {logo_label2, QStringLiteral("150")},       {middle_label2, QStringLiteral("-200")},
        {bottom_blank_label2, QStringLiteral("150")}, {horizontal_blank_label2, QStringLiteral("120")}};
    for (const auto& [label, text] : widest) {
        label->ensurePolished();
        label->setContentsMargins(kValueGap, 0, 0, 0);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + kValueGap + 2);
    }

    notice_label = new QLabel(window->ui->load_pages->page_4);
    notice_label->setObjectName(QStringLiteral("notice_label"));
    notice_label->setStyleSheet(
        QStringLiteral("font-size: 12pt; color: %1").arg(t.color(QStringLiteral("pink"))));
    notice_label->setAlignment(Qt::AlignCenter);
    notice_label->setGeometry(kNoticeArea);
    notice_label->hide();
}

void PhotoPage::font_set()
{
    if (controls_placed_)
        return;
    controls_placed_ = true;

    Ui_MainPages* pages = window->ui->load_pages.get();
    auto s132 = [this](QBoxLayout* layout, std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            place(layout, widget, 132, Qt::AlignVCenter);
    };

    s132(pages->fontset_layout, {font_label});
    place(pages->fontset_layout, fontbox);
    place(pages->fontset_layout, font_button);
    s132(pages->fontset_layout_2, {fontsize_label, fontsize_slider, fontsize_label2});
    s132(pages->fontset_layout_3, {fontcolor_label});
    place(pages->fontset_layout_3, fontcolor_box);
    s132(pages->quality_layout, {quality_label, quality_slider, quality_label2});
    s132(pages->name_layout, {name_label});
    place(pages->name_layout, name_box);
    s132(pages->logosize_layout, {logo_label, logo_slider, logo_label2});
    s132(pages->middle_layout, {middle_label, middle_slider, middle_label2});
    s132(pages->bottom_blank_layout, {bottom_blank_label, bottom_blank_slider, bottom_blank_label2});
    s132(pages->horizontal_blank_layout,
         {horizontal_blank_label, horizontal_blank_slider, horizontal_blank_label2});
    s132(pages->style_layout, {style_label, style_box});
    s132(pages->tidy_layout, {tidy_label, tidy_toggle});

    font_button->setMinimumWidth(80);
    font_button->setMaximumWidth(80);
    for (PySlider* slider : {fontsize_slider, quality_slider, logo_slider, middle_slider,
                             bottom_blank_slider, horizontal_blank_slider})
        slider->setOrientation(Qt::Horizontal);
    fit_slots();

    connect(font_button, &QPushButton::clicked, this, [this] { font_choose(); });
}

void PhotoPage::fit_slots()
{
    // The slots sit at fixed places in two blocks under the picture: on the
    // left the font row above two columns, on the right one row of two
    // slots above the style. A slot whose content needs more room than its
    // fixed width gets it, and whatever lies to its right in the same block
    // moves along, keeping the gaps.
    Ui_MainPages* p = window->ui->load_pages.get();
    auto need = [](QWidget* container) {
        QLayout* layout = container->layout();
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* widget = layout->itemAt(i)->widget())
                widget->ensurePolished();
        }
        layout->invalidate();
        return std::max(container->width(), layout->sizeHint().width());
    };
    auto column_width = [&](std::initializer_list<QWidget*> column) {
        int width = 0;
        for (QWidget* container : column)
            width = std::max(width, need(container));
        return width;
    };
    auto set_column = [](std::initializer_list<QWidget*> column, int x, int width) {
        for (QWidget* container : column)
            container->setGeometry(x, container->y(), width, container->height());
    };

    const std::initializer_list<QWidget*> left{p->verticalLayoutWidget_8, p->verticalLayoutWidget_14,
                                               p->verticalLayoutWidget_12};
    const std::initializer_list<QWidget*> middle{p->verticalLayoutWidget_9, p->verticalLayoutWidget_11,
                                                 p->verticalLayoutWidget_13};
    const int column_gap = p->verticalLayoutWidget_9->x() - p->verticalLayoutWidget_8->geometry().right() - 1;
    const int left_x = p->verticalLayoutWidget_8->x();
    const int left_width = column_width(left);
    set_column(left, left_x, left_width);
    const int middle_x = std::max(p->verticalLayoutWidget_9->x(), left_x + left_width + column_gap);
    const int middle_width = column_width(middle);
    set_column(middle, middle_x, middle_width);
    QWidget* font_row = p->verticalLayoutWidget_7;
    font_row->resize(std::max(font_row->width(), middle_x + middle_width - font_row->x()),
                     font_row->height());

    QWidget* bottom_blank = p->verticalLayoutWidget_10;
    QWidget* horizontal_blank = p->verticalLayoutWidget_15;
    QWidget* style = p->verticalLayoutWidget_16;
    const int pair_gap = horizontal_blank->x() - bottom_blank->geometry().right() - 1;
    const int right_width = std::max(need(bottom_blank), need(style));
    set_column({bottom_blank, style}, bottom_blank->x(), right_width);
    const int far_x = std::max(horizontal_blank->x(), bottom_blank->x() + right_width + pair_gap);
    set_column({horizontal_blank, p->tidy_container}, far_x,
               std::max(need(horizontal_blank), need(p->tidy_container)));
    p->fit_photo_page_extent();
}

void PhotoPage::choose_font()
{
    fontbox->setText(dialogs->open_file(nullptr, kFontCaption, config.font_path(), kFontFilter));
    // A line blaming the font is no longer true once one is chosen.
    if (!fontbox->text().isEmpty() && photo_messages::about_font(notice_label->text())) {
        clear_notice();
        if (pic_label)
            pic_label->setGraphicsEffect(nullptr);
    }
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
    s.name = photo_choices::name_part(name_box->currentText(), file_label()->text());
    Function::FrameLook& l = s.look;
    l.quality = quality_slider->value();
    l.font = fontbox->text();
    l.fontsize = fontsize_slider->value();
    l.fontcolor = photo_choices::font_colour(fontcolor_box->currentText());
    l.middle = middle_slider->value();
    l.logo_size = logo_slider->value();
    l.bottom_blank = bottom_blank_slider->value();
    l.horizontal_blank = horizontal_blank_slider->value();
    l.style = style_box->currentText();
    l.tidy_values = tidy_toggle->isChecked();
    return s;
}

void PhotoPage::guarded(const std::function<void()>& step) const
{
    try {
        step();
    } catch (const std::exception& error) {
        console_line(QString::fromUtf8(error.what()));
    }
}

void PhotoPage::clear_widget(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (widget == file_progress) {
                // The ring belongs to the page: only taken out.
                stow(widget);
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
    // On a fractional scale a widget can paint one device pixel column
    // beyond what its own removal repaints; the whole area is repainted.
    if (QWidget* area = layout->parentWidget())
        area->update();
}

bool PhotoPage::eventFilter(QObject* watched, QEvent* event)
{
    if (qobject_cast<QLineEdit*>(watched)) {
        // A fact field never takes a dropped file's address as text: the
        // drag goes on to the page, which picks the file.
        if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) &&
            !dragged_files(static_cast<QDropEvent*>(event)->mimeData()).isEmpty()) {
            event->ignore();
            return true;
        }
        return false;
    }
    QWidget* home = window->ui->load_pages->page_1;
    if (watched != window->ui->load_pages->page_4 && watched != home)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Files of any kind come in, so that a refusal can say why.
        if (!dragged_files(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : dragged_files(drop->mimeData()))
            paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        drop->acceptProposedAction();
        // After the drop has returned: a pick may open dialogs, which must
        // not hold up the application the files came from.
        QMetaObject::invokeMethod(
            this,
            [this, paths, from_home = watched == home] {
                if (from_home)
                    show_photo_page();
                drop_files(paths);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void PhotoPage::drop_files(const QStringList& paths)
{
    // A drop queued just before a batch began.
    if (batch_running_)
        return;
    if (paths.isEmpty() || !std::all_of(paths.begin(), paths.end(), is_photo_file)) {
        const QString note = photo_messages::refused_drop();
        notice_label->setText(note);
        notice_label->setToolTip(QString());
        notice_label->show();
        notice_label->raise();
        QTimer::singleShot(kNoteTime, notice_label, [label = notice_label, note] {
            if (label->text() == note)
                label->hide();
        });
        return;
    }
    guarded([this, paths] {
        directory = paths;
        page_show();
    });
}
