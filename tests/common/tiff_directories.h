#pragma once

// Whether a TIFF block (an EXIF block) keeps every directory whole, as a
// validator reads it.

#include <QByteArray>

#include <cstdint>
#include <string>

namespace qm_fixture {

// What is wrong with the directories reachable from the header, or
// nothing. Each must lie inside the block, and the one linked after the
// primary directory must fit the bytes from the primary one to the end of
// the block: readers bound that chain so.
// The numbers of a TIFF block, in the byte order its header names. The
// caller keeps each read inside the block.
struct TiffNumbers {
    const QByteArray& t;
    bool le = t.startsWith("II");

    uint32_t u16(qint64 at) const
    {
        const uint32_t a = uchar(t[at]), b = uchar(t[at + 1]);
        return le ? (a | b << 8) : (a << 8 | b);
    }
    qint64 u32(qint64 at) const
    {
        return le ? qint64(u16(at)) | qint64(u16(at + 2)) << 16 : qint64(u16(at)) << 16 | u16(at + 2);
    }
};

inline std::string broken_directories(const QByteArray& t)
{
    if (t.size() < 8 || !(t.startsWith("II") || t.startsWith("MM")))
        return "no TIFF header";
    const TiffNumbers n{t};
    const auto u16 = [&](qint64 at) { return n.u16(at); };
    const auto u32 = [&](qint64 at) { return n.u32(at); };
    std::string out;
    const auto whole = [&](const char* name, qint64 at) {
        const bool ok = at > 0 && at + 2 <= t.size() && at + 2 + 12 * qint64(u16(at)) + 4 <= t.size();
        if (!ok)
            out += std::string(name) + " outside the block; ";
        return ok;
    };
    const auto find = [&](qint64 dir, uint32_t tag) -> qint64 {
        for (uint32_t i = 0; i < u16(dir); ++i)
            if (u16(dir + 2 + 12 * i) == tag)
                return u32(dir + 2 + 12 * i + 8);
        return 0;
    };
    const qint64 ifd0 = u32(4);
    if (!whole("IFD0", ifd0))
        return out;
    if (const qint64 ifd1 = u32(ifd0 + 2 + 12 * qint64(u16(ifd0)))) {
        if (whole("IFD1", ifd1) && 2 + 12 * qint64(u16(ifd1)) + 4 > t.size() - ifd0)
            out += "IFD1 larger than the bytes from IFD0 on; ";
    }
    if (const qint64 exif = find(ifd0, 0x8769); exif && whole("Exif", exif))
        if (const qint64 iop = find(exif, 0xA005))
            whole("Interop", iop);
    if (const qint64 gps = find(ifd0, 0x8825))
        whole("GPS", gps);
    return out;
}

} // namespace qm_fixture
