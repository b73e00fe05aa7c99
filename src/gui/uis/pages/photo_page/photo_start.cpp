// Photos given on the command line, opened as a pick of them would be.

#include "gui/uis/pages/photo_page/photo_page.h"

#include <utility>

#include "gui/uis/pages/photo_page/photo_files.h"
#include "gui/uis/pages/photo_page/photo_messages.h"

void PhotoPage::open_at_start(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Once the window is up: a pick may ask for a font.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            show_photo_page();
            QStringList photos;
            QString refused;
            for (const QString& path : paths) {
                if (is_photo_file(path))
                    photos << path;
                else if (refused.isEmpty())
                    refused = path;
            }
            if (!photos.isEmpty()) {
                guarded([this, photos] {
                    state.files = photos;
                    page_show();
                });
            }
            if (refused.isEmpty())
                return;
            if (photos.size() == 1) {
                // The pick just started would clear the line.
                start_refusal_ = photo_messages::cannot_open(refused);
                start_refusal_ticket_ = photo_ticket_;
            } else {
                show_failure(photo_messages::cannot_open(refused));
            }
        },
        Qt::QueuedConnection);
}

void PhotoPage::show_photo_page()
{
    if (page_slots.show_page)
        page_slots.show_page();
}

void PhotoPage::show_start_refusal()
{
    const QString text = std::exchange(start_refusal_, QString());
    if (text.isEmpty() || start_refusal_ticket_ != photo_ticket_)
        return;
    // Not show_failure: the photo beside the line is current, not dimmed.
    notice_label->setText(text);
    notice_label->setToolTip(QString());
    notice_label->show();
    notice_label->raise();
}
