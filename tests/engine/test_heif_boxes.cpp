// Whether a HEIF's primary image carries a rotation or mirror box, read
// from the container's boxes, whatever state those boxes are in.
#include "engine/codec/heif_meta.h"

#include "row_name.h"

#include <QList>

#include <gtest/gtest.h>

#include <ostream>

using namespace Function;

namespace {

QByteArray be32(uint32_t v)
{
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
    return b;
}

QByteArray box(const char* type, const QByteArray& body)
{
    return be32(uint32_t(body.size() + 8)) + QByteArray(type, 4) + body;
}

QByteArray full_box(const char* type, int version, int flags, const QByteArray& body)
{
    return box(type, QByteArray(1, char(version)) + be32(uint32_t(flags)).mid(1) + body);
}

// A meta box whose primary item 1 has the properties `types` (listed in
// ipco in this order) associated through ipma; item 2 has every one.
QByteArray file_with(const QList<QByteArray>& types, int primary_has = -1)
{
    QByteArray ipco;
    for (const QByteArray& t : types)
        ipco += box(t.constData(), QByteArray(1, '\0'));
    QByteArray entries;
    auto entry = [&](uint16_t item, const QList<int>& indices) {
        entries += QByteArray(1, char(item >> 8)) + QByteArray(1, char(item & 0xFF)) +
            QByteArray(1, char(indices.size()));
        for (const int i : indices)
            entries += QByteArray(1, char(0x80 | i));
    };
    QList<int> all, primary;
    for (int i = 1; i <= types.size(); ++i) {
        all << i;
        if (primary_has < 0 || primary_has == i)
            primary << i;
    }
    entry(2, all);
    entry(1, primary);
    const QByteArray ipma = full_box("ipma", 0, 0, be32(2) + entries);
    const QByteArray meta = full_box("meta", 0, 0,
                                     box("hdlr", QByteArray(24, '\0')) +
                                         full_box("pitm", 0, 0, QByteArray("\0\1", 2)) +
                                         box("iprp", box("ipco", ipco) + ipma));
    return box("ftyp", QByteArray("heic\0\0\0\0mif1heic", 16)) + meta +
        box("mdat", QByteArray(64, 'x'));
}

std::optional<bool> has_turn(const QByteArray& file)
{
    return heif_primary_has_turn(
        [&](int64_t at, int64_t n) { return file.mid(qsizetype(at), qsizetype(n)); }, file.size());
}

struct BoxCase {
    const char* name;
    QByteArray file;
    std::optional<bool> want;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class HeifBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(HeifBoxes, TellTheTurnOfThePrimaryImage)
{
    EXPECT_EQ(has_turn(GetParam().file), GetParam().want);
}

std::vector<BoxCase> box_cases()
{
    const QByteArray turned = file_with({"ispe", "irot", "hvcC"});
    QByteArray huge_box = turned;
    huge_box.replace(turned.indexOf("meta") - 4, 4, be32(0xFFFFFFF0));
    QByteArray large_size = turned;
    large_size.insert(turned.indexOf("meta") - 4,
                      be32(1) + QByteArray("free") + be32(0xFFFFFFFF) + be32(0xFFFFFFFF));
    return {
        {"rotation", turned, true},
        {"mirror", file_with({"ispe", "hvcC", "imir"}), true},
        {"neither", file_with({"ispe", "hvcC", "colr"}), false},
        // Another item's rotation (a thumbnail's) is not the primary's.
        {"rotation_of_another_item", file_with({"ispe", "irot"}, 1), false},
        {"no_meta", box("ftyp", QByteArray("heic\0\0\0\0", 8)) + box("mdat", QByteArray(8, 'x')),
         std::nullopt},
        {"cut_short", turned.left(turned.indexOf("ipma") + 6), std::nullopt},
        {"box_larger_than_file", huge_box, std::nullopt},
        {"sixty_four_bit_size_past_the_end", large_size, std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, HeifBoxes, ::testing::ValuesIn(box_cases()),
                         qm_test::NameBy<&BoxCase::name>());

} // namespace
