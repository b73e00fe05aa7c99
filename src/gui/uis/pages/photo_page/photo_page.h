#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "engine/record/photo_record.h"
#include "engine/settings/frame_look.h"
#include "engine/settings/last_config.h"
#include "gui/qt_core.h"
#include "gui/uis/pages/photo_page/page_controls.h"
#include "gui/uis/pages/photo_page/page_slots.h"
#include "gui/uis/pages/photo_page/page_state.h"
#include "gui/uis/pages/photo_page/photo_dialogs.h"
#include "gui/uis/pages/photo_page/work/page_jobs.h"

namespace photo_messages {
struct BatchOutcome;
}
class Themes;
class PageWork;
class PyBusyOverlay;
class PyCircularProgress;
class PyPushButton;
class PySlider;
class PyToggle;
class Pycombobox;

// The settings of a batch, taken from the controls once, when the photos
// are picked.
struct BatchSnapshot {
    QStringList file_list;
    QString name;
    Function::FrameLook look; // without the single photo's turns
};

// The single-photo page: its controls, the single-photo workflow with its
// live preview, and the batch workflow. Owned by the main window, which
// hands it the slots it fills; the controls live as long as the window,
// placed into the slots at the first pick.
class PhotoPage : public QObject {
    Q_OBJECT

public:
    PhotoPage(QWidget* window, const Themes& themes, PageSlots page_slots);
    // Waits for the work in flight, whose results are dropped.
    ~PhotoPage() override;

    // The parent of the page's questions.
    QWidget* window;
    const Themes& themes;
    const PageSlots page_slots;
    // What the page works on.
    PageState state;
    // Answers the page's questions; tests put scripted answers here.
    std::unique_ptr<PhotoDialogs> dialogs;
    // The engine calls, off the UI thread.
    PageWork* work = nullptr;

    // settings.json, the logos, the fixed font and Config.ini: the
    // working folder.
    Function::DataRoot data_root;
    // Read once, when the controls are created.
    Function::LastConfig config;

    // One per entry of page_controls::table(), in its order.
    struct Placed {
        const page_controls::Control* control;
        QLabel* label;
        QWidget* widget; // a PySlider, a Pycombobox or a PyToggle
        QLabel* shown; // a slider's value; none for the others
    };
    std::vector<Placed> controls;
    // A control of the table by its name.
    const Placed& placed(const char* name) const;

    PyPushButton* change_button = nullptr;
    QLabel* font_label = nullptr;
    QLabel* fontbox = nullptr;
    PyPushButton* font_button = nullptr;
    QLabel* fontsize_label = nullptr;
    QLabel* fontsize_label2 = nullptr;
    PySlider* fontsize_slider = nullptr;
    QLabel* fontcolor_label = nullptr;
    Pycombobox* fontcolor_box = nullptr;
    QLabel* quality_label = nullptr;
    QLabel* quality_label2 = nullptr;
    PySlider* quality_slider = nullptr;
    QLabel* name_label = nullptr;
    Pycombobox* name_box = nullptr;
    QLabel* logo_label = nullptr;
    QLabel* logo_label2 = nullptr;
    PySlider* logo_slider = nullptr;
    QLabel* middle_label = nullptr;
    QLabel* middle_label2 = nullptr;
    PySlider* middle_slider = nullptr;
    QLabel* bottom_blank_label = nullptr;
    QLabel* bottom_blank_label2 = nullptr;
    PySlider* bottom_blank_slider = nullptr;
    QLabel* horizontal_blank_label = nullptr;
    QLabel* horizontal_blank_label2 = nullptr;
    PySlider* horizontal_blank_slider = nullptr;
    QLabel* style_label = nullptr;
    Pycombobox* style_box = nullptr;
    // Reads the photo's facts in their tidy form, as a camera shows them.
    QLabel* tidy_label = nullptr;
    PyToggle* tidy_toggle = nullptr;
    QLabel* focal_label = nullptr;
    PyToggle* focal_toggle = nullptr;
    QLabel* logo_choice_label = nullptr;
    Pycombobox* logo_box = nullptr;
    PyCircularProgress* file_progress = nullptr;
    // The thumbnail or the latest preview; replaced by each preview.
    QPointer<QLabel> pic_label;
    // The line under the picture: why the picture is not current, or why a
    // drop was refused; empty and hidden otherwise.
    QLabel* notice_label = nullptr;

    // Single mode.
    QPointer<PyPushButton> reset_button;
    QPointer<PyPushButton> rotate_button;
    QPointer<PyPushButton> preview_button;
    // Single mode's "保存", or the batch's.
    QPointer<PyPushButton> save_button;

    QLabel* file_label() const { return page_slots.file_label; }

    // Controls.
    void font_set();
    void font_choose();
    // The font file the frames are set in, shown beside its button.
    void set_font(const QString& font);

    // Picking and single mode.
    void page_choose_btn();
    void page_show();
    void Single_file(const QString& file);
    // Puts a thumbnail, shown at `shown`, into the picture area.
    void show_image(const QImage& thumbnail, QSize shown);
    void clear_widget(QLayout* layout);
    void single_button();
    void page_preview_btn();
    void page_save_btn();
    void page_reset_btn();
    void page_rotate_btn();

