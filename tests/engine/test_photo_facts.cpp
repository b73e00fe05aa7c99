// The facts beyond the EXIF record's own tags: the lens the maker notes
// name, the 35 mm equivalent focal length, and every fact under its ASCII
// key.
#include "engine/base/engine_error.h"
#include "engine/record/exif_record.h"
#include "engine/record/focal_35mm.h"
#include "engine/record/maker_lens.h"
#include "engine/record/photo_facts.h"
#include "engine/record/xmp_lens.h"
#include "engine/metadata/xmp_packet.h"

#include "heif_fixture.h"
#include "record_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2 0.27's std::auto_ptr

namespace {

using namespace qm_fixture;
namespace key = Function::key;
using Function::PhotoRecord;
using Function::RecordForm;

// A typical photo whose LensModel is gone, with `make`'s maker notes.
ExifEdit with_notes(const char* make, const ExifEdit& notes)
{
    // Order matters here. The typical tags go first, then LensModel is removed so only the maker
    // notes or an XMP packet can name the lens, and `notes` runs last so it can add tags on top.
    // `make` is kept as the pointer it was given, and `notes` is copied into the returned edit.
    return [make, notes](Exiv2::ExifData& e) {
        set_typical_tags(e);
        remove_tag(e, "Exif.Photo.LensModel");
        set_ascii(e, "Exif.Image.Make", make);
        notes(e);
    };
}

// Builds Canon's CameraSettings array with every value zero except the size word, the lens type,
// the two focal lengths and the focal unit. The long focal length is stored before the short one,
// the reverse of the parameters' order.
std::vector<std::uint16_t> canon_settings(std::uint16_t lens_type, std::uint16_t short_focal,
                                          std::uint16_t long_focal)
{
    // 40 unsigned shorts take 80 bytes, which is why cs[0] holds 80.
    std::vector<std::uint16_t> cs(40, 0);
    cs[0] = 80; // the array's size in bytes
    cs[22] = lens_type;
    cs[23] = long_focal;
    cs[24] = short_focal;
    cs[25] = 1; // focal units per mm
    return cs;
}

// An XMP packet whose description carries `attributes` and `elements`.
QByteArray xmp_packet(const char* attributes, const char* elements = "")
{
    // `attributes` lands inside the rdf:Description start tag, after the aux and exifEX namespace
    // declarations, so callers write them with those prefixes. `elements` becomes the
    // description's children and is empty by default.
    return QByteArray("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                      "<rdf:Description rdf:about='' xmlns:aux='http://ns.adobe.com/exif/1.0/aux/' "
                      "xmlns:exifEX='http://cipa.jp/exif/1.0/' ") +
        attributes + ">" + elements + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// `jpeg` with an XMP segment holding `packet` behind its EXIF segment, where
// cameras and editors put it.
QByteArray with_xmp_segment(QByteArray jpeg, const QByteArray& packet)
{
    // The APP1 body starts with the XMP namespace identifier and its terminating zero byte, 29
    // bytes in all. The length is given because the embedded zero would otherwise end the literal
    // early.
    const QByteArray body = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + packet;
    // The EXIF segment's FF E1 marker and two length bytes sit 4 bytes before its Exif header.
    // With no EXIF segment, indexOf gives -1, so exif is -5 and the packet goes right after the
    // 2-byte start-of-image marker.
    const qsizetype exif = jpeg.indexOf(QByteArray("Exif\0\0", 6)) - 4;
    // The big-endian length after the marker counts itself but not the marker. A marker at 2 with
    // length 0x0100 puts the insertion point at 2 + 2 + 256 = 260.
    const qsizetype after = exif < 0
        ? 2
        : exif + 2 + (uchar(jpeg[exif + 2]) << 8 | uchar(jpeg[exif + 3]));
    // The new segment has the same layout: the marker, then the body's size plus the two length
    // bytes, high byte first. A 300-byte body is written as 0x01 0x2E, that is 302.
    QByteArray segment("\xff\xe1", 2);
    segment.append(char((body.size() + 2) >> 8)).append(char((body.size() + 2) & 0xff));
    // `jpeg` was taken by value, so the insertion changes only this copy, which is returned.
    return jpeg.insert(after, segment + body);
}

// One photo to build and the lens its tidy record must show. An empty `lens` means no lens is
// named, and an empty `xmp` means no XMP segment is added.
struct LensCase {
    const char* what;
    ExifEdit edit;
    const char* lens; // the tidy record's lens
    QByteArray xmp = {}; // the photo's XMP packet, if any
};

// A typical photo with Canon's maker notes for `lens_type` and no LensModel.
ExifEdit canon_notes(std::uint16_t lens_type, std::uint16_t short_focal, std::uint16_t long_focal)
{
    // `[=]` copies the three numbers into the edit, which outlives this call.
    return with_notes("Canon", [=](Exiv2::ExifData& e) {
        set_ushorts(e, "Exif.Canon.CameraSettings",
                    canon_settings(lens_type, short_focal, long_focal));
    });
}

// A packet declaring entities that expand a thousand-fold at each level.
QByteArray entity_bomb()
{
    // Level 0 holds the word lens, and each of the nine later levels holds ten references to the
    // level below. A full expansion of a9 would therefore be 10^9 copies of that word. The case
    // expects an empty lens, so the reader must give no lens for such a packet rather than expand
    // it.
    QByteArray doctype = "<!DOCTYPE x:xmpmeta [<!ENTITY a0 'lens'>";
    for (int i = 1; i < 10; ++i) {
        doctype += "<!ENTITY a" + QByteArray::number(i) + " '";
        for (int j = 0; j < 10; ++j)
            doctype += "&a" + QByteArray::number(i - 1) + ";";
        doctype += "'>";
    }
    QByteArray packet = xmp_packet("aux:Lens='&a9;'");
    // The DOCTYPE goes right after the first "?>", the end of the opening xpacket instruction, so
    // it comes before the x:xmpmeta root it names. It is closed with "]>".
    return packet.insert(packet.indexOf("?>") + 2, doctype + "]>");
}

// Each case is built, written and read on its own by MakerLens.TheTidyLensIsTheOneTheNotesName, so
// the order of the cases plays no part.
const LensCase kLensCases[] = {
    {"Canon, one lens for the number",
     with_notes("Canon",
                [](Exiv2::ExifData& e) {
                    set_ushorts(e, "Exif.Canon.CameraSettings", canon_settings(230, 24, 70));
                }),
     "Canon EF 24-70mm f/2.8L USM"},
    {"Canon, a shared number told apart by the focal range",
     with_notes("Canon",
                [](Exiv2::ExifData& e) {
                    // The next case uses the same lens number, 137. With the 17 to 70 mm range
                    // here, one of the lenses sharing that number is chosen; with a range of 0 to
                    // 0, none is, and the lens stays empty.
                    set_ushorts(e, "Exif.Canon.CameraSettings", canon_settings(137, 17, 70));
                }),
     "Sigma 17-70mm f/2.8-4 DC Macro OS HSM | C"},
    {"Canon, a shared number the notes cannot tell apart",
     with_notes("Canon",
                [](Exiv2::ExifData& e) {
                    set_ushorts(e, "Exif.Canon.CameraSettings", canon_settings(137, 0, 0));
                }),
     ""},
    {"Canon compact, no lens type",
     with_notes("Canon",
                [](Exiv2::ExifData& e) {
                    set_ushorts(e, "Exif.Canon.CameraSettings", canon_settings(65535, 7, 22));
                }),
     ""},
    {"Nikon, lens data",
     with_notes("NIKON CORPORATION",
                [](Exiv2::ExifData& e) {
                    // These byte strings are built with explicit lengths because they hold zero
                    // bytes that would end a plain C string; 13 bytes here.
                    set_bytes(e, "Exif.Nikon3.LensData",
                              std::string("0100\0\0\x9a\x40\x2d\x53\x2c\x3c\x9c", 13));
                    // LensType is given the unsignedByte type explicitly, rather than left to
                    // set_bytes' default.
                    set_bytes(e, "Exif.Nikon3.LensType", "\x0e", Exiv2::unsignedByte);
                }),
     "AF-S DX VR Zoom-Nikkor 18-55mm f/3.5-5.6G"},
    {"Nikon, lens data of no lens in the table",
     with_notes("NIKON CORPORATION",
                [](Exiv2::ExifData& e) {
                    // This case keeps the same 13-byte layout as the one above but with bytes that
                    // match no lens, so the expected lens is empty.
                    set_bytes(e, "Exif.Nikon3.LensData",
                              std::string("0100\0\0\x01\x02\x03\x04\x05\x06\x07", 13));
                }),
     ""},
    {"Pentax",
     with_notes("PENTAX Corporation",
                [](Exiv2::ExifData& e) {
                    // Two unsigned bytes. The next case changes only the second one and expects no
                    // lens.
                    set_bytes(e, "Exif.Pentax.LensType", "\x04\x18", Exiv2::unsignedByte);
                }),
     "smc PENTAX-FA 77mm F1.8 Limited"},
    {"Pentax, unknown",
     with_notes("PENTAX Corporation",
                [](Exiv2::ExifData& e) {
                    set_bytes(e, "Exif.Pentax.LensType", "\x04\xee", Exiv2::unsignedByte);
                }),
     ""},
    {"Sony, several candidates: the first",
     with_notes("SONY", [](Exiv2::ExifData& e) { set_ulong(e, "Exif.Sony2.LensID", 25); }),
     "Minolta AF 100-300mm F4.5-5.6 APO (D)"},
    {"a LensModel that names the lens wins",
     [](Exiv2::ExifData& e) {
         // The case calls with_notes's edit directly and then sets LensModel, since with_notes
         // itself removes that tag.
         with_notes("Canon", [](Exiv2::ExifData& n) {
             set_ushorts(n, "Exif.Canon.CameraSettings", canon_settings(230, 24, 70));
         })(e);
         // A LensModel holding a name is kept, even though the notes name the same lens in another
         // form.
         set_ascii(e, "Exif.Photo.LensModel", "EF24-70mm f/2.8L USM");
     },
     "EF24-70mm f/2.8L USM"},
    {"a numeric LensModel is filled",
     [](Exiv2::ExifData& e) {
         with_notes("Canon", [](Exiv2::ExifData& n) {
             set_ushorts(n, "Exif.Canon.CameraSettings", canon_settings(230, 24, 70));
         })(e);
         // A LensModel that is only a number, 65535 here, counts as no name, so the notes' lens
         // replaces it.
         set_ascii(e, "Exif.Photo.LensModel", "65535");
     },
     "Canon EF 24-70mm f/2.8L USM"},
    {"a damaged note leaves the lens as it was",
     with_notes("Canon",
                [](Exiv2::ExifData& e) {
                    // MakerNote is written as five raw bytes that form no readable notes. Reading
                    // them must not fail the record, and the lens stays empty.
                    set_bytes(e, "Exif.Photo.MakerNote", std::string("\x05\x00\xff\xff\x03", 5));
                }),
     ""},
    {"a damaged note leaves a numeric LensModel as it was",
     [](Exiv2::ExifData& e) {
         with_notes("NIKON CORPORATION", [](Exiv2::ExifData& n) {
             // Fourteen raw bytes that give no lens; their zero bytes need the explicit length.
             set_bytes(n, "Exif.Photo.MakerNote", std::string("Nikon\0\x02\x10\0\0MM\0*", 14));
         })(e);
         // With nothing to fill it from, the numeric LensModel "0" stays as it is, unlike the case
         // where an XMP packet names the lens.
         set_ascii(e, "Exif.Photo.LensModel", "0");
     },
     "0"},
    {"the XMP packet names the lens neither EXIF nor the notes name",
     with_notes("Canon", [](Exiv2::ExifData&) {}), "EF24-70mm f/2.8L USM",
     xmp_packet("aux:Lens='EF24-70mm f/2.8L USM'")},
    {"the XMP packet's lens as an element",
     with_notes("NIKON CORPORATION", [](Exiv2::ExifData&) {}), "18.0-55.0 mm f/3.5-5.6",
     xmp_packet("aux:LensID='154'", "<aux:Lens>18.0-55.0 mm f/3.5-5.6</aux:Lens>")},
    {"the XMP packet's LensModel before its aux:Lens", with_notes("SONY", [](Exiv2::ExifData&) {}),
     "FE 24-70mm F2.8 GM",
     xmp_packet("aux:Lens='24.0-70.0 mm' exifEX:LensModel='FE 24-70mm F2.8 GM'")},
    {"the XMP packet fills a numeric LensModel",
     [](Exiv2::ExifData& e) {
         // The notes are empty and LensModel is numeric, so only the XMP packet can name the lens,
         // and its name replaces the "0".
         with_notes("Canon", [](Exiv2::ExifData&) {})(e);
         set_ascii(e, "Exif.Photo.LensModel", "0");
     },
     "EF-S18-55mm f/3.5-5.6 IS", xmp_packet("aux:Lens='EF-S18-55mm f/3.5-5.6 IS'")},
    {"the notes before the XMP packet", canon_notes(230, 24, 70), "Canon EF 24-70mm f/2.8L USM",
     xmp_packet("aux:Lens='EF24-70mm f/2.8L USM'")},
    {"LensModel before the XMP packet",
     [](Exiv2::ExifData& e) {
         // with_notes is not used here, so LensModel is not removed. It is set to a name, which
         // then wins over the XMP packet's different spelling.
         set_typical_tags(e);
         set_ascii(e, "Exif.Photo.LensModel", "XF23mmF1.4 R");
     },
     "XF23mmF1.4 R", xmp_packet("aux:Lens='XF 23mm F1.4'")},
    {"an XMP lens that is only a number", with_notes("Canon", [](Exiv2::ExifData&) {}), "",
     xmp_packet("aux:Lens='65535'")},
    {"a damaged XMP packet", with_notes("Canon", [](Exiv2::ExifData&) {}), "",
     xmp_packet("aux:Lens='EF24-70mm f/2.8L USM'").chopped(40)},
    {"an XMP packet of entities declared to expand", with_notes("Canon", [](Exiv2::ExifData&) {}),
     "", entity_bomb()},
};

// For each case, builds a 32 by 24 JPEG with the case's EXIF edit, adds the XMP segment if there
// is one, writes the file and reads it in both forms.
TEST(MakerLens, TheTidyLensIsTheOneTheNotesName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const LensCase& c : kLensCases) {
        QByteArray jpeg = make_jpeg_with_exif(32, 24, c.edit);
        // An empty packet leaves the JPEG as the EXIF edit made it.
        if (!c.xmp.isEmpty())
            jpeg = with_xmp_segment(jpeg, c.xmp);
        // Every case writes to the same file name in the one temporary folder.
        const QString path = write_file(dir.path(), QStringLiteral("lens.jpg"), jpeg);
        PhotoRecord tidy, plain;
        // A thrown EngineError fails only this case; `continue` moves on, so one bad case does not
        // hide the rest.
        try {
            tidy = Function::get_exif(path, RecordForm::Tidy);
            plain = Function::get_exif(path, RecordForm::Plain);
        } catch (const Function::EngineError& e) {
            ADD_FAILURE() << c.what << ": " << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(tidy.value(key::lens), QString::fromUtf8(c.lens)) << c.what;
        // The plain form reads LensModel alone, as it always did.
        const QHash<QString, QString> tags = Function::read_exif_tags(path);
        // The expected plain lens is the raw EXIF LensModel tag when the file has one. Otherwise
        // it is the text 曝光补偿: followed by the plain record's bias value, as in every case where
        // with_notes removed LensModel.
        EXPECT_EQ(plain.value(key::lens),
                  tags.value(QStringLiteral("EXIF LensModel"),
                             QStringLiteral("曝光补偿:") + plain.value(key::bias)))
            << c.what;
    }
}

// The list cases expect only the first of several candidates joined by " | ", yet the Sigma name
// keeps its own " | C". Numbers, n/a, Unknown texts, Manual lens, None and blanks give no name.
TEST(MakerLens, PrintedLensTextsGiveTheNameOrNone)
{
    // A nullptr `name` marks a text that must give no value.
    const struct {
        const char* printed;
        const char* name; // nullptr: no lens
    } cases[] = {
        {"Canon EF 24-70mm f/2.8L USM", "Canon EF 24-70mm f/2.8L USM"},
        {"Nikon AF-S DX VR Zoom-Nikkor 18-55mm f/3.5-5.6G",
         "AF-S DX VR Zoom-Nikkor 18-55mm f/3.5-5.6G"},
        {"Nikon 1 Nikkor VR 10-30mm f/3.5-5.6", "Nikon 1 Nikkor VR 10-30mm f/3.5-5.6"},
        {"Sigma 18-35mm f/1.8 DC HSM | A", "Sigma 18-35mm f/1.8 DC HSM | A"},
        {"Minolta AF 100-300mm F4.5-5.6 APO (D) | Sigma 100-300mm F4 EX (APO (D) or D IF)",
         "Minolta AF 100-300mm F4.5-5.6 APO (D)"},
        {"Sigma 17-70mm f/2.8-4 DC Macro OS HSM | C | Sigma 18-50mm F2.8",
         "Sigma 17-70mm f/2.8-4 DC Macro OS HSM | C"},
        {"(22048)", nullptr},
        {"137", nullptr},
        {"n/a", nullptr},
        {"Unknown 7-22mm", nullptr},
        {"Unknown (0x04ee)", nullptr},
        {"Manual lens", nullptr},
        {"None", nullptr},
        {"  ", nullptr},
    };
    // gtest builds the message after << only when the expectation fails. In the else branch that
    // happens only when got holds a value, so got-> is reached only then.
    for (const auto& c : cases) {
        const std::optional<QString> got = Function::lens_from_printed(QString::fromUtf8(c.printed));
        if (c.name)
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.name)) << c.printed;
        else
            EXPECT_FALSE(got.has_value()) << c.printed << " gave " << got->toStdString();
    }
}

