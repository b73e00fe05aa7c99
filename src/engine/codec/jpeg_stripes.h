#pragma once

#include "engine/base/band_buffer.h"
#include "engine/codec/jpeg_codec.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace Function {

// Encodes one picture on several threads: the rows are cut into stripes of
// stripe_rows() rows, each stripe is coded on its own with restarted DC
// prediction, and the stripes are joined in order by restart markers into
// one baseline JPEG. The pixels decode exactly as from a single encoder;
// the file only gains a restart marker per stripe.
class StripeEncoder {
public:
    // `app1` is the whole EXIF segment payload (empty for none); `write`
    // takes the file's bytes in order and runs on the caller's thread.
    // Every failure throws an EngineError naming `path`, a coder's at the
    // next call after it, whichever stripe failed.
    StripeEncoder(const QString& path, QSize size, const JpegWriteOptions& options, const QByteArray& app1,
                  int threads, std::function<void(const char*, qint64)> write);
    ~StripeEncoder();
    StripeEncoder(const StripeEncoder&) = delete;
    StripeEncoder& operator=(const StripeEncoder&) = delete;

    // The next `count` rows of Format_RGB32 pixels, copied in. Waits while
    // every stripe buffer is in use.
    void write_rows(const uchar* const* rows, int count);
    // Whether `count` rows in `pixels` are the next whole stripe, in a
    // buffer of a stripe's size.
    bool takes_whole(const BandBuffer& pixels, int count) const;
    // The next whole stripe (takes_whole()): `count` rows laid out one after
    // another in `pixels`, which is taken in exchange for a buffer of the
    // same size. With `white` every pixel is white and `pixels` is left alone.
    void write_stripe(BandBuffer& pixels, int count, bool white);
    // After the last row: every stripe coded and written.
    void finish();

    // Rows per stripe for a picture `width` pixels wide: a whole number of
    // 8-row block rows, and no more blocks than a restart interval holds.
    static int stripe_rows(int width);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Test seam: from now on, the coder of the stripe at `stripe_index` finds no memory for its bytes (-1: none).
void fail_stripe_output_for_test(int stripe_index);

} // namespace Function
