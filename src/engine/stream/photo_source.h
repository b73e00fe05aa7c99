#pragma once

#include "engine/codec/heif_reader.h"
#include "engine/codec/jpeg_codec.h"
#include "engine/stream/photo_rows.h"
#include "engine/stream/pixel_turn.h"

#include <QList>

#include <memory>
#include <optional>

namespace Function {

// A source photo read from its file, JPEG or HEIF as its content says.
// A HEIF's container turns its pixels upright itself where it has a
// rotation or mirror box: its EXIF orientation then only says what was done
// and must not turn them again. Without either box the EXIF orientation
// turns them, as in a JPEG.
class PhotoSource {
    // Calls `f` with whichever reader this source holds.
    template <class F>
    decltype(auto) with(F f) const
    {
        return heif_ ? f(*heif_) : f(*jpeg_);
    }
    template <class F>
    decltype(auto) with(F f)
    {
        return heif_ ? f(*heif_) : f(*jpeg_);
    }

public:
    explicit PhotoSource(const QString& path);
    // A photo already in memory; `name` stands for the file in messages.
    PhotoSource(const QByteArray& bytes, const QString& name);

    bool is_heif() const { return heif_.has_value(); }
    const QString& path() const { return with([](auto& r) -> const QString& { return r.path(); }); }
    QSize size() const { return with([](auto& r) { return r.size(); }); }
    const QByteArray& exif() const { return with([](auto& r) -> const QByteArray& { return r.exif(); }); }
    const QByteArray& icc() const { return with([](auto& r) -> const QByteArray& { return r.icc(); }); }
    // The XMP and IPTC segments a JPEG carries into its output.
    const QList<JpegSegment>& carried() const;
    // How the pixels must turn to stand upright, given the EXIF orientation.
    PixelTurn upright_turn(int exif_orientation) const;

    void set_memory_budget(int64_t bytes)
    {
        with([&](auto& r) { r.set_memory_budget(bytes); });
    }
    // The threads a HEIF's decode may use (HeifReader::set_threads); a
    // JPEG decodes on one.
    void set_threads(int threads)
    {
        if (heif_)
            heif_->set_threads(threads);
    }
    int64_t decoder_bytes() const { return with([](auto& r) { return r.decoder_bytes(); }); }
    // Whether the rows come as they decode (a JPEG without a quarter turn);
    // otherwise the photo is held whole at three bytes a pixel.
    bool streams(PixelTurn turn) const { return jpeg_ && streams_by_rows(turn); }
    // The photo's rows laid out by `turn`. A HEIF is decoded here, whole.
    std::unique_ptr<PhotoRows> rows(PixelTurn turn);
    // The whole photo, Format_RGB32. Once only.
    QImage decode() { return with([](auto& r) { return r.decode(); }); }
    // The whole photo (Format_RGB32, as stored) at the smallest of 1/1,
    // 1/2, 1/4 and 1/8 of its size that still covers `at_least`: a JPEG
    // through its decoder's scaling, a HEIF decoded whole and shrunk once.
    // Instead of decode(), once only.
    QImage decode_reduced(QSize at_least);

private:
    QByteArray bytes_; // what the readers read from, when given in memory
    std::optional<JpegReader> jpeg_;
    std::optional<HeifReader> heif_;
};

} // namespace Function