// The shared samples' tidy lens, against what each one's maker notes name
// (Nikon's lens data, Pentax's lens type, Olympus's equipment; the
// compacts' name no lens), its LensModel, or where an editor stripped the
// notes (the 7D, the D5000) the aux:Lens of its XMP packet.
TEST(MakerLens, SamplesGiveTheLensTheirNotesName)
{
    // The expected tidy lens of each sample file; an empty string means the sample names no lens.
    const struct {
        const char* file;
        const char* lens;
    } cases[] = {
        {"Nikon_D3100.jpg", "AF-S DX VR Zoom-Nikkor 18-55mm f/3.5-5.6G"},
        {"Pentax_ist_D.jpg", "smc PENTAX-FA 77mm F1.8 Limited"},
        {"Olympus_PEN_E-P3.jpg", "Olympus M.Zuiko Digital 17mm F1.8"},
        {"Canon_EOS_5D_Mark_III.jpg", "EF24-70mm f/2.8L USM"},
        {"Apple_iPhone_5s.jpg", "iPhone 5s back camera 4.15mm f/2.2"},
        {"Canon_IXUS_430.jpg", ""},
        {"Canon_PowerShot_A85.jpg", ""},
        {"Canon_EOS_7D.jpg", "EF24-70mm f/2.8L USM"},
        {"Nikon_D5000.jpg", "18.0-55.0 mm f/3.5-5.6"},
        {"Nikon_E885.jpg", ""},
    };
    for (const auto& c : cases) {
        // QM_SAMPLES_DIR is a string literal joined at compile time with "/jpeg/", so each path is
        // the samples' jpeg folder plus the file's name.
        const QString path = QStringLiteral(QM_SAMPLES_DIR "/jpeg/") + QLatin1String(c.file);
        // Only the tidy form is checked here, and a throw from get_exif would end the test.
        EXPECT_EQ(Function::get_exif(path, RecordForm::Tidy).value(key::lens), QString::fromUtf8(c.lens))
            << c.file;
    }
}

