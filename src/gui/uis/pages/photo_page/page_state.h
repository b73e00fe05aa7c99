#pragma once

#include "engine/record/photo_record.h"
#include "engine/settings/frame_look.h"

#include <QString>
#include <QStringList>

// What the photo page works on. The controls show it and write their
// changes into it; the page's work reads it, never a widget's text.
struct PageState {
    // The photo picked, or the batch's photos; a cancelled dialog leaves
    // them as they were.
    QStringList files;
    // The photo's record as read, with what the person typed into its fields.
    Function::PhotoRecord record = Function::PhotoRecord::empty();
    // The controls' choices, the font among them; `rotation` stays 0 here.
    Function::FrameLook look;
    // Quarter turns of this photo: a new pick and 重置 start it upright.
    int rotation = 0;

    bool single() const { return files.size() == 1; }
    // The single photo; empty in batch mode or before a pick.
    QString photo() const { return single() ? files.first() : QString(); }
};
