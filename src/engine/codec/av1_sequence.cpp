#include "engine/codec/av1_sequence.h"

namespace Function {

namespace {

constexpr int kSequenceHeaderObu = 1;
constexpr int kTemporalDelimiterObu = 2;
constexpr int kPaddingObu = 15;
constexpr int kMetadataObu = 5;
// The fixed fields of an av1C box before its configOBUs.
constexpr int kAv1cHeaderBytes = 4;

// Bits read most significant first; reading past the end sets `ok` false
// and yields zeros.
class Bits {
public:
    explicit Bits(const QByteArray& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    quint32 bits(int n)
    {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | bit();
        return v;
    }
    void skip(int n)
    {
        for (int i = 0; i < n; ++i)
            bit();
    }
    // Variable length code of the timing info; 32 zeros or more mean its
    // largest value, whose bits are then not there to read.
    void skip_uvlc()
    {
        int zeros = 0;
        while (ok_ && bit() == 0)
            ++zeros;
        if (zeros < 32)
            skip(zeros);
    }

private:
    quint32 bit()
    {
        if (at_ >= qint64(bytes_.size()) * 8) {
            ok_ = false;
            return 0;
        }
        const quint32 b = quint8(bytes_[qsizetype(at_ / 8)]) >> (7 - at_ % 8) & 1;
        ++at_;
        return b;
    }

    const QByteArray& bytes_;
    qint64 at_ = 0;
    bool ok_ = true;
};

// An unsigned LEB128 number of at most eight bytes at `at`, which it
// passes; nothing when cut short.
std::optional<quint64> leb128(const QByteArray& bytes, qsizetype& at)
{
    quint64 value = 0;
    for (int i = 0; i < 8; ++i) {
        if (at >= bytes.size())
            return std::nullopt;
        const auto b = quint8(bytes[at++]);
        value |= quint64(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<QSize> av1_sequence_size(const QByteArray& payload)
{
    Bits b(payload);
    b.skip(3); // seq_profile
    b.skip(1); // still_picture
    if (b.bits(1)) { // reduced_still_picture_header
        b.skip(5); // seq_level_idx[0]
    } else {
        bool decoder_model_info = false;
        int buffer_delay_bits = 0;
        if (b.bits(1)) { // timing_info_present_flag
            b.skip(32 + 32); // num_units_in_display_tick, time_scale
            if (b.bits(1)) // equal_picture_interval
                b.skip_uvlc(); // num_ticks_per_picture_minus_1
            decoder_model_info = b.bits(1) != 0;
            if (decoder_model_info) {
                buffer_delay_bits = int(b.bits(5)) + 1;
                b.skip(32); // num_units_in_decoding_tick
                b.skip(5 + 5); // buffer_removal_time and frame_presentation_time lengths
            }
        }
        const bool initial_display_delay = b.bits(1) != 0;
        const int operating_points = int(b.bits(5)) + 1;
        for (int i = 0; i < operating_points && b.ok(); ++i) {
            b.skip(12); // operating_point_idc
            if (b.bits(5) > 7) // seq_level_idx
                b.skip(1); // seq_tier
            if (decoder_model_info && b.bits(1)) // decoder_model_present_for_this_op
                b.skip(2 * buffer_delay_bits + 1); // the buffer delays, low_delay_mode_flag
            if (initial_display_delay && b.bits(1))
                b.skip(4); // initial_display_delay_minus_1
        }
    }
    const int width_bits = int(b.bits(4)) + 1, height_bits = int(b.bits(4)) + 1;
    const qint64 width = qint64(b.bits(width_bits)) + 1;
    const qint64 height = qint64(b.bits(height_bits)) + 1;
    if (!b.ok())
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QSize> av1_obus_size(const QByteArray& obus)
{
    qsizetype at = 0;
    while (at < obus.size()) {
        const auto header = quint8(obus[at++]);
        const int type = header >> 3 & 0xF;
        if (header & 0x80)
            return std::nullopt; // obu_forbidden_bit
        if (header & 0x04)
            ++at; // obu_extension_header
        qint64 size = obus.size() - at;
        if (header & 0x02) { // obu_has_size_field
            const auto s = leb128(obus, at);
            if (!s)
                return std::nullopt;
            size = qint64(std::min<quint64>(*s, quint64(obus.size())));
        }
        if (at > obus.size())
            return std::nullopt;
        if (type == kSequenceHeaderObu)
            return av1_sequence_size(
                obus.mid(at, qsizetype(std::min<qint64>(size, obus.size() - at))));
        // Only these may come before the sequence header.
        if (type != kTemporalDelimiterObu && type != kPaddingObu && type != kMetadataObu)
            return std::nullopt;
        at += qsizetype(size);
    }
    return std::nullopt;
}

std::optional<QSize> av1_coded_size(const QByteArray& av1c)
{
    if (av1c.size() <= kAv1cHeaderBytes)
        return std::nullopt;
    return av1_obus_size(av1c.mid(kAv1cHeaderBytes));
}

} // namespace Function
