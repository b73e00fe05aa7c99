/*
 * Holds the photo page's controls as one static table, each entry giving a widget's name, label,
 * kind, slot, range, first value, reset value and the function that writes its value into the
 * FrameLook. The page finds entries by name with control and copies values into the look with
 * set_into. The box items come from photo_choices, the engine's style names and the user's logo
 * folder, and widest_shown tells how wide a slider's number label must be.
 */
#include "gui/uis/pages/photo_page/page_controls.h"

#include <QDir>
#include <QFileInfo>

#include "engine/layout/frame_style.h"
#include "engine/settings/setting_switches.h"
#include "engine/settings/user_logos.h"
#include "gui/uis/pages/photo_page/photo_choices.h"

namespace page_controls {

namespace {

namespace initial = Function::render_default;
namespace range = Function::render_range;
using Look = Function::FrameLook;

// Wraps plain strings as items without data, so a box reads back the text itself.
QList<Item> texts(const QStringList& items)
{
    QList<Item> out;
    for (const QString& item : items)
        out.append({item, std::nullopt});
    return out;
}

} // namespace

QList<Item> logo_items(const QString& user_folder)
{
    // No file: the make's logo.
    QList<Item> out{{QStringLiteral("相机品牌"), QString()}};
    // An empty folder name gives just the make's item, with no directory listing.
    if (user_folder.isEmpty())
        return out;
    const QDir folder(user_folder);
    // Readable files matching *.png or *.svg, sorted by name regardless of case; without
    // QDir::CaseSensitive the patterns also match LOGO.PNG. Each item shows the file name and
    // carries the absolute path as its data.
    for (const QFileInfo& file :
         folder.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.svg")},
                              QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
        out.append({file.fileName(), file.absoluteFilePath()});
    return out;
}

// Built once, on the first call, and returned by reference. Entries without reset (style, tidy,
// focal_35mm, logo) keep their value on 重置, and the name box has no into, so it never changes the
// look. The toggles turn 0 or 1 into a bool. For fontsize, a slider value of 100 is what goes into
// the look, while its label shows 101.
const std::vector<Control>& table()
{
    // Values as the sliders hold them are what the engine, the command line
    // and Config.ini take; most labels count from one more, as the page
    // always showed them.
    static const std::vector<Control> controls{
        {.name = "fontsize",
         .label = QStringLiteral("字体缩放"),
         .kind = Kind::Slider,
         .slot = ControlSlot::FontSize,
         .range = range::fontsize,
         .start = [](const Start& s) { return s.config.fontsize(); },
         .reset = 100,
         .shown_offset = 1,
         .previews = true,
         .into = [](Look& l, const Value& v) { l.fontsize = v.number; }},
        {.name = "fontcolor",
         .label = QStringLiteral("字体颜色"),
         .kind = Kind::Choice,
         .slot = ControlSlot::Colour,
         .reset = 0,
         .previews = true,
         .items = [] { return texts(photo_choices::colour_items()); },
         .into = [](Look& l, const Value& v) { l.fontcolor = photo_choices::font_colour(v.text); }},
        {.name = "quality",
         .label = QStringLiteral("输出质量"),
         .kind = Kind::Slider,
         .slot = ControlSlot::Quality,
         .range = range::page_quality,
         .start = [](const Start& s) { return s.config.quality(); },
         .reset = 79,
         .shown_offset = 1,
         .reset_shown_offset = 1,
         .max_width = 200,
         .into = [](Look& l, const Value& v) { l.quality = v.number; }},
        {.name = "name",
         .label = QStringLiteral("保存方式"),
         .kind = Kind::Choice,
         .slot = ControlSlot::Name,
         .reset = 0,
         .items = [] { return texts(photo_choices::name_items()); }},
        {.name = "logo_size",
         .label = QStringLiteral("Logo大小"),
         .kind = Kind::Slider,
         .slot = ControlSlot::LogoSize,
         .range = range::logo_size,
         .start = [](const Start&) { return initial::logo_size; },
         .reset = 100,
         .shown_offset = 1,
         .previews = true,
         .max_width = 200,
         .into = [](Look& l, const Value& v) { l.logo_size = v.number; }},
        {.name = "middle",
         .label = QStringLiteral("行间距大小"),
         .kind = Kind::Slider,
         .slot = ControlSlot::Middle,
         .range = range::middle,
         .start = [](const Start&) { return initial::middle; },
         .reset = 0,
         .previews = true,
         .max_width = 200,
         .into = [](Look& l, const Value& v) { l.middle = v.number; }},
        {.name = "bottom_blank",
         .label = QStringLiteral("底部边框"),
         .kind = Kind::Slider,
         .slot = ControlSlot::BottomBlank,
         .range = range::bottom_blank,
         .start = [](const Start&) { return initial::bottom_blank; },
         .reset = 99,
         .shown_offset = 1,
         .reset_shown_offset = 1,
         .previews = true,
         .into = [](Look& l, const Value& v) { l.bottom_blank = v.number; }},
        {.name = "horizontal_blank",
         .label = QStringLiteral("水平偏移"),
         .kind = Kind::Slider,
         .slot = ControlSlot::HorizontalBlank,
         .range = range::horizontal_blank,
         .start = [](const Start&) { return initial::horizontal_blank; },
         .reset = 99,
         .shown_offset = 1,
         .reset_shown_offset = 1,
         .previews = true,
         .into = [](Look& l, const Value& v) { l.horizontal_blank = v.number; }},
        {.name = "style",
         .label = QStringLiteral("空白样式"),
         .kind = Kind::Choice,
         .slot = ControlSlot::Style,
         .previews = true,
         .box_stretches = true,
         .items = [] { return texts(Function::style_names()); },
         .into = [](Look& l, const Value& v) { l.style = v.text; }},
        {.name = "tidy",
         .label = QStringLiteral("规整参数"),
         .kind = Kind::Toggle,
         .slot = ControlSlot::Tidy,
         .start = [](const Start& s) { return int(Function::read_tidy_values(s.data.settings())); },
         .previews = true,
         .rereads_photo = true,
         .into = [](Look& l, const Value& v) { l.tidy_values = v.number != 0; },
         .tooltip = QStringLiteral("焦距、曝光补偿等按相机的写法显示，缺少的参数不印出")},
        {.name = "focal_35mm",
         .label = QStringLiteral("等效焦距"),
         .kind = Kind::Toggle,
         .slot = ControlSlot::Focal35,
         .previews = true,
         .into = [](Look& l, const Value& v) { l.focal_35mm = v.number != 0; },
         .tooltip = QStringLiteral("照片记有35mm等效焦距时，印出等效焦距")},
        {.name = "logo",
         .label = QStringLiteral("Logo图案"),
         .kind = Kind::Choice,
         .slot = ControlSlot::Logo,
         .previews = true,
         .box_stretches = true,
         .items = [] { return logo_items(Function::user_logo_folder()); },
         .into = [](Look& l, const Value& v) { l.logo = v.text; }},
    };
    return controls;
}

// A linear search by object name; the name must be one in the table, as there is no not-found
// result.
const Control& control(const char* name)
{
    for (const Control& c : table()) {
        if (qstrcmp(c.name, name) == 0)
            return c;
    }
    Q_UNREACHABLE();
}

// Controls without into, such as the name box, leave the look as it was.
void set_into(Function::FrameLook& look, const Control& control, const Value& value)
{
    if (control.into)
        control.into(look, value);
}

// Compares the lengths of both ends' shown texts after the offset, and a tie gives the upper end.
// With lo 0, hi 99 and offset 1 it compares "1" with "100" and returns "100". A negative lower end
// such as -100 against 100 wins by its minus sign.
QString widest_shown(const Control& control)
{
    const QString lo = QString::number(control.range.lo + control.shown_offset);
    const QString hi = QString::number(control.range.hi + control.shown_offset);
    return lo.size() > hi.size() ? lo : hi;
}

} // namespace page_controls