// A packet above the size cap, and an XMP segment the file's end cuts
// short, name no lens and fail no record.
TEST(MakerLens, AnXmpPacketTooLargeOrCutShortNamesNoLens)
{
    const QByteArray packet = xmp_packet("aux:Lens='EF24-70mm f/2.8L USM'");
    // The same packet under the cap gives its lens, so the failure that follows comes from its
    // size alone.
    EXPECT_EQ(Function::xmp_lens(packet), QStringLiteral("EF24-70mm f/2.8L USM"));
    QByteArray huge = packet;
    // kMaxXmpPacketBytes spaces go in before the closing instruction, so the packet is over the
    // cap by the whole length of the original packet.
    huge.insert(huge.indexOf("<?xpacket end"), QByteArray(Function::kMaxXmpPacketBytes, ' '));
    EXPECT_EQ(Function::xmp_lens(huge), std::nullopt);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same Canon photo with empty notes, with its XMP segment placed after the EXIF one.
    const QByteArray jpeg = with_xmp_segment(
        make_jpeg_with_exif(32, 24, with_notes("Canon", [](Exiv2::ExifData&) {})), packet);
    // The file is cut where the lens text begins, so the XMP segment's declared length runs past
    // the file's end.
    const QString path = write_file(dir.path(), QStringLiteral("cut.jpg"),
                                    jpeg.left(jpeg.indexOf("EF24")));
    // The cut segment gives an empty tidy lens and no exception.
    EXPECT_EQ(Function::get_exif(path, RecordForm::Tidy).value(key::lens), QString());
    const PhotoRecord plain = Function::get_exif(path, RecordForm::Plain);
    // With LensModel removed and no lens from the cut XMP, the plain lens falls back to the 曝光补偿:
    // text followed by the bias.
    EXPECT_EQ(plain.value(key::lens), QStringLiteral("曝光补偿:") + plain.value(key::bias));
}

