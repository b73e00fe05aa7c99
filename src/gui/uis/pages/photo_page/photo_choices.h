#pragma once

#include <QString>
#include <QStringList>

// The two combo boxes of the photo page whose texts stand for render
// parameters: the font colour and the way an output is named.
namespace photo_choices {

// "墨黑", "枫叶红", "靛青", "暗玉紫", "云杉绿", in the box's order.
const QStringList& colour_items();
// The hexadecimal RGB text of a colour item; empty for an unknown one.
QString font_colour(const QString& item);

// "QuillMark+原文件名", "QuillMark+自定义名称", in the box's order.
const QStringList& name_items();
// The start of an output file name: "QuillMark-" and the file name of
// `file_label_text` (the text after its last "/", a HEIF name ending in
// ".jpg") for the first item, the empty text for the second.
QString name_part(const QString& item, const QString& file_label_text);

} // namespace photo_choices
