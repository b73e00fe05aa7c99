// Picking photos and the single-photo workflow: fields, thumbnail, live
// preview, rotation, reset and save.

#include "gui/uis/pages/photo_page/photo_page.h"

#include "engine/base/output_format.h"
#include "engine/base/photo_file.h"
#include "engine/record/exif_record.h"
#include "engine/render/image_borde.h"
#include "engine/settings/last_config.h"
#include "engine/settings/render_defaults.h"
#include "engine/stream/thumbnail.h"
#include "gui/core/functions.h"
#include "gui/core/json_themes.h"
#include "gui/uis/pages/photo_page/photo_choices.h"
#include "gui/uis/pages/photo_page/page_console.h"
#include "gui/uis/pages/photo_page/photo_messages.h"
#include "gui/uis/pages/photo_page/work/page_work.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_combobox/py_combobox.h"
#include "gui/widgets/py_line_edit/py_line_edit.h"
#include "gui/widgets/py_push_button/py_push_button.h"
#include "gui/widgets/py_slider/py_slider.h"

#include <QGraphicsOpacityEffect>

namespace {
// The JPEG entry keeps the page's own text, which stored habits know.
const QString kJpegFilter = QStringLiteral("JPEG Files (*.JPG)");
// Every photo the page reads first (the dialogs match names in any case),
// then the original JPEG filter and phones' HEIF photos (AVIF is a HEIF too).
const QString kPhotoFilters = QStringLiteral(
    "照片 (*.jpg *.jpeg *.heic *.heif *.avif);;含有Exif信息的JPG文件 (*.JPG);;HEIF照片 (*.heic "
    "*.heif *.avif *.HEIC *.HEIF *.AVIF)");
} // namespace

QStringList PhotoPage::save_filters()
{
    QStringList filters;
    for (const Function::OutputFormat& f : Function::output_formats())
        filters << (f.kind == Function::OutputKind::Jpeg ? kJpegFilter : f.filter);
    return filters;
}

QString PhotoPage::save_path(const QString& path, const QString& chosen)
{
    // A name with an extension of its own is kept, as the toolkit's dialog
    // keeps it: the save then says when it names no output format.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    const qsizetype at = save_filters().indexOf(chosen);
    const QString filter = at < 0 ? QString() : Function::output_dialog_filters().value(int(at));
    return Function::output_path_for_filter(path, filter);
}

void PhotoPage::page_choose_btn()
{
    guarded([this] {
        const QStringList picked = dialogs->open_files(nullptr, QStringLiteral("选取文件"),
                                                       config.path(), kPhotoFilters);
        // A cancelled dialog leaves the photo or batch as it was.
        if (picked.isEmpty())
            return;
        state.files = picked;
        page_show();
    });
}

void PhotoPage::page_show()
{
    if (state.files.size() >= 2)
        multi_file(state.files);
    else if (state.single())
        Single_file(state.photo());
}

void PhotoPage::Single_file(const QString& file)
{
    file_label()->setText(file);
    // A new photo starts upright.
    state.rotation = 0;
    show();
}

void PhotoPage::show()
{
    const QString file = state.photo();
    // The old photo's work never shows from now on.
    ++photo_ticket_;
    drop_preview();
    const quint64 ticket = photo_ticket_;
    latest_pick_->store(ticket);
    decoded_->reset(ticket);
    ++picks_running_;
    // The old photo's picture and fields stay, dimmed, until the new ones come.
    show_loading();
    if (batch_save_button_ && page_slots.buttons->indexOf(batch_save_button_) >= 0)
        clear_widget(page_slots.buttons);
    // A first pick's buttons stand from its start, disabled until its photo
    // shows, so that no press meets an empty row or the batch's button.
    if (!preview_button) {
        single_button();
        for (PyPushButton* button :
             {reset_button.data(), rotate_button.data(), preview_button.data(), save_button.data()})
            button->setEnabled(false);
    }
    // A press of 预览 meanwhile waits for the new facts; a save, which
    // takes the fields at its press, waits until they are there.
    if (save_button)
        save_button->setEnabled(false);
    const Function::RecordForm form = state.look.tidy_values ? Function::RecordForm::Tidy
                                                             : Function::RecordForm::Plain;
    work->run<page_jobs::Picked>(
        [data = data_root, file, ratio = pixel_ratio(), latest = latest_pick_, ticket,
         decoded = decoded_, form] {
            return page_jobs::pick(data, file, kThumbnailFile, ratio, latest, ticket, *decoded, form);
        },
        [this, ticket](page_jobs::Picked picked) {
            --picks_running_;
            if (ticket == photo_ticket_ && !picked.dropped)
                guarded([&] { show_picked(picked); });
            drain();
        });
}

