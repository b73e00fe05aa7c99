// The batch workflow: several photos rendered with one set of settings into
// one folder, with a progress ring.

#include "gui/uis/pages/photo_page/photo_page.h"

#include "engine/batch/batch_outputs.h"
#include "engine/batch/batch_runner.h"
#include "engine/settings/setting_switches.h"
#include "gui/core/functions.h"
#include "gui/uis/pages/photo_page/page_console.h"
#include "gui/uis/pages/photo_page/photo_messages.h"
#include "gui/uis/pages/photo_page/work/page_work.h"
#include "gui/widgets/py_circular_progress/py_circular_progress.h"
#include "gui/widgets/py_push_button/py_push_button.h"

#include <memory>

void PhotoPage::multi_file(const QStringList& file_list)
{
    const PageSlots& pages = page_slots;
    // The single photo's work never shows over the ring.
    ++photo_ticket_;
    drop_preview();
    decoded_->reset(photo_ticket_);
    clear_widget(pages.buttons);
    clear_widget(pages.picture);
    clear_widget(pages.info_labels);
    clear_widget(pages.info_edits);
    clear_notice();
    font_set();
    const QString font = state.look.font;
    // Not the previous batch's share.
    file_progress->set_value(0);
    place(pages.picture, file_progress, 4, Qt::AlignHCenter);
    file_label()->setText(QString());
    pages.info_edits->addWidget(page_label(QStringLiteral("共选择了%1张照片").arg(file_list.size())),
                                4, Qt::AlignHCenter);

    if (font == Function::kNoFontChosen) {
        // The batch is not prepared: the photos are picked again once a
        // font is chosen.
        dialogs->warning(window, QStringLiteral("提示"), QStringLiteral("请选择字体"));
        choose_font();
        return;
    }

    mul_button(read_controls(file_list));
}

void PhotoPage::mul_button(const BatchSnapshot& snapshot)
{
    PyPushButton* button = action_button(QStringLiteral("保存"), "icon_save.svg");
    page_slots.buttons->addWidget(button, 132);
    save_button = button;
    batch_save_button_ = button;
    file_label()->setText(QString());
    connect(button, &QPushButton::clicked, this, [this, snapshot] { mul_save(snapshot); });
}

void PhotoPage::mul_save(const BatchSnapshot& s)
{
    const QString folder =
        dialogs->folder(window, QStringLiteral("设置路径"), config.out_path());
    if (folder.isEmpty())
        return;

    // Every output is known before anything is written, so a batch that
    // would overwrite one of its own photos writes nothing at all.
    const BatchOutputs plan = plan_batch_outputs(folder, s.name, s.file_list);
    if (plan.clashes()) {
        const QString message =
            QStringLiteral("输出文件会覆盖源照片：\n%1\n请选择其他文件夹或保存方式，本次未写入任何文件。")
                .arg(plan.clash_source);
        console_line(plan.clash_output +
                     QStringLiteral(": the output would overwrite the source photo"));
        dialogs->warning(window, QStringLiteral("提示"), message);
        return;
    }

    // The photos render on worker threads, several at once, while the
    // window goes on; outputs and label move in list order.
    const int n = int(s.file_list.size());
    Function::BatchOptions options;
    // A photo that cannot be framed is told at the end, unless the settings
    // ask for the run to end there.
    options.stop_on_error = Function::read_stop_batch_on_error(data_root.settings());
    options.cancel = batch_cancel.get();
    options.before_render = before_batch_render;

    // The ring counts the photos finished, as they finish, from nothing.
    const auto show_share = [this, n](int done) {
        QHBoxLayout* area = page_slots.picture;
        if (area->indexOf(file_progress) >= 0)
            area->removeWidget(file_progress);
        place(area, file_progress, 132);
        file_progress->set_value(done * 100 / n);
    };
    // A second run of the same batch starts from nothing too.
    if (file_progress->value != 0)
        show_share(0);
    options.on_rendered = [this, show_share](int done) {
        QMetaObject::invokeMethod(
            this, [show_share, done] { show_share(done); }, Qt::QueuedConnection);
    };

    // A batch runs alone.
    batch_running_ = true;
    set_work_controls_enabled(false);
    auto outcome = std::make_shared<photo_messages::BatchOutcome>();
    const auto on_file = [this, show_share, outcome, stop = options.stop_on_error](
                             const Function::BatchFile& f, const QString& reason) {
        state.record = f.record;
        if (f.ok) {
            ++outcome->written;
            return;
        }
        console_line(f.error);
        if (!stop) {
            outcome->not_framed.append({f.source, reason});
            return;
        }
        // Back to the photos whose outputs are in place.
        show_share(f.index);
        // The outputs already written stay; the person learns where it stopped.
        dialogs->warning(window, QStringLiteral("提示"),
                         photo_messages::with_detail(
                             QStringLiteral("处理 %1 时出错，批量处理已停止：").arg(f.source) + reason,
                             f.error.toUtf8().constData()));
    };
    const auto on_wait = [this, s](int k) { file_label()->setText(s.file_list.at(k)); };
    work->run<QString>(
        [this, data = data_root, s, outputs = plan.wanted, options, on_file, on_wait] {
            // Each step shows on the UI thread, in the order the run gives them.
            try {
                Function::run_batch(
                    data, s.file_list, outputs, s.look, options,
                    [this, on_file, s](const Function::BatchFile& f) {
                        // Worded here: the checks read the photo and the font.
                        const QString reason = f.ok
                            ? QString()
                            : photo_messages::batch_failure(f.source, f.output, s.look.font,
                                                            f.record, f.error);
                        QMetaObject::invokeMethod(
                            this, [on_file, f, reason] { on_file(f, reason); }, Qt::QueuedConnection);
                    },
                    [this, on_wait](int k) {
                        QMetaObject::invokeMethod(
                            this, [on_wait, k] { on_wait(k); }, Qt::QueuedConnection);
                    });
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
            return QString();
        },
        [this, outcome, show_share, n](QString error) {
            if (!error.isEmpty()) {
                console_line(error);
            }
            batch_running_ = false;
            set_work_controls_enabled(true);
            end_batch(*outcome, [show_share, n] { show_share(n); });
            drain();
        });
}

void PhotoPage::end_batch(const photo_messages::BatchOutcome& outcome,
                          const std::function<void()>& show_all_done)
{
    if (outcome.not_framed.isEmpty())
        return;
    // Every photo was seen to: the ring is full, the message says which
    // ones have no output.
    show_all_done();
    dialogs->warning(window, QStringLiteral("提示"), photo_messages::batch_not_framed(outcome));
}