TEST(MakerLens, AHeifsXmpPacketNamesItsLens)
{
    // A TIFF block of the typical tags without LensModel. Only the XMP packet, given to make_heif
    // as its last argument, can name the lens.
    const QByteArray tiff = tiff_block([](Exiv2::ExifData& e) {
        set_typical_tags(e);
        remove_tag(e, "Exif.Photo.LensModel");
    });
    const QByteArray heif = make_heif(test_pattern(64, 48), 1, tiff, {}, 90, heif_compression_HEVC,
                                      xmp_packet("aux:Lens='XF23mmF1.4 R'"));
    // This overload of get_exif takes the bytes and a file name, not a path on disk.
    EXPECT_EQ(Function::get_exif(heif, QStringLiteral("lens.heic"), RecordForm::Tidy).value(key::lens),
              QStringLiteral("XF23mmF1.4 R"));
    const PhotoRecord plain = Function::get_exif(heif, QStringLiteral("lens.heic"),
                                                 RecordForm::Plain);
    // As with JPEG files, the plain form does not take the lens from the XMP packet.
    EXPECT_EQ(plain.value(key::lens), QStringLiteral("曝光补偿:") + plain.value(key::bias));
}

// -------------------------------------------------------- 35 mm equivalent

TEST(Focal35mm, TheTagElseTheSensorsSizeElseNone)
{
    using Function::FocalTags;
    // Each case sets only some FocalTags fields, and the designated initializers leave the rest at
    // their defaults, which the "no ..." cases count on as missing. The expected values fit
    // scaling by the ratio of the 36 by 24 mm diagonal, 43.27 mm, to the sensor's diagonal. In the
    // 7D case, 5184 pixels at 5184000/907 per inch is 0.907 in, or 23.04 mm, and 57 times 43.27
    // over 27.55 gives the 89.51 noted. With no y value, x serves for both: 6000 and 4000 pixels
    // at 6000/3.6 per cm are 3.6 by 2.4 cm, a full frame.
    const struct {
        const char* what;
        FocalTags tags;
        std::optional<int> expected;
    } cases[] = {
        {"the tag", {.focal = 4.2, .in_35mm = 26}, 26},
        {"the tag without a focal length", {.in_35mm = 26}, 26},
        {"the tag wins over the sensor",
         {.focal = 50, .in_35mm = 75, .x_per_unit = 100, .unit = 4, .width = 3600, .height = 2400},
         75},
        {"a full frame, in mm",
         {.focal = 50, .x_per_unit = 100, .unit = 4, .width = 3600, .height = 2400},
         50},
        {"a tag of 0 is no tag",
         {.focal = 50, .in_35mm = 0, .x_per_unit = 100, .unit = 4, .width = 3600, .height = 2400},
         50},
        {"APS-C in inches (the 7D's tags)",
         {.focal = 57, .x_per_unit = 5184000.0 / 907, .y_per_unit = 5808.4, .width = 5184, .height = 3456},
         90}, // 89.51: a 23.04 x 15.11 mm sensor
        {"in centimetres, y as x",
         {.focal = 35, .x_per_unit = 6000 / 3.6, .unit = 3, .width = 6000, .height = 4000},
         35},
        {"a half rounds up",
         {.focal = 24.5, .x_per_unit = 100, .unit = 4, .width = 3600, .height = 2400},
         25},
        {"below a half rounds down",
         {.focal = 24.49, .x_per_unit = 100, .unit = 4, .width = 3600, .height = 2400},
         24},
        {"a phone's small sensor, in micrometres",
         {.focal = 4.25, .x_per_unit = 1.0 / 1.4, .unit = 5, .width = 4032, .height = 3024},
         26},
        {"no focal plane", {.focal = 50, .width = 3600, .height = 2400}, std::nullopt},
        {"no image size", {.focal = 50, .x_per_unit = 100, .unit = 4}, std::nullopt},
        {"no unit to measure in",
         {.focal = 50, .x_per_unit = 100, .unit = 1, .width = 3600, .height = 2400},
         std::nullopt},
        {"no focal length", {.x_per_unit = 100, .unit = 4, .width = 3600, .height = 2400}, std::nullopt},
        {"a sensor no camera has",
         {.focal = 50, .x_per_unit = 1, .unit = 4, .width = 3600, .height = 2400},
         std::nullopt},
    };
    // In the phone case, 4032 and 3024 pixels at 1/1.4 per micrometre are 5.645 by 4.234 mm, a
    // 7.06 mm diagonal. 4.25 times 43.27 over 7.06 is 26.05, which rounds to 26. In the last case,
    // 3600 pixels at 1 per mm is a 3600 mm sensor, and it gives nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Function::focal_35mm(c.tags), c.expected) << c.what;
}

