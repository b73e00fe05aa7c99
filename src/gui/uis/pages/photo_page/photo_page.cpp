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

PhotoPage::PhotoPage(QWidget* window_arg, const Themes& themes_arg, PageSlots page_slots_arg)
    : QObject(window_arg)
    , window(window_arg)
    , themes(themes_arg)
    , page_slots(std::move(page_slots_arg))
    , dialogs(std::make_unique<ThemedPhotoDialogs>(themes_arg))
{
    // Taken before anything is decoded: a HEIF decode quiets file
    // descriptor 2, and the page's failure lines must still be seen.
    Function::own_stderr();
    create_controls();

    const PageSlots& pages = page_slots;
    const Themes& t = themes;
    busy_overlay_ = new PyBusyOverlay(pages.picture_area, QColor(0, 0, 0, 110),
                                      QColor(t.color(QStringLiteral("context_color"))));
    work = new PageWork(this);
    // A batch shows its ring instead.
    connect(work, &PageWork::busy_changed, this,
            [this](bool busy) { busy_overlay_->set_busy(busy && !batch_running_); });

    place(pages.input, change_button);
    connect(change_button, &QPushButton::clicked, this, [this] { page_choose_btn(); });

    show_path_elided(pages.file_label);
    show_path_elided(fontbox);

    // Photos dropped on the home page open on this page as well.
    for (QWidget* target : {pages.page, pages.home}) {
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

const PhotoPage::Placed& PhotoPage::placed(const char* name) const
{
    for (const Placed& p : controls) {
        if (qstrcmp(p.control->name, name) == 0)
            return p;
    }
    Q_UNREACHABLE();
}

page_controls::Value PhotoPage::value_of(const Placed& p)
{
    if (auto* slider = qobject_cast<QSlider*>(p.widget))
        return {slider->value(), QString()};
    if (auto* box = qobject_cast<QComboBox*>(p.widget)) {
        const QVariant data = box->currentData();
        return {box->currentIndex(), data.isValid() ? data.toString() : box->currentText()};
    }
    if (auto* toggle = qobject_cast<QCheckBox*>(p.widget))
        return {int(toggle->isChecked()), QString()};
    return {};
}

void PhotoPage::set_value(const Placed& p, int number)
{
    if (auto* slider = qobject_cast<QSlider*>(p.widget))
        slider->setValue(number);
    else if (auto* box = qobject_cast<QComboBox*>(p.widget))
        box->setCurrentIndex(number);
    else if (auto* toggle = qobject_cast<QCheckBox*>(p.widget))
        toggle->setChecked(number != 0);
}

bool PhotoPage::idle() const { return work->running() == 0 && !preview_pending_ && !queued_save_; }

void PhotoPage::set_work_controls_enabled(bool enabled)
{
    // What changes the picture, and what starts other work.
    for (const Placed& p : controls) {
        if (p.control->previews)
            p.widget->setEnabled(enabled);
    }
    for (QWidget* control :
         {static_cast<QWidget*>(change_button), static_cast<QWidget*>(font_button)})
        control->setEnabled(enabled);
    if (save_button)
        save_button->setEnabled(enabled);
    page_slots.page->setAcceptDrops(enabled);
    page_slots.home->setAcceptDrops(enabled);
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
    widget->setParent(page_slots.page);
}

QLabel* PhotoPage::page_label(const QString& text) const
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: 14pt"));
    return label;
}

PyPushButton* PhotoPage::page_button(const QString& text) const
{
    const Themes& t = themes;
    return new PyPushButton(text, 8, t.color(QStringLiteral("text_foreground")),
                            t.color(QStringLiteral("dark_one")), t.color(QStringLiteral("dark_three")),
                            t.color(QStringLiteral("dark_four")));
}

PySlider* PhotoPage::page_slider() const
{
    const Themes& t = themes;
    return new PySlider(8, 10, 5, t.color(QStringLiteral("dark_three")),
                        t.color(QStringLiteral("dark_four")), -3, 16, 8,
                        t.color(QStringLiteral("context_color")),
                        t.color(QStringLiteral("context_hover")),
                        t.color(QStringLiteral("context_pressed")));
}

PyToggle* PhotoPage::page_toggle() const
{
    const Themes& t = themes;
    return new PyToggle(50, t.color(QStringLiteral("dark_two")),
                        t.color(QStringLiteral("icon_color")),
                        t.color(QStringLiteral("context_color")));
}

Pycombobox* PhotoPage::page_combobox(const QList<page_controls::Item>& items) const
{
    const Themes& t = themes;
    auto* box = new Pycombobox(t.color(QStringLiteral("text_foreground")),
                               t.color(QStringLiteral("dark_one")),
                               t.color(QStringLiteral("icon_color")),
                               t.color(QStringLiteral("bg_one")));
    box->setMinimumWidth(100);
    for (const page_controls::Item& item : items)
        box->addItem(item.text, item.data ? QVariant(*item.data) : QVariant());
    box->setCurrentIndex(0);
    return box;
}

void PhotoPage::create_controls()
{
    config = photo_folders::with_start_folders(Function::load_config(data_root), QDir::currentPath());
    const Themes& t = themes;

    change_button = page_button(QStringLiteral("选择文件"));
    change_button->setMinimumHeight(40);
    change_button->setMaximumWidth(80);

    font_label = page_label(QStringLiteral("字体设置"));
    fontbox = page_label(QString());
    set_font(config.font_file());
    font_button = page_button(QStringLiteral("选择"));
    font_button->setMinimumWidth(80);
    font_button->setMaximumWidth(80);

    const page_controls::Start start{config, data_root};
    for (const page_controls::Control& c : page_controls::table()) {
        Placed p{&c, page_label(c.label), nullptr, nullptr};
        switch (c.kind) {
        case page_controls::Kind::Slider: {
            PySlider* slider = page_slider();
            slider->setMinimumWidth(100);
            if (c.max_width > 0)
                slider->setMaximumWidth(c.max_width);
            // The range first: a stored value outside it is clamped into it.
            slider->setRange(c.range.lo, c.range.hi);
            slider->setValue(c.start ? c.start(start) : c.range.lo);
            p.widget = slider;
            p.shown = page_label(QString::number(slider->value() + c.shown_offset));
            // The value label keeps the room of its widest value, a little
            // apart from the slider's handle.
            p.shown->ensurePolished();
            p.shown->setContentsMargins(kValueGap, 0, 0, 0);
            p.shown->setMinimumWidth(
                p.shown->fontMetrics().horizontalAdvance(page_controls::widest_shown(c)) +
                kValueGap + 2);
            break;
        }
        case page_controls::Kind::Choice:
            p.widget = page_combobox(c.items ? c.items() : QList<page_controls::Item>{});
            break;
        case page_controls::Kind::Toggle: {
            PyToggle* toggle = page_toggle();
            toggle->setChecked(c.start && c.start(start) != 0);
            p.widget = toggle;
            break;
        }
        }
        p.widget->setObjectName(QString::fromLatin1(c.name));
        if (!c.tooltip.isEmpty())
            p.widget->setToolTip(c.tooltip);
        controls.push_back(p);
    }
    for (const Placed& p : controls)
        page_controls::set_into(state.look, *p.control, value_of(p));
    // Each change goes into the state at once, whatever else it starts.
    for (size_t i = 0; i < controls.size(); ++i) {
        const Placed& p = controls[i];
        const auto keep = [this, i] {
            page_controls::set_into(state.look, *controls[i].control, value_of(controls[i]));
        };
        if (auto* slider = qobject_cast<QSlider*>(p.widget))
            connect(slider, &QSlider::valueChanged, this, keep);
        else if (auto* box = qobject_cast<QComboBox*>(p.widget))
            connect(box, &QComboBox::currentIndexChanged, this, keep);
        else if (auto* toggle = qobject_cast<QCheckBox*>(p.widget))
            connect(toggle, &QCheckBox::toggled, this, keep);
        // The current photo's facts are read again in the chosen form: its
        // fields show at once what the frame will print.
        if (p.control->rereads_photo) {
            connect(static_cast<QCheckBox*>(p.widget), &QCheckBox::toggled, this, [this] {
                if (state.single())
                    guarded([this] { show(); });
            });
        }
    }

    auto slider = [this](const char* name, QLabel*& label, PySlider*& widget, QLabel*& shown) {
        const Placed& p = placed(name);
        label = p.label;
        widget = static_cast<PySlider*>(p.widget);
        shown = p.shown;
    };
    auto choice = [this](const char* name, QLabel*& label, Pycombobox*& widget) {
        const Placed& p = placed(name);
        label = p.label;
        widget = static_cast<Pycombobox*>(p.widget);
    };
    auto toggle = [this](const char* name, QLabel*& label, PyToggle*& widget) {
        const Placed& p = placed(name);
        label = p.label;
        widget = static_cast<PyToggle*>(p.widget);
    };
    slider("fontsize", fontsize_label, fontsize_slider, fontsize_label2);
    slider("quality", quality_label, quality_slider, quality_label2);
    slider("logo_size", logo_label, logo_slider, logo_label2);
    slider("middle", middle_label, middle_slider, middle_label2);
    slider("bottom_blank", bottom_blank_label, bottom_blank_slider, bottom_blank_label2);
    slider("horizontal_blank", horizontal_blank_label, horizontal_blank_slider,
           horizontal_blank_label2);
    choice("fontcolor", fontcolor_label, fontcolor_box);
    choice("name", name_label, name_box);
    choice("style", style_label, style_box);
    choice("logo", logo_choice_label, logo_box);
    toggle("tidy", tidy_label, tidy_toggle);
    toggle("focal_35mm", focal_label, focal_toggle);

    file_progress = new PyCircularProgress(
        0, 10, true, 100, t.color(QStringLiteral("context_color")), true,
        QStringLiteral("Segoe UI"), 14, QStringLiteral("%"), t.color(QStringLiteral("text_title")),
        true, t.color(QStringLiteral("dark_four")));
    file_progress->setFixedSize(200, 200);

    pic_label = new QLabel();

    // The page owns its controls from the start; each stays hidden until
    // it is placed.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             change_button, font_label, fontbox, font_button, file_progress, pic_label.data()})
        stow(widget);
    for (const Placed& p : controls) {
        for (QWidget* widget : std::initializer_list<QWidget*>{p.label, p.widget, p.shown}) {
            if (widget)
                stow(widget);
        }
    }

    notice_label = new QLabel(page_slots.page);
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

    const PageSlots& pages = page_slots;
    QHBoxLayout* font_row = pages.layout(ControlSlot::FontRow);
    place(font_row, font_label, 132, Qt::AlignVCenter);
    place(font_row, fontbox);
    place(font_row, font_button);
    for (const Placed& p : controls) {
        QHBoxLayout* slot = pages.layout(p.control->slot);
        // A control the window has no place for stays out of sight.
        if (!slot)
            continue;
        place(slot, p.label, 132, Qt::AlignVCenter);
        if (p.control->kind == page_controls::Kind::Choice && !p.control->box_stretches)
            place(slot, p.widget);
        else
            place(slot, p.widget, 132, Qt::AlignVCenter);
        if (p.shown)
            place(slot, p.shown, 132, Qt::AlignVCenter);
        if (auto* slider = qobject_cast<QSlider*>(p.widget))
            slider->setOrientation(Qt::Horizontal);
    }

    font_button->setMinimumWidth(80);
    font_button->setMaximumWidth(80);
    fit_slots();

    connect(font_button, &QPushButton::clicked, this, [this] { font_choose(); });
}

void PhotoPage::fit_slots()
{
    // The slots sit at fixed places in two blocks under the picture: on the
    // left the font row above two columns, on the right two columns under
    // one another. A slot whose content needs more room than its fixed
    // width gets it, and whatever lies to its right in the same block
    // moves along, keeping the gaps.
    const PageSlots& p = page_slots;
    auto need = [](QWidget* container) {
        QLayout* layout = container->layout();
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* widget = layout->itemAt(i)->widget())
                widget->ensurePolished();
        }
        layout->invalidate();
        return std::max(container->width(), layout->sizeHint().width());
    };
    auto column = [&p](std::initializer_list<ControlSlot> slots_of) {
        QList<QWidget*> out;
        for (ControlSlot slot : slots_of) {
            if (QWidget* container = p.controls.value(slot))
                out << container;
        }
        return out;
    };
    auto column_width = [&](const QList<QWidget*>& containers) {
        int width = 0;
        for (QWidget* container : containers)
            width = std::max(width, need(container));
        return width;
    };
    auto set_column = [](const QList<QWidget*>& containers, int x, int width) {
        for (QWidget* container : containers)
            container->setGeometry(x, container->y(), width, container->height());
    };
    // Places a block of two columns; the second starts where it did, or
    // further right when the first widened.
    auto fit_block = [&](const QList<QWidget*>& first, const QList<QWidget*>& second) {
        const int gap = second.front()->x() - first.front()->geometry().right() - 1;
        const int x = first.front()->x();
        const int first_width = column_width(first);
        set_column(first, x, first_width);
        const int second_x = std::max(second.front()->x(), x + first_width + gap);
        const int second_width = column_width(second);
        set_column(second, second_x, second_width);
        return second_x + second_width;
    };

    const int left_end = fit_block(
        column({ControlSlot::FontSize, ControlSlot::LogoSize, ControlSlot::Quality}),
        column({ControlSlot::Colour, ControlSlot::Middle, ControlSlot::Name}));
    QWidget* font_row = p.controls.value(ControlSlot::FontRow);
    font_row->resize(std::max(font_row->width(), left_end - font_row->x()), font_row->height());
    fit_block(column({ControlSlot::BottomBlank, ControlSlot::Style, ControlSlot::Focal35}),
              column({ControlSlot::HorizontalBlank, ControlSlot::Tidy, ControlSlot::Logo}));
    if (p.fit_extent)
        p.fit_extent();
}

void PhotoPage::choose_font()
{
    set_font(dialogs->open_file(nullptr, kFontCaption, config.font_path(), kFontFilter));
    // A line blaming the font is no longer true once one is chosen.
    if (!state.look.font.isEmpty() && photo_messages::about_font(notice_label->text())) {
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
    if (state.look.font != Function::kNoFontChosen)
        return false;
    dialogs->warning(window, QStringLiteral("提示"), QStringLiteral("请选择字体"));
    choose_font();
    return true;
}

void PhotoPage::set_font(const QString& font)
{
    state.look.font = font;
    fontbox->setText(font);
}

BatchSnapshot PhotoPage::read_controls(const QStringList& file_list) const
{
    BatchSnapshot s;
    s.file_list = file_list;
    s.name = photo_choices::name_part(name_box->currentText(), state.photo());
    s.look = state.look;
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
    QWidget* home = page_slots.home;
    if (watched != page_slots.page && watched != home)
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
        state.files = paths;
        page_show();
    });
}
