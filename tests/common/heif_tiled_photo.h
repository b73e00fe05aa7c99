#pragma once

// Test fixtures: a whole photo coded as a grid of tiles, as phones write
// them (heif_grid_fixture.h builds the hostile grids). libheif 1.15 cannot
// write grids, so each tile is coded by its encoder as a photo of its own
// and the container is put together here.
//
//   QByteArray heif = qm_fixture::make_tiled_heif(image, 512, tiff);

#include "heif_fixture.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <stdexcept>

namespace qm_fixture {

namespace tiled_detail {

inline void put16(QByteArray& b, quint32 v) { b.append(char(v >> 8)).append(char(v)); }
inline void put32(QByteArray& b, quint32 v)
{
    put16(b, v >> 16);
    put16(b, v & 0xffff);
}
inline QByteArray box(const char* type, const QByteArray& body)
{
    QByteArray b;
    put32(b, quint32(8 + body.size()));
    b.append(type, 4).append(body);
    return b;
}
inline QByteArray full_box(const char* type, int version, quint32 flags, const QByteArray& body)
{
    QByteArray head;
    put32(head, (quint32(version) << 24) | flags);
    return box(type, head + body);
}
inline quint32 read32(const QByteArray& b, qsizetype at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
        (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

// The decoder set-up ("hvcC" box, whole) and coded data (the "mdat" box's
// content) of a one-image file as libheif writes it, with no metadata.
struct Coded {
    QByteArray hvcc;
    QByteArray data;
};
inline Coded coded_parts(const QByteArray& file)
{
    Coded out;
    const qsizetype h = file.indexOf("hvcC");
    qsizetype at = 0;
    while (at + 8 <= file.size()) {
        const quint32 size = read32(file, at);
        if (size < 8 || at + size > file.size())
            break;
        if (file.mid(at + 4, 4) == "mdat")
            out.data = file.mid(at + 8, size - 8);
        at += size;
    }
    if (h < 4 || out.data.isEmpty())
        throw std::runtime_error("heif_tiled_photo: unexpected encoder output");
    out.hvcc = file.mid(h - 4, read32(file, h - 4));
    return out;
}

} // namespace tiled_detail

// `image` cut into `tile`-pixel tiles (the last row and column padded by
// repeating the edge), each coded apart, shown as one photo of the image's
// size. `exif_tiff` is the TIFF block of an EXIF item, if any.
inline QByteArray make_tiled_heif(const QImage& image, int tile, const QByteArray& exif_tiff = {},
                                 int quality = 50)
{
    using namespace tiled_detail;
    const int cols = (image.width() + tile - 1) / tile;
    const int rows = (image.height() + tile - 1) / tile;
    if (cols > 256 || rows > 256)
        throw std::runtime_error("heif_tiled_photo: too many tiles");
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);

    QList<Coded> tiles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            QImage part(tile, tile, QImage::Format_RGB32);
            for (int y = 0; y < tile; ++y)
                for (int x = 0; x < tile; ++x)
                    part.setPixel(x, y,
                                  rgb.pixel(std::min(c * tile + x, rgb.width() - 1),
                                            std::min(r * tile + y, rgb.height() - 1)));
            tiles.append(coded_parts(make_heif(part, 1, {}, {}, quality)));
        }

    // Items: tiles 1..n, the grid n+1, the EXIF n+2.
    const quint32 n = quint32(tiles.size());
    const quint32 grid_id = n + 1, exif_id = n + 2;
    const bool has_exif = !exif_tiff.isEmpty();

    QByteArray grid_desc;
    grid_desc.append(char(0)).append(char(0)).append(char(rows - 1)).append(char(cols - 1));
    put16(grid_desc, quint32(image.width()));
    put16(grid_desc, quint32(image.height()));
    QByteArray exif_item;
    if (has_exif) {
        put32(exif_item, 0);
        exif_item.append(exif_tiff);
    }

