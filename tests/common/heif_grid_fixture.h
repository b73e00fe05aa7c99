#pragma once

// Test fixtures: HEIF grids built box by box around one tile that libheif
// codes, so that each field a hostile file may lie about can be set apart.
//
//   qm_fixture::HeifGrid g;           // 2 x 2 tiles of 64 pixels, honest
//   g.width = g.height = 5000;        // ... declaring a canvas they do not cover
//   QByteArray file = qm_fixture::make_heif_grid(g);

#include "heif_fixture.h"

#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qm_fixture {

struct HeifGrid {
    int columns = 2, rows = 2;
    // The pixels the tile is coded with.
    int tile = 64;
    // What the tiles' and the grid's "ispe" boxes and the grid's descriptor
    // declare; 0 takes the honest value.
    int claimed_tile = 0;
    int width = 0, height = 0;
    // Every reference names one tile item, in place of an item per tile.
    bool one_tile_item = false;
    // Each tile item gets its own copy of the coded data, in place of all
    // pointing at one.
    bool own_data = false;
    // The tile's pixels have a sensor's grain, in place of being flat.
    bool grain = false;
    // The decoder configuration keeps its header but drops its parameter
    // sets (AV1: its configOBUs), the coded size among them.
    bool without_sps = false;
    // The tiles are coded in AV1 (an AVIF file), in place of HEVC.
    bool av1 = false;
    // The tile's data carries no sequence header (AV1: it is dropped; HEVC:
    // the parameter sets `without_sps` takes from the hvcC are not put at
    // its start), so that with `without_sps` no part of the file tells the
    // coded size.
    bool data_without_sequence_header = false;
    // What the HEVC sequence parameter set says the tile codes, each side;
    // 0 leaves it as the encoder wrote it.
    int coded_tile = 0;
    // The primary image is the one tile itself, coded whole, in place of a
    // grid of them.
    bool single = false;
};

namespace grid_detail {

inline QByteArray be(quint64 v, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        out[i] = char(v & 0xFF);
    return out;
}

inline QByteArray box(const char* type, const QByteArray& body)
{
    return be(quint64(8 + body.size()), 4) + QByteArray(type, 4) + body;
}

inline QByteArray full_box(const char* type, int version, const QByteArray& body)
{
    return box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + body);
}

// The whole box of `type` that first appears in `file`.
inline QByteArray find_box(const QByteArray& file, const char* type)
{
    const qsizetype at = file.indexOf(QByteArray(type, 4));
    if (at < 4)
        throw std::runtime_error(std::string("heif_grid_fixture: no box ") + type);
    const auto size = qsizetype(qFromBigEndian<quint32>(file.constData() + at - 4));
    return file.mid(at - 4, size);
}