void PhotoPage::show_loading()
{
    // Nothing typed into the old facts could survive the new ones.
    const QLayout* fields = page_slots.info_edits;
    for (int i = 0; i < fields->count(); ++i) {
        if (auto* edit = qobject_cast<QLineEdit*>(fields->itemAt(i)->widget()))
            edit->setEnabled(false);
    }
    show_failure(photo_messages::loading_photo());
}

void PhotoPage::show_picked(const page_jobs::Picked& picked)
{
    const PageSlots& pages = page_slots;
    state.record = picked.record;

    clear_widget(pages.info_labels);
    clear_widget(pages.info_edits);

    const Themes& t = themes;
    for (const auto& [key, value] : state.record.entries()) {
        pages.info_labels->addWidget(page_label(key), 132, Qt::AlignVCenter);

        const QString placeholder =
            value.isEmpty() ? QStringLiteral("未 获 取 到  %1, 请 手 动 输 入").arg(key)
                            : QStringLiteral("Place holder text");
        auto* edit = new PyLineEdit(value, placeholder, 8, 2, t.color(QStringLiteral("text_foreground")),
                                    t.color(QStringLiteral("white")), t.color(QStringLiteral("dark_one")),
                                    t.color(QStringLiteral("dark_three")),
                                    t.color(QStringLiteral("context_color")));
        edit->setMinimumHeight(22);
        // Through the style sheet: a font set directly would give way to the
        // frame's style sheet font once the field is placed.
        edit->setStyleSheet(edit->styleSheet() + QStringLiteral("\nQLineEdit { font-size: 14pt; }"));
        edit->installEventFilter(this);
        // What is typed is the record's from now on.
        connect(edit, &QLineEdit::textChanged, this,
                [this, key = key](const QString& text) { state.record.set(key, text); });
        pages.info_edits->addWidget(edit);
    }

    if (picked.thumbnail.isNull()) {
        // No picture rather than the previous photo's beside the new name.
        clear_widget(pages.picture);
        // A first pick that fails leaves no buttons that cannot work.
        if (preview_button && !preview_button->isEnabled())
            clear_widget(pages.buttons);
        else if (save_button)
            save_button->setEnabled(true);
        show_failure(photo_messages::unreadable_photo(), picked.error);
        console_line(picked.error);
        return;
    }
    show_image(picked.thumbnail, picked.shown);
    font_set();
    single_button();
    for (PyPushButton* button :
         {reset_button.data(), rotate_button.data(), preview_button.data(), save_button.data()})
        button->setEnabled(true);
    show_start_refusal();
}

namespace {

// The picture at its shown size, one file pixel to one screen pixel; a
// frame whose shape takes it past the picture box (a tall phone photo, a
// deep bottom border) is shrunk whole into the box rather than cut.
QPixmap fitted_picture(const QImage& image, QSize shown, QSize box, qreal ratio)
{
    if (image.isNull() || shown.isEmpty())
        return QPixmap::fromImage(image);
    if (shown.width() <= box.width() && shown.height() <= box.height()) {
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(qreal(pixmap.width()) / shown.width());
        return pixmap;
    }
    const QSize fit = shown.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Whole device pixels at the screen's ratio, never past the box.
    const qreal r = std::max<qreal>(ratio, 1.0);
    const QSize pixels = QSize(int(fit.width() * r), int(fit.height() * r)).expandedTo(QSize(1, 1));
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(r);
    return pixmap;
}

} // namespace

void PhotoPage::show_image(const QImage& thumbnail, QSize shown)
{
    QLabel* label = pic_label;
    QHBoxLayout* area = page_slots.picture;
    // The picture label survives the emptying of the area it is about to fill.
    if (label && area->indexOf(label) >= 0)
        area->removeWidget(label);
    put_picture(picture_label(thumbnail, shown, label));
    clear_notice();
}

qreal PhotoPage::pixel_ratio() const
{
    return window->devicePixelRatioF();
}

QLabel* PhotoPage::picture_label(const QImage& image, QSize shown, QLabel* reuse) const
{
    const QPixmap pixmap = fitted_picture(image, shown, page_slots.picture_area->size(),
                                          pixel_ratio());
    QLabel* label = reuse ? reuse : new QLabel();
    label->setGraphicsEffect(nullptr);
    label->setPixmap(pixmap);
    return label;
}