TEST(Focal35mm, TheRecordPrintsItInPlaceOfTheFocalLengthWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A focal length of 42/10 mm with a 35 mm tag of 26. `unknown` has the same focal length and
    // no 35 mm tag.
    const ExifEdit phone = [](Exiv2::ExifData& e) {
        set_urational(e, "Exif.Photo.FocalLength", 42, 10);
        set_ushort(e, "Exif.Photo.FocalLengthIn35mmFilm", 26);
    };
    const ExifEdit unknown = [](Exiv2::ExifData& e) {
        set_urational(e, "Exif.Photo.FocalLength", 42, 10);
    };
    using Function::FocalForm;
    // When the equivalent is asked for, the tidy record puts the tag's 26 under the focal key.
    EXPECT_EQ(
        typical_record(dir.path(), phone, RecordForm::Tidy, FocalForm::Equivalent35mm).value(key::focal),
        QStringLiteral("26"));
    // Without a FocalForm, the tidy record gives the focal length itself, 42/10 as 4.2.
    EXPECT_EQ(typical_record(dir.path(), phone, RecordForm::Tidy).value(key::focal),
              QStringLiteral("4.2"));
    // The plain form gives the rational in lowest terms, 42/10 as 21/5.
    EXPECT_EQ(typical_record(dir.path(), phone, RecordForm::Plain).value(key::focal),
              QStringLiteral("21/5"));
    // Where the photo does not give it, the focal length stays.
    EXPECT_EQ(typical_record(dir.path(), unknown, RecordForm::Tidy, FocalForm::Equivalent35mm)
                  .value(key::focal),
              QStringLiteral("4.2"));
}

