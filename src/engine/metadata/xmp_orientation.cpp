/*
 * Sets the tiff:Orientation value in a JPEG's XMP segments to 1 by text search, without parsing
 * the packet, so only the value's characters change. with_xmp_upright passes every other segment
 * through as it is and hands each matching packet to upright_packet.
 */
#include "engine/metadata/xmp_orientation.h"

namespace Function {

namespace {

const QByteArray kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kProperty("tiff:Orientation");

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every value of the property, as an attribute (tiff:Orientation="6") or
// as an element (<tiff:Orientation>6</tiff:Orientation>), made "1".
QByteArray upright_packet(QByteArray xmp)
{
    qsizetype from = 0;
    // `from` moves past the name before any continue, so a closing tag such as
    // </tiff:Orientation>, preceded by '/', is skipped without looping again.
    for (qsizetype at; (at = xmp.indexOf(kProperty, from)) >= 0;) {
        qsizetype i = at + kProperty.size();
        from = i;
        while (i < xmp.size() && blank(xmp[i]))
            ++i;
        if (i >= xmp.size())
            break;
        char end;
        if (xmp[i] == '=') {
            ++i;
            while (i < xmp.size() && blank(xmp[i]))
                ++i;
            if (i >= xmp.size() || (xmp[i] != '"' && xmp[i] != '\''))
                continue;
            end = xmp[i++];
        } else if (xmp[i] == '>' && at > 0 && xmp[at - 1] == '<') {
            ++i;
            end = '<';
        } else {
            continue;
        }
        const qsizetype stop = xmp.indexOf(end, i);
        if (stop < 0)
            break;
        // For tiff:Orientation="6", i is at the 6 and stop at the closing quote, so the digit
        // becomes 1; a longer value shrinks to one character, hence the search resumes at i + 1.
        xmp.replace(i, stop - i, "1");
        from = i + 1;
    }
    return xmp;
}

} // namespace

QList<JpegSegment> with_xmp_upright(const QList<JpegSegment>& segments)
{
    QList<JpegSegment> out;
    for (const JpegSegment& s : segments) {
        if (s.marker == 0xE1 && s.data.startsWith(kXmpSignature) && s.data.contains(kProperty))
            out << JpegSegment{s.marker,
                               kXmpSignature + upright_packet(s.data.mid(kXmpSignature.size()))};
        else
            out << s;
    }
    return out;
}

} // namespace Function