void PhotoPage::put_picture(QLabel* label)
{
    QHBoxLayout* area = page_slots.picture;
    clear_widget(area);
    place(area, label, 4, Qt::AlignHCenter);
    pic_label = label;
}

void PhotoPage::show_failure(const QString& text, const QString& detail)
{
    notice_label->setText(text);
    notice_label->setToolTip(detail);
    notice_label->show();
    notice_label->raise();
    // The picture beside the line is not what the settings give any more.
    if (pic_label && !pic_label->graphicsEffect()) {
        auto* dim = new QGraphicsOpacityEffect(pic_label);
        dim->setOpacity(0.35);
        pic_label->setGraphicsEffect(dim);
    }
}

void PhotoPage::clear_notice()
{
    notice_label->clear();
    notice_label->setToolTip(QString());
    notice_label->hide();
}

PyPushButton* PhotoPage::action_button(const QString& text, const char* icon) const
{
    PyPushButton* button = page_button(text);
    button->setMinimumHeight(40);
    button->setIcon(QIcon(Functions::set_svg_icon(QString::fromLatin1(icon))));
    return button;
}

void PhotoPage::single_button()
{
    QHBoxLayout* row = page_slots.buttons;
    if (row->count() == 0) {
        reset_button = action_button(QStringLiteral("重置"), "no_icon.svg");
        rotate_button = action_button(QStringLiteral("旋转"), "icon_arrow_right.svg");
        preview_button = action_button(QStringLiteral("预览"), "icon_send.svg");
        save_button = action_button(QStringLiteral("保存"), "icon_save.svg");
        for (PyPushButton* button : {reset_button.data(), rotate_button.data(),
                                     preview_button.data(), save_button.data()})
            row->addWidget(button, 132);
        connect(reset_button, &QPushButton::clicked, this, [this] { page_reset_btn(); });
        connect(rotate_button, &QPushButton::clicked, this, [this] { page_rotate_btn(); });
        connect(preview_button, &QPushButton::clicked, this, [this] { page_preview_btn(); });
        connect(save_button, &QPushButton::clicked, this, [this] { page_save_btn(); });
    }

    if (controls_connected_)
        return;
    controls_connected_ = true;
    for (const Placed& p : controls) {
        const auto changed = [this, &p] {
            // A slider that changes no picture shows its value at once;
            // the others when their preview starts.
            if (p.control->previews)
                page_preview_btn();
            else if (p.shown)
                p.shown->setText(QString::number(value_of(p).number + p.control->shown_offset));
        };
        if (auto* slider = qobject_cast<QSlider*>(p.widget))
            connect(slider, &QSlider::valueChanged, this, changed);
        else if (auto* box = qobject_cast<QComboBox*>(p.widget)) {
            if (p.control->previews)
                connect(box, &QComboBox::currentIndexChanged, this, changed);
        } else if (auto* toggle = qobject_cast<QCheckBox*>(p.widget)) {
            if (p.control->previews)
                connect(toggle, &QCheckBox::toggled, this, changed);
        }
    }
}

void PhotoPage::write_value_labels()
{
    for (const Placed& p : controls) {
        if (p.shown)
            p.shown->setText(QString::number(value_of(p).number + p.control->shown_offset));
    }
}

void PhotoPage::page_preview_btn()
{
    // A failing preview (every slider step runs one) only tells the console.
    guarded([this] { preview(); });
}

void PhotoPage::preview()
{
    // Only a single photo has a picture to preview: after a batch its
    // ring stays.
    if (!state.single())
        return;
    write_value_labels();
    if (ask_font_if_missing()) {
        preview();
        return;
    }
    // The latest change wins: a preview waiting to start reads the controls
    // only when it starts.
    preview_pending_ = true;
    drain();
}

page_jobs::Order PhotoPage::order(const BatchSnapshot& c) const
{
    page_jobs::Order o{data_root, state.photo(), state.record, c.look};
    o.look.rotation = state.rotation;
    return o;
}

void PhotoPage::drain()
{
    // A save waits for the preview in flight; the pictures after it wait
    // for the save to start.
    if (queued_save_ && !preview_running_) {
        const std::function<void()> start_save = std::move(queued_save_);
        queued_save_ = nullptr;
        start_save();
    }
    // Previews wait for the photo's fields and for one another: one at a
    // time, each from the controls as they are when it starts, so an older
    // picture never follows a newer one.
    if (preview_pending_ && !preview_running_ && picks_running_ == 0 && !queued_save_ &&
        !batch_running_)
        start_preview();
}

