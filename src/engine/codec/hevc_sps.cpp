/*
 * Reads the coded picture size from an HEVC sequence parameter set without decoding anything.
 * hevc_coded_size finds the SPS unit inside an hvcC configuration, and hevc_stream_size finds it
 * among length-prefixed units at the start of coded data. Both hand that unit to hevc_sps_size,
 * which walks its bit fields with Bits as far as the picture width and height. A read past the
 * data, an overlong Exp-Golomb code, or a zero or oversized side yields nothing instead of a size.
 */
#include "engine/codec/hevc_sps.h"

#include <cstdint>

namespace Function {

namespace {

constexpr int kSpsNalType = 33;
// The fixed fields of an hvcC box before its arrays of NAL units.
constexpr int kHvccHeaderBytes = 22;

// Bits of a NAL unit's payload, its emulation prevention bytes (00 00 03)
// taken out; reading past the end sets `ok` false and yields zeros.
class Bits {
public:
    // Example: bytes 00 00 03 01 become 00 00 01; the 03 after two zeros is dropped and the zero
    // count starts again.
    explicit Bits(const QByteArray& nal)
    {
        int zeros = 0;
        for (const char ch : nal) {
            const auto b = quint8(ch);
            if (zeros >= 2 && b == 3) {
                zeros = 0;
                continue;
            }
            zeros = b == 0 ? zeros + 1 : 0;
            bytes_.append(char(b));
        }
    }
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
    // Exp-Golomb; larger than any picture side once past 31 leading zeros.
    quint64 ue()
    {
        int zeros = 0;
        while (ok_ && bit() == 0)
            if (++zeros > 31)
                ok_ = false;
        // Example: bits 00101 give two leading zeros, then 01, so the value is 3 + 1 = 4.
        return ok_ ? (quint64(1) << zeros) - 1 + bits(zeros) : 0;
    }

private:
    quint32 bit()
    {
        if (at_ >= qint64(bytes_.size()) * 8) {
            ok_ = false;
            return 0;
        }
        // Bits are read most significant first within each byte.
        const quint32 b = quint8(bytes_[qsizetype(at_ / 8)]) >> (7 - at_ % 8) & 1;
        ++at_;
        return b;
    }

    QByteArray bytes_;
    qint64 at_ = 0;
    bool ok_ = true;
};

} // namespace

std::optional<QSize> hevc_sps_size(const QByteArray& nal)
{
    Bits b(nal);
    b.skip(16); // NAL unit header
    b.skip(4); // sps_video_parameter_set_id
    const int sub_layers = int(b.bits(3));
    b.skip(1);
    // profile_tier_level: the general profile and level, then each sub-layer's.
    b.skip(88 + 8);
    bool profile[8] = {}, level[8] = {};
    for (int i = 0; i < sub_layers; ++i) {
        profile[i] = b.bits(1) != 0;
        level[i] = b.bits(1) != 0;
    }
    // With any sub-layers, the flag pairs are padded to eight pairs: 3 sub-layers skip 2 x 5 = 10
    // bits.
    if (sub_layers > 0)
        b.skip(2 * (8 - sub_layers));
    for (int i = 0; i < sub_layers; ++i)
        b.skip((profile[i] ? 88 : 0) + (level[i] ? 8 : 0));
    b.ue(); // sps_seq_parameter_set_id
    // chroma_format_idc 3 (4:4:4) carries one extra flag before the width.
    if (b.ue() == 3)
        b.skip(1); // separate_colour_plane_flag
    const quint64 width = b.ue(), height = b.ue();
    if (!b.ok() || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QSize> hevc_coded_size(const QByteArray& hvcc)
{
    if (hvcc.size() <= kHvccHeaderBytes)
        return std::nullopt;
    qsizetype at = kHvccHeaderBytes;
    // After the 22 header bytes come a count byte, then per array a type byte (its low six bits),
    // a two-byte unit count, and units each behind a two-byte length.
    const int arrays = quint8(hvcc[at++]);
    for (int a = 0; a < arrays; ++a) {
        if (at + 3 > hvcc.size())
            return std::nullopt;
        const int type = quint8(hvcc[at]) & 0x3F;
        const int count = quint8(hvcc[at + 1]) << 8 | quint8(hvcc[at + 2]);
        at += 3;
        for (int n = 0; n < count; ++n) {
            if (at + 2 > hvcc.size())
                return std::nullopt;
            const int length = quint8(hvcc[at]) << 8 | quint8(hvcc[at + 1]);
            at += 2;
            if (at + length > hvcc.size())
                return std::nullopt;
            // The first SPS found decides, even when it cannot be read.
            if (type == kSpsNalType)
                return hevc_sps_size(hvcc.mid(at, length));
            at += length;
        }
    }
    return std::nullopt;
}

std::optional<QSize> hevc_stream_size(const QByteArray& data)
{
    qsizetype at = 0;
    while (at + 4 <= data.size()) {
        const qint64 length = qint64(quint8(data[at])) << 24 | quint8(data[at + 1]) << 16 |
            quint8(data[at + 2]) << 8 | quint8(data[at + 3]);
        at += 4;
        // A unit shorter than its two header bytes or running past the data ends the search with
        // nothing.
        if (length < 2 || length > data.size() - at)
            return std::nullopt;
        // Only the first SPS is read; other units are passed over by their length.
        if ((quint8(data[at]) >> 1 & 0x3F) == kSpsNalType)
            return hevc_sps_size(data.mid(at, qsizetype(length)));
        at += qsizetype(length);
    }
    return std::nullopt;
}

} // namespace Function