// AV1 data parted into its sequence header OBU and the OBUs around it: the
// OBUs libheif's encoder writes all carry their size.
inline std::pair<QByteArray, QByteArray> split_sequence_header(const QByteArray& obus)
{
    QByteArray header, rest;
    qsizetype at = 0;
    while (at < obus.size()) {
        const qsizetype start = at;
        const auto first = quint8(obus[at++]);
        if (first & 0x04)
            ++at;
        quint64 size = 0;
        for (int shift = 0; at < obus.size(); shift += 7) {
            const auto b = quint8(obus[at++]);
            size |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        at += qsizetype(size);
        ((first >> 3 & 0xF) == 1 ? header : rest) += obus.mid(start, at - start);
    }
    return {header, rest};
}

// The parameter sets of an hvcC box, each behind a four-byte length, as
// an item's data may begin with them.
inline QByteArray length_prefixed_parameter_sets(const QByteArray& hvcc_box)
{
    const QByteArray b = hvcc_box.mid(8);
    QByteArray out;
    qsizetype at = 22;
    const int arrays = quint8(b[at++]);
    for (int a = 0; a < arrays; ++a) {
        const int count = quint8(b[at + 1]) << 8 | quint8(b[at + 2]);
        at += 3;
        for (int n = 0; n < count; ++n) {
            const int length = quint8(b[at]) << 8 | quint8(b[at + 1]);
            out += be(quint64(length), 4) + b.mid(at + 2, length);
            at += 2 + length;
        }
    }
    return out;
}

// Bits of a NAL unit's payload, read and written most significant first;
// emulation prevention bytes are taken out on reading, put back on writing.
struct NalBits {
    std::vector<int> bits;
    size_t at = 0;

    static NalBits of(const QByteArray& nal)
    {
        NalBits b;
        int zeros = 0;
        for (const char ch : nal) {
            const auto byte = quint8(ch);
            if (zeros >= 2 && byte == 3) {
                zeros = 0;
                continue;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            for (int i = 7; i >= 0; --i)
                b.bits.push_back(byte >> i & 1);
        }
        return b;
    }
    quint64 read(int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | quint64(bits.at(at++));
        return v;
    }
    quint64 ue()
    {
        int zeros = 0;
        while (read(1) == 0)
            ++zeros;
        return (quint64(1) << zeros) - 1 + read(zeros);
    }
    void put(quint64 v, int n, std::vector<int>& out) const
    {
        for (int i = n - 1; i >= 0; --i)
            out.push_back(int(v >> i & 1));
    }
    void put_ue(quint64 v, std::vector<int>& out) const
    {
        int length = 0;
        while ((v + 1) >> (length + 1))
            ++length;
        put(0, length, out);
        put(v + 1, length + 1, out);
    }
    static QByteArray nal(const std::vector<int>& bits)
    {
        QByteArray out;
        int zeros = 0;
        for (size_t i = 0; i < bits.size(); i += 8) {
            int byte = 0;
            for (size_t k = 0; k < 8; ++k)
                byte = byte << 1 | (i + k < bits.size() ? bits[i + k] : 0);
            if (zeros >= 2 && byte <= 3) {
                out.append('\3');
                zeros = 0;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            out.append(char(byte));
        }
        return out;
    }
};

// A sequence parameter set saying it codes `width` x `height`, the rest of
// it as it was.
inline QByteArray sps_coding(const QByteArray& sps, int width, int height)
{
    NalBits b = NalBits::of(sps);
    b.read(16 + 4);
    const int sub_layers = int(b.read(3));
    b.read(1 + 88 + 8);
    std::vector<int> profile, level;
    for (int i = 0; i < sub_layers; ++i) {
        profile.push_back(int(b.read(1)));
        level.push_back(int(b.read(1)));
    }
    if (sub_layers > 0)
        b.read(2 * (8 - sub_layers));
    for (int i = 0; i < sub_layers; ++i)
        b.read((profile[size_t(i)] ? 88 : 0) + (level[size_t(i)] ? 8 : 0));
    b.ue();
    if (b.ue() == 3)
        b.read(1);
    std::vector<int> out(b.bits.begin(), b.bits.begin() + std::ptrdiff_t(b.at));
    b.ue();
    b.ue();
    b.put_ue(quint64(width), out);
    b.put_ue(quint64(height), out);
    // The payload ends in a stop bit and zeros up to the byte: shifted, the
    // zeros that no longer fill a byte are dropped.
    size_t end = b.bits.size();
    while (end > b.at && b.bits[end - 1] == 0)
        --end;
    out.insert(out.end(), b.bits.begin() + std::ptrdiff_t(b.at),
               b.bits.begin() + std::ptrdiff_t(end));
    return NalBits::nal(out);
}

// An hvcC box whose sequence parameter set says it codes `width` x `height`.
inline QByteArray hvcc_coding(const QByteArray& hvcc_box, int width, int height)
{
    QByteArray b = hvcc_box.mid(8);
    qsizetype at = 22;
    const int arrays = quint8(b[at++]);
    for (int a = 0; a < arrays; ++a) {
        const int type = quint8(b[at]) & 0x3F;
        const int count = quint8(b[at + 1]) << 8 | quint8(b[at + 2]);
        at += 3;
        for (int n = 0; n < count; ++n) {
            const int length = quint8(b[at]) << 8 | quint8(b[at + 1]);
            if (type == 33) {
                const QByteArray sps = sps_coding(b.mid(at + 2, length), width, height);
                b.replace(at, 2 + length, be(quint64(sps.size()), 2) + sps);
                return box("hvcC", b);
            }
            at += 2 + length;
        }
    }
    throw std::runtime_error("heif_grid_fixture: no sequence parameter set");
}

} // namespace grid_detail

inline QByteArray make_heif_grid(const HeifGrid& g)
{
    using namespace grid_detail;
    // A single coded image: its decoder set-up (hvcC or av1C) and its data (the
    // body of its file's only mdat) serve every tile.
    // Flat, so that a tile costs a few hundred bytes, as the hostile
    // files' tiles do; or grainy, as a camera's are.
    QImage pixels(g.tile, g.tile, QImage::Format_RGB888);
    pixels.fill(QColor(120, 140, 160));
    quint32 seed = 1;
    for (int y = 0; g.grain && y < g.tile; ++y)
        for (int x = 0; x < g.tile; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 27);
            pixels.setPixel(x, y, qRgb(110 + n, 130 + n, 150 + n));
        }
    const QByteArray single = make_heif(pixels, 1, {}, {}, 90,
                                        g.av1 ? heif_compression_AV1 : heif_compression_HEVC);
    QByteArray data = find_box(single, "mdat").mid(8);
    QByteArray config;
    if (g.av1) {
        // libheif's av1C has no configOBUs; a camera's may carry the
        // sequence header there.
        const auto [sequence_header, rest] = split_sequence_header(data);
        config = box("av1C",
                     find_box(single, "av1C").mid(8, 4) +
                         (g.without_sps ? QByteArray() : sequence_header));
        if (g.data_without_sequence_header)
            data = rest;
    } else {
        config = find_box(single, "hvcC");
        if (g.coded_tile)
            config = hvcc_coding(config, g.coded_tile, g.coded_tile);
        if (g.without_sps) {
            if (!g.data_without_sequence_header)
                data = length_prefixed_parameter_sets(config) + data;
            config = box("hvcC", config.mid(8, 22) + QByteArray(1, '\0'));
        }
    }

    const int tiles = g.columns * g.rows;
    const int tile_items = g.one_tile_item ? 1 : tiles;
    const quint32 tile_side = quint32(g.claimed_tile ? g.claimed_tile : g.tile);
    const quint32 width = quint32(g.width ? g.width : g.columns * int(tile_side));
    const quint32 height = quint32(g.height ? g.height : g.rows * int(tile_side));
    const bool wide = width > 0xFFFF || height > 0xFFFF;
    const QByteArray descriptor = QByteArray(1, '\0') + QByteArray(1, char(wide ? 1 : 0)) +
        be(quint64(g.rows - 1), 1) + be(quint64(g.columns - 1), 1) + be(width, wide ? 4 : 2) +
        be(height, wide ? 4 : 2);

    const QByteArray ftyp = g.av1 ? box("ftyp", QByteArray("avif") + be(0, 4) + "mif1avif")
                                  : box("ftyp", QByteArray("heic") + be(0, 4) + "mif1heic");
    if (g.single) {
        // Item 1, the tile coded whole, its data in mdat.
        const QByteArray iinf = full_box(
            "iinf", 0,
            be(1, 2) +
                full_box("infe", 2,
                         be(1, 2) + be(0, 2) + (g.av1 ? "av01" : "hvc1") + QByteArray(1, '\0')));
        const QByteArray iprp = box(
            "iprp",
            box("ipco", config + full_box("ispe", 0, be(tile_side, 4) + be(tile_side, 4))) +
                full_box("ipma", 0, be(1, 4) + be(1, 2) + be(2, 1) + be(0x81, 1) + be(0x02, 1)));
        auto meta_with = [&](qint64 mdat_body) {
            const QByteArray iloc = full_box("iloc", 1,
                                             be(0x4400, 2) + be(1, 2) + be(1, 2) + be(0, 2) +
                                                 be(0, 2) + be(1, 2) + be(quint64(mdat_body), 4) +
                                                 be(quint64(data.size()), 4));
            return full_box("meta", 0,
                            full_box("hdlr", 0, be(0, 4) + "pict" + QByteArray(13, '\0')) +
                                full_box("pitm", 0, be(1, 2)) + iinf + iprp + iloc);
        };
        const qint64 mdat_body = ftyp.size() + meta_with(0).size() + 8;
        return ftyp + meta_with(mdat_body) + box("mdat", data);
    }

    // Item 1 is the grid (in idat), items 2... the tiles (in mdat).
    QByteArray infe = full_box("infe", 2, be(1, 2) + be(0, 2) + "grid" + QByteArray(1, '\0'));
    for (int i = 0; i < tile_items; ++i)
        infe += full_box("infe", 2,
                         be(quint64(2 + i), 2) + be(0, 2) + (g.av1 ? "av01" : "hvc1") +
                             QByteArray(1, '\0'));
    const QByteArray iinf = full_box("iinf", 0, be(quint64(1 + tile_items), 2) + infe);

    QByteArray dimg = be(1, 2) + be(quint64(tiles), 2);
    for (int i = 0; i < tiles; ++i)
        dimg += be(quint64(g.one_tile_item ? 2 : 2 + i), 2);
    const QByteArray iref = full_box("iref", 0, box("dimg", dimg));

    // Properties: 1 hvcC (or av1C), 2 the tile's ispe, 3 the grid's ispe.
    const QByteArray ipco = box("ipco",
                                config + full_box("ispe", 0, be(tile_side, 4) + be(tile_side, 4)) +
                                    full_box("ispe", 0, be(width, 4) + be(height, 4)));
    QByteArray ipma_entries = be(1, 2) + be(1, 1) + be(0x03, 1);
    for (int i = 0; i < tile_items; ++i)
        ipma_entries += be(quint64(2 + i), 2) + be(2, 1) + be(0x81, 1) + be(0x02, 1);
    const QByteArray iprp = box(
        "iprp", ipco + full_box("ipma", 0, be(quint64(1 + tile_items), 4) + ipma_entries));

    // iloc version 1: 4-byte offsets and lengths, no base offset; the
    // tiles' offsets are absolute, so the meta box is laid out twice.
    auto meta_with = [&](qint64 mdat_body) {
        QByteArray entries = be(1, 2) + be(1, 2) + be(0, 2) + be(1, 2) + be(0, 4) +
            be(quint64(descriptor.size()), 4);
        for (int i = 0; i < tile_items; ++i)
            entries += be(quint64(2 + i), 2) + be(0, 2) + be(0, 2) + be(1, 2) +
                be(quint64(mdat_body + (g.own_data ? i * data.size() : 0)), 4) +
                be(quint64(data.size()), 4);
        const QByteArray iloc = full_box("iloc", 1,
                                         be(0x4400, 2) + be(quint64(1 + tile_items), 2) + entries);
        return full_box("meta", 0,
                        full_box("hdlr", 0, be(0, 4) + "pict" + QByteArray(13, '\0')) +
                            full_box("pitm", 0, be(1, 2)) + iinf + iref + iprp + iloc +
                            box("idat", descriptor));
    };
    const qint64 mdat_body = ftyp.size() + meta_with(0).size() + 8;
    QByteArray mdat_body_bytes;
    for (int i = 0; i < (g.own_data ? tile_items : 1); ++i)
        mdat_body_bytes += data;
    return ftyp + meta_with(mdat_body) + box("mdat", mdat_body_bytes);
}

// A container whose location table gives each of `items` items `extents`
// extents of zero-width fields: a few bytes that list millions of them.
inline QByteArray make_heif_with_empty_extents(int items, int extents)
{
    using namespace grid_detail;
    QByteArray entries;
    for (int i = 1; i <= items; ++i)
        entries += be(quint64(i), 2) + be(0, 2) + be(0, 2) + be(quint64(extents), 2);
    const QByteArray iloc = full_box("iloc", 1, be(0, 2) + be(quint64(items), 2) + entries);
    return box("ftyp", QByteArray("heic") + be(0, 4) + "mif1heic") +
        full_box("meta", 0,
                 full_box("hdlr", 0, be(0, 4) + "pict" + QByteArray(13, '\0')) +
                     full_box("pitm", 0, be(1, 2)) + iloc);
}

// Grids a camera never writes, each with a few words of the line that
// refuses it. Let through, they cost libheif seconds and gigabytes.
struct HostileGrid {
    const char* name;
    HeifGrid grid;
    const char* says;
};

inline void PrintTo(const HostileGrid& c, std::ostream* os) { *os << c.name; }

inline std::vector<HostileGrid> hostile_heif_grids()
{
    auto grid = [](int tile, auto edit) {
        HeifGrid g;
        g.tile = tile;
        edit(g);
        return g;
    };
    return {
        {"grid_tiles_do_not_cover_5000", grid(256, [](HeifGrid& g) { g.width = g.height = 5000; }),
         "its grid of 2 x 2 tiles of 256 x 256 pixels does not match its declared 5000 x 5000"},
        {"grid_tiles_do_not_cover_20000", grid(256, [](HeifGrid& g) { g.width = g.height = 20000; }),
         "does not match its declared 20000 x 20000"},
        {"grid_tiles_do_not_cover_23000", grid(256, [](HeifGrid& g) { g.width = g.height = 23000; }),
         "does not match its declared 23000 x 23000"},
        {"grid_tiles_claim_10000", grid(256, [](HeifGrid& g) { g.claimed_tile = 10000; }),
         "its tiles claim 10000 x 10000 pixels, but their coded data holds 256 x 256"},
        // Enough coded data for the pixels claimed; its own header says less.
        {"grid_grainy_tiles_claim_10000",
         grid(64,
              [](HeifGrid& g) {
                  g.claimed_tile = 10000;
                  g.own_data = true;
                  g.grain = true;
              }),
         "but their coded data holds 64 x 64"},
        {"grid_tiles_claim_10000_without_their_size",
         grid(256,
              [](HeifGrid& g) {
                  g.claimed_tile = 10000;
                  g.without_sps = true;
                  g.data_without_sequence_header = true;
              }),
         "its tiles claim 400000000 pixels, more than their"},
        {"grid_of_19881_tiles", grid(16, [](HeifGrid& g) { g.columns = g.rows = 141; }),
         "holds 19882 items, more than the 2048"},
        {"grid_of_1056_tiles",
         grid(16,
              [](HeifGrid& g) {
                  g.columns = 33;
                  g.rows = 32;
                  g.grain = true;
              }),
         "made of 1056 tiles, more than the 1024"},
        {"grid_of_65025_references_to_one_tile",
         grid(16,
              [](HeifGrid& g) {
                  g.columns = g.rows = 255;
                  g.one_tile_item = true;
                  g.grain = true;
              }),
         "made of 65025 tiles"},
        // AVIF: the sequence header in the av1C, or only in the tile's data.
        {"avif_grid_tiles_claim_10000",
         grid(256,
              [](HeifGrid& g) {
                  g.av1 = true;
                  g.claimed_tile = 10000;
                  g.data_without_sequence_header = true;
              }),
         "its tiles claim 10000 x 10000 pixels, but their coded data holds 256 x 256"},
        {"avif_grid_tiles_claim_10000_in_their_data",
         grid(256,
              [](HeifGrid& g) {
                  g.av1 = true;
                  g.claimed_tile = 10000;
                  g.without_sps = true;
              }),
         "its tiles claim 10000 x 10000 pixels, but their coded data holds 256 x 256"},
        {"avif_grid_grainy_tiles_claim_10000",
         grid(64,
              [](HeifGrid& g) {
                  g.av1 = true;
                  g.claimed_tile = 10000;
                  g.own_data = true;
                  g.grain = true;
              }),
         "but their coded data holds 64 x 64"},
        {"avif_grid_tiles_claim_10000_without_their_size",
         grid(256,
              [](HeifGrid& g) {
                  g.av1 = true;
                  g.claimed_tile = 10000;
                  g.without_sps = true;
                  g.data_without_sequence_header = true;
              }),
         "its tiles claim 400000000 pixels, more than their"},
        // The sequence parameter set codes more than the tile declares: the
        // decoder would allocate what it says.
        {"grid_tiles_coded_at_16384", grid(64, [](HeifGrid& g) { g.coded_tile = 16384; }),
         "an image declares 64 x 64 pixels, but its coded data is 16384 x 16384"},
        {"grid_tiles_coded_at_16384_in_their_data",
         grid(64,
              [](HeifGrid& g) {
                  g.coded_tile = 16384;
                  g.without_sps = true;
              }),
         "an image declares 64 x 64 pixels, but its coded data is 16384 x 16384"},
        {"single_image_coded_at_30000",
         grid(64,
              [](HeifGrid& g) {
                  g.single = true;
                  g.coded_tile = 30000;
              }),
         "an image declares 64 x 64 pixels, but its coded data is 30000 x 30000"},
        {"single_image_coded_one_block_past_its_size",
         grid(64,
              [](HeifGrid& g) {
                  g.single = true;
                  g.coded_tile = 64 + 64;
              }),
         "an image declares 64 x 64 pixels, but its coded data is 128 x 128"},
        {"single_image_coded_smaller_than_its_size",
         grid(64,
              [](HeifGrid& g) {
                  g.single = true;
                  g.coded_tile = 32;
              }),
         "an image declares 64 x 64 pixels, but its coded data is 32 x 32"},
        // HEVC with its parameter sets at the start of the tile's data.
        {"grid_grainy_tiles_claim_10000_in_their_data",
         grid(64,
              [](HeifGrid& g) {
                  g.claimed_tile = 10000;
                  g.own_data = true;
                  g.grain = true;
                  g.without_sps = true;
              }),
         "but their coded data holds 64 x 64"},
    };
}

} // namespace qm_fixture
