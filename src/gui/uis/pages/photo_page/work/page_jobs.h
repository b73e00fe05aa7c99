#pragma once

#include "engine/record/photo_record.h"
#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

// The engine work of the page, run on a worker: each job takes copies of
// what it needs, touches no widget, and gives its outcome as a value
// (failures as text) for the UI thread to show.
namespace page_jobs {

struct Picked {
    Function::PhotoRecord record; // the empty record when it cannot be read
    QImage thumbnail; // null when the picture cannot be shown
    QSize shown; // its size on screen
    QString error; // why the picture cannot be shown
    bool dropped = false; // a newer pick came first: nothing written
};

class DecodedPhoto;

// The record and the thumbnail of a picked photo, from one read of the
// file; the thumbnail is written to `png`. A HEIF, decoded whole for its
// thumbnail anyway, leaves its pixels in `decoded` for the previews. A pick
// whose `ticket` is no longer `latest` when its turn comes writes nothing,
// so the scratch file ends as the newest pick's.
Picked pick(const Function::DataRoot& data, const QString& file, const QString& png,
            qreal pixel_ratio, std::shared_ptr<const std::atomic<quint64>> latest, quint64 ticket,
            DecodedPhoto& decoded);

// One render as the controls gave it.
struct Order {
    Function::DataRoot data;
    QString file;
    Function::PhotoRecord record;
    Function::FrameLook look;
};

// The current photo's pixels, decoded once for all its previews and
// dropped when another photo is picked.
class DecodedPhoto {
public:
    // Forgets the pixels: the photo of `ticket` is current from now on.
    void reset(quint64 ticket);
    // The pixels of `file` while `ticket` is current, decoded at the first
    // ask; null when they cannot be had (over the memory budget, unreadable:
    // the render then reads the file and says why).
    QImage get(const Function::DataRoot& data, const QString& file, quint64 ticket);
    // Keeps `pixels` of `file` while `ticket` is current.
    void put(const QString& file, const QImage& pixels, quint64 ticket);

private:
    QMutex mutex_;
    quint64 ticket_ = 0;
    QString file_;
    QImage pixels_;
    bool failed_ = false;
};

struct Previewed {
    QImage picture; // the thumbnail of the preview
    QSize shown;
    QString error;
};

// The preview render into `jpeg` with its thumbnail written to `png`, from
// `photo` when it holds the file's pixels; `cancel` abandons it.
Previewed preview(const Order& order, const QString& jpeg, const QString& png, qreal pixel_ratio,
                  std::shared_ptr<const std::atomic<bool>> cancel, const QImage& photo = {});

// The full-size render into `output`; the error text, empty on success.
QString save(const Order& order, const QString& output);

} // namespace page_jobs
