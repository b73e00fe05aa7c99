#pragma once

#include "engine/record/exif_record.h"
#include "engine/record/photo_record.h"
#include "engine/render/scaled_preview.h"
#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The engine work of the page, run on a worker: each job takes copies of
// what it needs, touches no widget, and gives its outcome as a value
// (failures as text) for the UI thread to show.
namespace page_jobs {

struct Picked {
    // The empty record when it cannot be read.
    Function::PhotoRecord record = Function::PhotoRecord::empty();
    QImage thumbnail; // null when the picture cannot be shown
    QSize shown; // its size on screen
    QString error; // why the picture cannot be shown
    bool dropped = false; // a newer pick came first: nothing written
};

class DecodedPhoto;

// The record and the thumbnail of a picked photo, from one read of the
// file; the thumbnail is written to `png`. The photo is decoded once, at
// the reduced scale its previews need, and its pixels left in `decoded`
// for them. A pick whose `ticket` is no longer `latest` when it comes to
// write writes nothing, so the scratch file ends as the newest pick's.
// `before_write` (a test seam) runs between the decode and the write.
Picked pick(const Function::DataRoot& data, const QString& file, const QString& png,
            qreal pixel_ratio, std::shared_ptr<const std::atomic<quint64>> latest, quint64 ticket,
            DecodedPhoto& decoded, Function::RecordForm form = Function::RecordForm::Plain,
            const std::function<void()>& before_write = {});

// One render as the controls gave it.
struct Order {
    Function::DataRoot data;
    QString file;
    Function::PhotoRecord record;
    Function::FrameLook look;
};

// The current photo's pixels at a reduced scale, decoded once for all its
// previews (each laid out once per rotation count) and dropped when
// another photo is picked.
class DecodedPhoto {
public:
    // Forgets the pixels: the photo of `ticket` is current from now on.
    void reset(quint64 ticket);
    // The pixels of `file` laid out for `rotatecount` while `ticket` is
    // current, decoded at the first ask for the page's thumbnail at
    // `pixel_ratio`, and again when `at_least` (a laid-out size) asks for
    // more than they hold. Empty when they cannot be had (over the memory
    // budget, unreadable: the render then reads the file and says why).
    std::optional<Function::LaidPhoto> get(const Function::DataRoot& data, const QString& file,
                                           quint64 ticket, qreal pixel_ratio, int rotatecount,
                                           QSize at_least = {});
    // Keeps `photo` of `file` while `ticket` is current.
    void put(const QString& file, const Function::ReducedPhoto& photo, quint64 ticket);

private:
    QMutex mutex_;
    quint64 ticket_ = 0;
    QString file_;
    std::optional<Function::ReducedPhoto> photo_;
    std::map<int, Function::LaidPhoto> laid_; // by rotation count, 0 to 3
    bool failed_ = false;
};

struct Previewed {
    QImage picture; // the thumbnail of the preview
    QSize shown;
    QString error;
};

// The preview into `jpeg`, and as PNG into `png`: the frame composed at
// the size the page shows it from the photo's pixels kept in `decoded`
// (a DecodedPhoto of its own when none is given), or, when those cannot
// be had, rendered at full size from the file; `cancel` abandons it.
Previewed preview(const Order& order, const QString& jpeg, const QString& png, qreal pixel_ratio,
                  std::shared_ptr<const std::atomic<bool>> cancel, DecodedPhoto* decoded = nullptr,
                  quint64 ticket = 0);

// The full-size render into `output`; the error text, empty on success.
QString save(const Order& order, const QString& output);

} // namespace page_jobs