void PhotoPage::start_preview()
{
    preview_pending_ = false;
    preview_running_ = true;
    const page_jobs::Order o = order(read_controls());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    preview_cancel_ = cancel;
    const quint64 ticket = photo_ticket_;
    work->run<page_jobs::Previewed>(
        [o, cancel, ratio = pixel_ratio(), decoded = decoded_, ticket] {
            // The photo is decoded once for all its previews.
            return page_jobs::preview(o, kPreviewFile, kPreviewThumbnailFile, ratio, cancel,
                                      decoded.get(), ticket);
        },
        [this, o, cancel, ticket](page_jobs::Previewed previewed) {
            preview_running_ = false;
            if (ticket == photo_ticket_ && !*cancel) {
                if (!previewed.error.isEmpty()) {
                    console_line(previewed.error);
                    const QString reason = photo_messages::render_failure(o.file, o.look.font,
                                                                          o.record);
                    // In batch mode there is no picture a preview could stand
                    // for; a font chosen while it ran answers its complaint.
                    const bool stale = o.look.font != state.look.font &&
                        photo_messages::about_font(reason);
                    if (page_slots.picture->indexOf(file_progress) < 0 && !stale)
                        show_failure(QStringLiteral("预览失败：") + reason, previewed.error);
                } else {
                    put_picture(picture_label(previewed.picture, previewed.shown));
                    clear_notice();
                    emit preview_shown();
                }
            }
            drain();
        });
}

void PhotoPage::drop_preview()
{
    preview_pending_ = false;
    if (preview_cancel_)
        preview_cancel_->store(true);
}

void PhotoPage::save_failed(const QString& file, const QString& output, const QString& font,
                            const Function::PhotoRecord& record, const QString& error)
{
    console_line(error);
    // A save that did not happen must not look like one that did.
    dialogs->warning(window, QStringLiteral("提示"),
                     photo_messages::with_detail(
                         QStringLiteral("保存失败：") +
                             photo_messages::save_failure(file, output, font, record, error),
                         error.toUtf8().constData()));
}

void PhotoPage::page_save_btn()
{
    try {
        save();
    } catch (const std::exception& error) {
        save_failed(state.photo(), QString(), state.look.font, state.record,
                    QString::fromUtf8(error.what()));
    }
}

void PhotoPage::save()
{
    const QString file = state.photo();
    if (ask_font_if_missing()) {
        save();
        return;
    }

    const BatchSnapshot c = read_controls();
    QString chosen;
    const QString output = save_path(
        dialogs->save_file(window, QStringLiteral("设置路径"),
                           config.out_path() + QLatin1Char('/') + c.name,
                           save_filters().join(QStringLiteral(";;")), &chosen),
        chosen);
    if (output.isEmpty())
        return;
    Function::config(data_root, file, c.look.quality, c.look.font, c.look.fontsize,
                     c.look.fontcolor, output);
    // The render follows the controls at the press, whatever changes while
    // it waits or runs.
    const page_jobs::Order o = order(c);
    queued_save_ = [this, o, output] {
        work->run<QString>([o, output] { return page_jobs::save(o, output); },
                           [this, o, output](QString error) {
                               drain();
                               if (!error.isEmpty())
                                   save_failed(o.file, output, o.look.font, o.record, error);
                               else
                                   dialogs->information(window, QStringLiteral("提示"),
                                                        QStringLiteral("处理完毕"));
                           });
    };
    drain();
}

void PhotoPage::page_reset_btn()
{
    guarded([this] {
        // The turn goes with the rest; when it was all that changed, the
        // picture still follows.
        const bool turned = state.rotation % 4 != 0;
        state.rotation = 0;
        // Each set that changes a value emits at once: a preview-connected
        // control runs its preview on the spot.
        for (const Placed& p : controls) {
            if (p.control->reset)
                set_value(p, *p.control->reset);
        }
        if (turned)
            preview();

        for (const Placed& p : controls) {
            if (p.shown && p.control->reset)
                p.shown->setText(QString::number(value_of(p).number + p.control->reset_shown_offset));
        }
    });
}

void PhotoPage::page_rotate_btn()
{
    guarded([this] {
        ++state.rotation;
        preview();
    });
}