    // Batch mode.
    void multi_file(const QStringList& file_list);
    // The batch's 保存, with the settings the controls give now.
    void mul_button(const BatchSnapshot& snapshot);
    void mul_save(const BatchSnapshot& snapshot);
    // The end of a batch run: the photos it went past, told in one message.
    void end_batch(const photo_messages::BatchOutcome& outcome,
                   const std::function<void()>& show_all_done);

    // Photos dropped on the page: one is picked, several make a batch;
    // anything else is refused with a note.
    void drop_files(const QStringList& paths);
    // Brings this page to the front, from whichever page was shown.
    void show_photo_page();
    // The files given on the command line, once the window is up: the photo
    // page opens with them picked; a file that is no photo gets the failure
    // line. Nothing happens for none.
    void open_at_start(const QStringList& paths);

    // No pick, preview, save or batch is in flight or waiting.
    bool idle() const;

    // Set when the page goes: a running batch stops at once.
    const std::shared_ptr<std::atomic<bool>> batch_cancel = std::make_shared<std::atomic<bool>>(false);
    // Test seam: runs on the batch's worker before photo `index` renders.
    std::function<void(int index)> before_batch_render;

    // The single photo's save dialog: one filter per output format, JPEG
    // first.
    static QStringList save_filters();
    // The output for the path a save dialog gave with filter `chosen`: a
    // name without a format's suffix takes the chosen format's.
    static QString save_path(const QString& path, const QString& chosen);

    // Scratch files, relative to the working folder.
    static const QString kThumbnailFile;
    static const QString kPreviewFile;
    static const QString kPreviewThumbnailFile;

signals:
    // A preview has replaced the picture.
    void preview_shown();

private:
    void create_controls();
    QLabel* page_label(const QString& text) const;
    PyPushButton* page_button(const QString& text) const;
    PySlider* page_slider() const;
    Pycombobox* page_combobox(const QList<page_controls::Item>& items) const;
    PyToggle* page_toggle() const;
    // A control's value as its widget holds it.
    static page_controls::Value value_of(const Placed& placed);
    // Sets a control's value, each widget in its own terms.
    static void set_value(const Placed& placed, int number);
    PyPushButton* action_button(const QString& text, const char* icon) const;
    void write_value_labels();
    // Asks for a font when none has been chosen; true when it asked.
    bool ask_font_if_missing();
    void choose_font();

    // The render parameters as the controls give them now.
    BatchSnapshot read_controls(const QStringList& file_list = {}) const;

    void show();
    // While a pick loads: the old facts cannot be edited, and a line says why.
    void show_loading();
    void show_picked(const page_jobs::Picked& picked);
    void preview();
    void save();
    // The render the controls give now.
    page_jobs::Order order(const BatchSnapshot& c) const;
    void save_failed(const QString& file, const QString& output, const QString& font,
                     const Function::PhotoRecord& record, const QString& error);
    // Starts what waits, once nothing it must follow is in flight: a save
    // after the preview in flight, then the latest preview.
    void drain();
    void start_preview();
    void show_preview(const page_jobs::Previewed& previewed);
    // The old photo's preview never shows; a waiting one is forgotten.
    void drop_preview();
    // While a batch runs, nothing that starts other work can be used.
    void set_work_controls_enabled(bool enabled);
    void put_picture(QLabel* label);
    // A label showing a thumbnail, sharp at the screen's pixel ratio.
    QLabel* picture_label(const QImage& image, QSize shown, QLabel* reuse = nullptr) const;
    qreal pixel_ratio() const;
    // Runs one handler: a failure abandons it, with the error on the console.
    void guarded(const std::function<void()>& step) const;
    // The failure line under the picture; a stale picture is dimmed.
    void show_failure(const QString& text, const QString& detail = {});
    void clear_notice();
    // Adds a page widget to a slot and shows it; `stowed` gives it back to
    // the page, hidden, when a slot lets it go.
    void place(QBoxLayout* slot, QWidget* widget, int stretch = 0,
               Qt::Alignment alignment = {}) const;
    void stow(QWidget* widget) const;
    // Widens the slots whose content does not fit their fixed size.
    void fit_slots();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool controls_placed_ = false;
    bool controls_connected_ = false;
    QPointer<PyPushButton> batch_save_button_;

    // Each pick or batch takes a new ticket; results of an older one are
    // dropped.
    quint64 photo_ticket_ = 0;
    std::shared_ptr<std::atomic<quint64>> latest_pick_ = std::make_shared<std::atomic<quint64>>(0);
    int picks_running_ = 0;
    bool preview_running_ = false;
    bool preview_pending_ = false;
    std::shared_ptr<std::atomic<bool>> preview_cancel_;
    std::shared_ptr<page_jobs::DecodedPhoto> decoded_ = std::make_shared<page_jobs::DecodedPhoto>();
    std::function<void()> queued_save_;
    bool batch_running_ = false;
    PyBusyOverlay* busy_overlay_ = nullptr;

    // A file given at start-up beside one photo that could not be opened:
    // told once that photo's pick (which clears the line) has shown it.
    QString start_refusal_;
    quint64 start_refusal_ticket_ = 0;
    void show_start_refusal();
};