// ---------------------------------------------------------------- facts

TEST(PhotoFacts, EveryFactUnderItsKeyInTheTidyForm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = write_jpeg_with_exif(
        dir.path(), QStringLiteral("facts.jpg"), 32, 24, [](Exiv2::ExifData& e) {
            set_typical_tags(e);
            remove_tag(e, "Exif.Image.Artist");
            // 173/16 mm is 10.8125, which the facts give as 10.8.
            set_urational(e, "Exif.Photo.FocalLength", 173, 16);
            set_ushort(e, "Exif.Photo.FocalLengthIn35mmFilm", 17);
        });
    // With Artist removed, the facts still hold the artist key, with an empty value.
    const Function::PhotoFacts facts = Function::read_photo_facts(path);
    const Function::PhotoFacts expected{
        {"make", "Canon"},
        {"model", "Canon EOS 5D Mark III"},
        {"lens", "EF24-70mm f/2.8L USM"},
        {"focal", "10.8"},
        {"focal_35mm", "17"},
        {"aperture", "2.8"},
        {"exposure", "1/200"},
        {"iso", "200"},
        {"bias", "-1/3"},
        {"date", "2023:01:05 14:03:27"},
        {"artist", ""},
    };
    // The whole set is compared, so one key too many or too few fails just as a wrong value does.
    EXPECT_EQ(facts, expected);

    // A photo without EXIF data has every fact, empty; a file that is no
    // photo fails.
    const QString bare = write_file(dir.path(), QStringLiteral("bare.jpg"), make_plain_jpeg(16, 16));
    // Every value read from a JPEG with no EXIF data is empty.
    for (const auto& [k, v] : Function::read_photo_facts(bare))
        EXPECT_EQ(v, QString()) << k.toStdString();
    // The key count also matches the eleven of the full photo, so no fact is dropped for a bare
    // file.
    EXPECT_EQ(Function::read_photo_facts(bare).size(), expected.size());
    const QString text = write_file(dir.path(), QStringLiteral("text.jpg"), "not a photo");
    // A file named .jpg that holds text is refused with an EngineError, rather than given empty
    // facts.
    EXPECT_THROW(Function::read_photo_facts(text), Function::EngineError);
}

} // namespace
