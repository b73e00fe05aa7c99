#include "engine/record/xmp_lens.h"

#include "engine/metadata/xmp_packet.h"
#include "engine/record/maker_lens.h"

#include <QXmlStreamReader>

namespace Function {

namespace {

const QLatin1StringView kRdf("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QLatin1StringView kExifEx("http://cipa.jp/exif/1.0/");
const QLatin1StringView kAux("http://ns.adobe.com/exif/1.0/aux/");

struct Found {
    QString model; // exifEX:LensModel
    QString aux; // aux:Lens

    void take(QStringView ns, QStringView name, const QString& value)
    {
        if (model.isEmpty() && ns == kExifEx && name == u"LensModel")
            model = value;
        else if (aux.isEmpty() && ns == kAux && name == u"Lens")
            aux = value;
    }
};

} // namespace

// Read with Qt's stream reader rather than Exiv2's XMP toolkit, which takes
// over a millisecond and a half on an editor's 11 KB packet, most of a
// record's time budget.
std::optional<QString> xmp_lens(QByteArrayView packet)
{
    while (!packet.isEmpty() && (packet.back() == '\0' || QChar::isSpace(uchar(packet.back()))))
        packet.chop(1);
    if (packet.isEmpty() || packet.size() > kMaxXmpPacketBytes)
        return std::nullopt;
    QXmlStreamReader xml(QByteArray::fromRawData(packet.data(), packet.size()));
    Found found;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Entities are declared there; no camera writes one.
        if (token == QXmlStreamReader::DTD)
            return std::nullopt;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.namespaceUri() == kRdf && xml.name() == u"Description") {
            for (const QXmlStreamAttribute& a : xml.attributes())
                found.take(a.namespaceUri(), a.name(), a.value().toString());
        } else if ((xml.namespaceUri() == kExifEx && xml.name() == u"LensModel") ||
                   (xml.namespaceUri() == kAux && xml.name() == u"Lens")) {
            const QString ns = xml.namespaceUri().toString(), name = xml.name().toString();
            found.take(ns, name, xml.readElementText(QXmlStreamReader::SkipChildElements));
        }
    }
    // A packet damaged anywhere names nothing for sure.
    if (xml.hasError())
        return std::nullopt;
    for (const QString& text : {found.model, found.aux}) {
        if (std::optional<QString> lens = lens_from_printed(text))
            return lens;
    }
    return std::nullopt;
}

} // namespace Function
