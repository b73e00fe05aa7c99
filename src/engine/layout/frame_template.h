#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace Function {

// One line of a slot: its items joined by `separator`, an item naming a fact
// that is missing left out whole. Sizes are shares of the strip's height.
struct TemplateLine {
    QStringList items; // formats: "f/{aperture}", "{date:%Y.%m.%d}"
    QString separator;
    double size = 0;
    QColor colour; // invalid: the look's font colour
    QString font; // "user", "fixed" or a font file
};

enum class SlotPlace { Left, Center, Right };

// A block of lines at one place of the strip.
struct TemplateSlot {
    SlotPlace place = SlotPlace::Left;
    std::vector<TemplateLine> lines;
};

enum class LogoPlace { None, Left, Center, Right };

// A frame as a person writes it in a JSON file. `layout` names the built-in
// code layouts ("default", "split") that keep the first two styles' exact
// rules; "slots" is the generic layout the other fields describe.
struct FrameTemplate {
    QString id, name;
    QString layout;
    // Margins per side in shares of the photo's shorter side; the bottom one
    // is the strip that holds the marks.
    double left = 0, right = 0, top = 0, bottom = 0;
    QColor background = Qt::white;
    LogoPlace logo_place = LogoPlace::None;
    double logo_height = 0; // share of the strip's height
    QColor logo_colour; // invalid: the logo as drawn
    std::vector<TemplateSlot> text_slots;
    QStringList texts; // the person's own texts it names: "film", "place"
};

// Bounds on what a template may hold.
namespace template_limit {
inline constexpr qint64 file_bytes = 64 * 1024;
inline constexpr int text_slots = 3;
inline constexpr int lines = 4;
inline constexpr int items = 16;
inline constexpr int text_length = 200;
inline constexpr int texts = 8;
} // namespace template_limit

// The template in `bytes`; EngineError "FILE: what is wrong" otherwise, the
// file named by `file`. A font file is looked up beside the template.
FrameTemplate parse_template(const QByteArray& bytes, const QString& file);

// The template file at `path`, its size bounded.
FrameTemplate read_template_file(const QString& path, QByteArray* bytes = nullptr);

} // namespace Function
