// The coded picture size read from an HEVC decoder configuration: from
// the encoder's own, from one with sub-layers and emulation prevention
// bytes, and nothing from one cut short or without its parameter set.
#include "engine/codec/hevc_sps.h"

#include "heif_fixture.h"
#include "heif_grid_fixture.h"
#include "row_name.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace Function;

namespace {

QByteArray hvcc_of(const QByteArray& heif)
{
    const qsizetype at = heif.indexOf("hvcC");
    return heif.mid(at + 4, qsizetype(qFromBigEndian<quint32>(heif.constData() + at - 4)) - 8);
}

// Bits written most significant first, then escaped as a NAL unit is.
class BitWriter {
public:
    void bits(quint64 v, int n)
    {
        // Fields wider than 64 bits are written with zeros above.
        for (int i = n - 1; i >= 0; --i)
            bits_.push_back(i < 64 ? int(v >> i & 1) : 0);
    }
    void ue(quint64 v)
    {
        int length = 0;
        while ((v + 1) >> (length + 1))
            ++length;
        bits(0, length);
        bits(v + 1, length + 1);
    }
    QByteArray nal() const
    {
        QByteArray raw;
        for (size_t i = 0; i < bits_.size(); i += 8) {
            int byte = 0;
            for (size_t k = 0; k < 8; ++k)
                byte = byte << 1 | (i + k < bits_.size() ? bits_[i + k] : 0);
            raw.append(char(byte));
        }
        QByteArray out;
        int zeros = 0;
        for (const char ch : raw) {
            if (zeros >= 2 && quint8(ch) <= 3) {
                out.append('\3');
                zeros = 0;
            }
            zeros = ch == 0 ? zeros + 1 : 0;
            out.append(ch);
        }
        return out;
    }

private:
    std::vector<int> bits_;
};

// A sequence parameter set with two sub-layers, the first with a profile
// and a level of its own: its zero fields need emulation prevention bytes.
QByteArray sps_with_sub_layers(int width, int height)
{
    BitWriter w;
    w.bits(33 << 9 | 1, 16); // NAL unit header: type 33, temporal id 1
    w.bits(0, 4);
    w.bits(2, 3); // sps_max_sub_layers_minus1
    w.bits(1, 1);
    w.bits(0, 88);
    w.bits(90, 8);
    w.bits(0b11, 2); // sub-layer 0: profile and level present
    w.bits(0b00, 2);
    w.bits(0, 2 * 6);
    w.bits(0, 88 + 8);
    w.ue(0);
    w.ue(1); // 4:2:0
    w.ue(quint64(width));
    w.ue(quint64(height));
    w.bits(1, 1); // what follows is not read
    return w.nal();
}

QByteArray hvcc_holding(const QByteArray& sps)
{
    QByteArray out(22, '\0');
    out[0] = 1;
    out.append(char(1)); // one array
    out.append(char(0x80 | 33));
    out.append(QByteArray("\0\1", 2));
    out.append(char(sps.size() >> 8)).append(char(sps.size() & 0xFF));
    return out + sps;
}

struct SpsCase {
    const char* name;
    std::function<QByteArray()> hvcc;
    std::optional<QSize> want;
};

void PrintTo(const SpsCase& c, std::ostream* os) { *os << c.name; }

class HevcSps : public ::testing::TestWithParam<SpsCase> {};

TEST_P(HevcSps, GivesTheCodedSize)
{
    EXPECT_EQ(hevc_coded_size(GetParam().hvcc()), GetParam().want);
}

QByteArray encoded(int width, int height)
{
    return hvcc_of(qm_fixture::make_heif(qm_fixture::test_pattern(width, height)));
}

std::optional<QSize> coded(int width, int height)
{
    return hevc_coded_size(encoded(width, height));
}

// The encoder pads a picture to whole coding blocks (their size is its
// own choice) and crops it back in the container.
TEST(HevcSpsOfTheEncoder, CoversThePictureInWholeBlocks)
{
    for (const QSize size : {QSize(64, 48), QSize(37, 21), QSize(200, 8)}) {
        SCOPED_TRACE(size.width());
        const std::optional<QSize> got = coded(size.width(), size.height());
        ASSERT_TRUE(got.has_value());
        EXPECT_GE(got->width(), size.width());
        EXPECT_GE(got->height(), size.height());
        EXPECT_LT(got->width(), size.width() + 64);
        EXPECT_LT(got->height(), size.height() + 64);
        EXPECT_EQ(got->width() % 8, 0);
        EXPECT_EQ(got->height() % 8, 0);
    }
}

// An item's data that begins with its parameter sets, each behind a
// four-byte length, as an hvcC without them leaves them to the data.
TEST(HevcSpsInTheData, FoundAmongTheFirstUnitsOnly)
{
    const QByteArray file = qm_fixture::make_heif(qm_fixture::test_pattern(64, 48));
    const QByteArray sets = qm_fixture::grid_detail::length_prefixed_parameter_sets(
        qm_fixture::grid_detail::find_box(file, "hvcC"));
    const QByteArray slices = qm_fixture::grid_detail::find_box(file, "mdat").mid(8);
    const std::optional<QSize> whole = coded(64, 48);
    ASSERT_TRUE(whole.has_value());

    EXPECT_EQ(hevc_stream_size(sets + slices), whole);
    // The slices alone, as libheif stores an item: no parameter set.
    EXPECT_EQ(hevc_stream_size(slices), std::nullopt);
    // A unit whose length runs past what was read ends the search.
    EXPECT_EQ(hevc_stream_size(slices.left(64) + sets), std::nullopt);
    // Cut inside the sequence parameter set, the second unit after the VPS.
    const qsizetype vps = qsizetype(qFromBigEndian<quint32>(sets.constData()));
    EXPECT_EQ(hevc_stream_size(sets.left(4 + vps + 4 + 3)), std::nullopt);
    EXPECT_EQ(hevc_stream_size(QByteArray()), std::nullopt);
    EXPECT_EQ(hevc_stream_size(QByteArray::fromHex("00000000")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, HevcSps,
    ::testing::Values(
        SpsCase{"sub_layers_and_escapes",
                [] { return hvcc_holding(sps_with_sub_layers(8064, 6048)); }, QSize(8064, 6048)},
        SpsCase{"parameter_set_cut_in_its_size",
                [] { return hvcc_holding(sps_with_sub_layers(8064, 6048).chopped(4)); }, std::nullopt},
        SpsCase{"array_cut_short",
                [] { return hvcc_holding(sps_with_sub_layers(8064, 6048)).chopped(1); }, std::nullopt},
        SpsCase{"cut_in_its_arrays", [] { return encoded(64, 48).left(30); }, std::nullopt},
        SpsCase{"no_arrays", [] { return encoded(64, 48).left(22) + QByteArray(1, '\0'); },
                std::nullopt},
        SpsCase{"header_only", [] { return QByteArray(22, '\0'); }, std::nullopt},
        SpsCase{"zero_width", [] { return hvcc_holding(sps_with_sub_layers(0, 48)); }, std::nullopt}),
    qm_test::NameBy<&SpsCase::name>());

} // namespace
