#pragma once

#include "engine/settings/data_root.h"
#include "engine/settings/frame_look.h"
#include "engine/settings/last_config.h"
#include "engine/settings/render_defaults.h"
#include "gui/uis/pages/photo_page/page_slots.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The page's table of controls: each entry makes, places, reads, enables
// and resets one control. Adding a control is one entry here and its field
// in the look (FrameLook).
namespace page_controls {

enum class Kind {
    Slider, // a value in a range, shown beside it
    Choice, // a box of items
    Toggle,
};

// What a control holds now: a slider's value, a box's index, a toggle's
// state (0 or 1); a box's item as `text` (its data when it has some).
struct Value {
    int number = 0;
    QString text;
};

// What a fresh page starts from, besides the table's own values.
struct Start {
    Function::LastConfig config;
    Function::DataRoot data;
};

struct Item {
    QString text;
    std::optional<QString> data; // read in place of the text when there
};

struct Control {
    const char* name; // the widget's object name
    QString label;
    Kind kind;
    ControlSlot slot;
    Function::render_range::Range range{0, 1}; // a slider's
    int (*start)(const Start&) = nullptr; // its first value
    std::optional<int> reset; // what 重置 sets; none: left as it is
    int shown_offset = 0; // a slider's label shows its value plus this
    int reset_shown_offset = 0; // ... and, right after 重置, plus this
    bool previews = false; // a change is seen in the preview at once
    bool rereads_photo = false; // a change reads the photo's record again
    int max_width = 0; // a slider's, when limited
    bool box_stretches = false; // a box takes the slot's stretch as the label does
    QList<Item> (*items)() = nullptr; // a box's
    void (*into)(Function::FrameLook&, const Value&) = nullptr; // none: not part of the look
    QString tooltip;
};

const std::vector<Control>& table();
const Control& control(const char* name);

// The look `look` with `value` of `control` set into it.
void set_into(Function::FrameLook& look, const Control& control, const Value& value);

// The longest text a slider's label shows.
QString widest_shown(const Control& control);

// The items of the logo box: the make's own logo, then the person's logos.
QList<Item> logo_items(const QString& user_folder);

} // namespace page_controls
