// The coded picture size read from an AV1 sequence header: from libheif's
// own encoder, from headers with a reduced still picture header or with
// timing and decoder model fields, and nothing from one cut short, from a
// run of OBUs that holds none before its frame, or from a broken OBU.
#include "engine/codec/av1_sequence.h"

#include "heif_fixture.h"
#include "row_name.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace Function;

namespace {

QByteArray box_body(const QByteArray& file, const char* type)
{
    const qsizetype at = file.indexOf(QByteArray(type, 4));
    if (at < 4)
        return {};
    return file.mid(at + 4, qsizetype(qFromBigEndian<quint32>(file.constData() + at - 4)) - 8);
}

class BitWriter {
public:
    void bits(quint64 v, int n)
    {
        // Fields wider than 64 bits are written with zeros above.
        for (int i = n - 1; i >= 0; --i)
            bits_.push_back(i < 64 ? int(v >> i & 1) : 0);
    }
    // The timing info's variable length code.
    void uvlc(quint64 v)
    {
        int length = 0;
        while ((v + 1) >> (length + 1))
            ++length;
        bits(0, length);
        bits(v + 1, length + 1);
    }
    QByteArray bytes() const
    {
        QByteArray out;
        for (size_t i = 0; i < bits_.size(); i += 8) {
            int byte = 0;
            for (size_t k = 0; k < 8; ++k)
                byte = byte << 1 | (i + k < bits_.size() ? bits_[i + k] : 0);
            out.append(char(byte));
        }
        return out;
    }

private:
    std::vector<int> bits_;
};

// The size fields that end every sequence header's part read here: the
// smallest bit counts that hold the sides.
void frame_size(BitWriter& w, int width, int height)
{
    auto bits_for = [](int v) {
        int n = 1;
        while ((v - 1) >> n)
            ++n;
        return n;
    };
    const int wb = bits_for(width), hb = bits_for(height);
    w.bits(quint64(wb - 1), 4);
    w.bits(quint64(hb - 1), 4);
    w.bits(quint64(width - 1), wb);
    w.bits(quint64(height - 1), hb);
}

QByteArray reduced_still_picture(int width, int height)
{
    BitWriter w;
    w.bits(0, 3); // seq_profile
    w.bits(1, 1); // still_picture
    w.bits(1, 1); // reduced_still_picture_header
    w.bits(13, 5); // seq_level_idx
    frame_size(w, width, height);
    return w.bytes();
}

// Timing info with an equal picture interval, a decoder model, and three
// operating points: one above level 7 (with a tier), one with the decoder
// model's delays, one with an initial display delay.
QByteArray with_timing_info(int width, int height)
{
    BitWriter w;
    w.bits(1, 3); // seq_profile
    w.bits(0, 1);
    w.bits(0, 1);
    w.bits(1, 1); // timing_info_present_flag
    w.bits(1001, 32);
    w.bits(60000, 32);
    w.bits(1, 1); // equal_picture_interval
    w.uvlc(40);
    w.bits(1, 1); // decoder_model_info_present_flag
    w.bits(9, 5); // buffer_delay_length_minus_1: delays of 10 bits
    w.bits(77, 32);
    w.bits(3, 5);
    w.bits(4, 5);
    w.bits(1, 1); // initial_display_delay_present_flag
    w.bits(2, 5); // three operating points
    // 0: level 12 with its tier, nothing else.
    w.bits(0x101, 12);
    w.bits(12, 5);
    w.bits(1, 1);
    w.bits(0, 1);
    w.bits(0, 1);
    // 1: the decoder model's delays.
    w.bits(0x103, 12);
    w.bits(5, 5);
    w.bits(1, 1);
    w.bits(700, 10);
    w.bits(300, 10);
    w.bits(1, 1);
    w.bits(0, 1);
    // 2: an initial display delay.
    w.bits(0x107, 12);
    w.bits(8, 5);
    w.bits(0, 1); // seq_tier
    w.bits(0, 1);
    w.bits(1, 1);
    w.bits(9, 4);
    frame_size(w, width, height);
    return w.bytes();
}

QByteArray leb128(quint64 v)
{
    QByteArray out;
    do {
        const int b = int(v & 0x7F);
        v >>= 7;
        out.append(char(b | (v ? 0x80 : 0)));
    } while (v);
    return out;
}

// An OBU of `type` with its size field.
QByteArray obu(int type, const QByteArray& payload)
{
    return QByteArray(1, char(type << 3 | 0x02)) + leb128(quint64(payload.size())) + payload;
}

QByteArray av1c_holding(const QByteArray& obus) { return QByteArray("\x81\x00\x0c\x00", 4) + obus; }

struct SequenceCase {
    const char* name;
    std::function<QByteArray()> obus;
    std::optional<QSize> want;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Av1Sequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Av1Sequence, GivesTheCodedSize)
{
    EXPECT_EQ(av1_obus_size(GetParam().obus()), GetParam().want);
    EXPECT_EQ(av1_coded_size(av1c_holding(GetParam().obus())), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Obus, Av1Sequence,
    ::testing::Values(
        SequenceCase{"reduced_still_picture",
                     [] { return obu(1, reduced_still_picture(10000, 7500)); }, QSize(10000, 7500)},
        SequenceCase{"timing_info_and_operating_points",
                     [] { return obu(1, with_timing_info(8192, 5464)); }, QSize(8192, 5464)},
        SequenceCase{"after_a_temporal_delimiter",
                     [] { return obu(2, {}) + obu(1, reduced_still_picture(256, 256)); },
                     QSize(256, 256)},
        SequenceCase{"with_an_extension_header",
                     [] {
                         const QByteArray payload = with_timing_info(65536, 1);
                         return QByteArray("\x0e\x00", 2) + leb128(quint64(payload.size())) + payload;
                     },
                     QSize(65536, 1)},
        SequenceCase{"without_a_size_field",
                     [] { return QByteArray(1, char(1 << 3)) + reduced_still_picture(640, 480); },
                     QSize(640, 480)},
        // Its size field names more than follows, as in a prefix of the data.
        SequenceCase{"cut_after_the_size",
                     [] {
                         return QByteArray(1, char(1 << 3 | 0x02)) + leb128(5000) +
                             with_timing_info(4000, 3000);
                     },
                     QSize(4000, 3000)},
        SequenceCase{"cut_in_the_size",
                     [] { return obu(1, with_timing_info(8192, 5464)).chopped(1); }, std::nullopt},
        SequenceCase{"cut_in_the_operating_points",
                     [] { return obu(1, with_timing_info(8192, 5464).left(22)); }, std::nullopt},
        SequenceCase{
            "frame_before_any_header",
            [] { return obu(6, QByteArray(40, '\x55')) + obu(1, reduced_still_picture(64, 64)); },
            std::nullopt},
        SequenceCase{"forbidden_bit_set",
                     [] {
                         QByteArray o = obu(1, reduced_still_picture(64, 64));
                         o[0] = char(quint8(o[0]) | 0x80);
                         return o;
                     },
                     std::nullopt},
        SequenceCase{"endless_size_field",
                     [] { return QByteArray(1, char(1 << 3 | 0x02)) + QByteArray(9, '\xff'); },
                     std::nullopt},
        SequenceCase{"empty", [] { return QByteArray(); }, std::nullopt}),
    qm_test::NameBy<&SequenceCase::name>());

TEST(Av1SequenceHeader, EveryPrefixCutShortGivesNothing)
{
    for (const QByteArray& header :
         {reduced_still_picture(10000, 7500), with_timing_info(8192, 5464)})
        for (qsizetype n = 0; n < header.size(); ++n)
            EXPECT_EQ(av1_sequence_size(header.left(n)), std::nullopt) << n;
}

// libheif's AV1 encoder: its data begins with a sequence header of the
// picture's size; an av1C tells nothing from its fixed fields alone, and
// the size once it carries that header.
TEST(Av1SequenceOfTheEncoder, GivesThePictureSize)
{
    for (const QSize size : {QSize(64, 48), QSize(37, 21)}) {
        SCOPED_TRACE(size.width());
        const QByteArray avif = qm_fixture::make_heif(
            qm_fixture::test_pattern(size.width(), size.height()), 1, {}, {}, 90,
            heif_compression_AV1);
        const QByteArray data = box_body(avif, "mdat");
        const QByteArray fixed = box_body(avif, "av1C").left(4);
        ASSERT_EQ(fixed.size(), 4);
        EXPECT_EQ(av1_obus_size(data), size);
        EXPECT_EQ(av1_coded_size(fixed), std::nullopt);
        EXPECT_EQ(av1_coded_size(fixed + data), size);
    }
}

} // namespace