    QByteArray infos;
    put16(infos, n + 1 + (has_exif ? 1 : 0));
    auto infe = [&](quint32 id, const char* type, bool hidden) {
        QByteArray body;
        put16(body, id);
        put16(body, 0);
        body.append(type, 4).append('\0');
        infos.append(full_box("infe", 2, hidden ? 1 : 0, body));
    };
    for (quint32 i = 1; i <= n; ++i)
        infe(i, "hvc1", true);
    infe(grid_id, "grid", false);
    if (has_exif)
        infe(exif_id, "Exif", false);

    QByteArray refs;
    {
        QByteArray dimg;
        put16(dimg, grid_id);
        put16(dimg, n);
        for (quint32 i = 1; i <= n; ++i)
            put16(dimg, i);
        refs.append(box("dimg", dimg));
        if (has_exif) {
            QByteArray cdsc;
            put16(cdsc, exif_id);
            put16(cdsc, 1);
            put16(cdsc, grid_id);
            refs.append(box("cdsc", cdsc));
        }
    }

    // Properties: one "hvcC" per distinct set-up, the tiles' size, the grid's.
    QList<QByteArray> setups;
    QList<int> setup_of;
    for (const Coded& t : tiles) {
        qsizetype k = setups.indexOf(t.hvcc);
        if (k < 0) {
            setups.append(t.hvcc);
            k = setups.size() - 1;
        }
        setup_of.append(int(k) + 1);
    }
    if (setups.size() + 2 > 127)
        throw std::runtime_error("heif_tiled_photo: too many decoder set-ups");
    QByteArray props = setups.join();
    auto ispe = [](int w, int h) {
        QByteArray body;
        put32(body, quint32(w));
        put32(body, quint32(h));
        return full_box("ispe", 0, 0, body);
    };
    const int tile_size_index = int(setups.size()) + 1, grid_size_index = tile_size_index + 1;
    props.append(ispe(tile, tile)).append(ispe(image.width(), image.height()));
    QByteArray assoc;
    put32(assoc, n + 1);
    for (quint32 i = 1; i <= n; ++i) {
        put16(assoc, i);
        assoc.append(char(2)).append(char(0x80 | setup_of[int(i - 1)])).append(char(tile_size_index));
    }
    put16(assoc, grid_id);
    assoc.append(char(1)).append(char(grid_size_index));
    const QByteArray iprp = box("iprp", box("ipco", props) + full_box("ipma", 0, 0, assoc));

    // The item locations point into "mdat", after "meta": lay out "meta"
    // once with room for them, then fill them in.
    QList<QByteArray> payloads;
    for (const Coded& t : tiles)
        payloads.append(t.data);
    payloads.append(grid_desc);
    if (has_exif)
        payloads.append(exif_item);
    auto build_meta = [&](quint32 mdat_data_at) {
        QByteArray loc;
        loc.append(char(0x44)).append(char(0x00)); // 4-byte offsets and lengths, no base
        put16(loc, quint32(payloads.size()));
        quint32 at = mdat_data_at;
        for (int i = 0; i < payloads.size(); ++i) {
            put16(loc, quint32(i + 1));
            put16(loc, 0);
            put16(loc, 1);
            put32(loc, at);
            put32(loc, quint32(payloads[i].size()));
            at += quint32(payloads[i].size());
        }
        QByteArray hdlr(4, '\0');
        hdlr.append("pict").append(QByteArray(13, '\0'));
        QByteArray pitm;
        put16(pitm, grid_id);
        return full_box("meta", 0, 0,
                        full_box("hdlr", 0, 0, hdlr) + full_box("pitm", 0, 0, pitm) +
                            full_box("iloc", 0, 0, loc) + full_box("iinf", 0, 0, infos) +
                            full_box("iref", 0, 0, refs) + iprp);
    };
    QByteArray ftyp;
    ftyp.append("heic");
    put32(ftyp, 0);
    ftyp.append("mif1heic");
    const QByteArray head = box("ftyp", ftyp);
    const quint32 data_at = quint32(head.size() + build_meta(0).size() + 8);
    return head + build_meta(data_at) + box("mdat", payloads.join());
}

} // namespace qm_fixture
