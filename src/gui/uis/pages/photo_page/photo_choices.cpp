/*
 * Maps the texts of the page's colour and naming boxes to render values: a fixed table pairs each
 * colour name with its hex text, and name_part builds the start of an output name from the chosen
 * naming item.
 */
#include "gui/uis/pages/photo_page/photo_choices.h"

#include <QList>
#include <QPair>

#include "engine/base/output_path.h"

namespace photo_choices {

namespace {

const QList<QPair<QString, QString>>& colour_table()
{
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("墨黑"), QStringLiteral("#000000")},
        {QStringLiteral("枫叶红"), QStringLiteral("#c21f30")},
        {QStringLiteral("靛青"), QStringLiteral("#1661ab")},
        {QStringLiteral("暗玉紫"), QStringLiteral("#5c2223")},
        {QStringLiteral("云杉绿"), QStringLiteral("#15231b")},
    };
    return table;
}

const QString kOriginalName = QStringLiteral("QuillMark+原文件名");
const QString kCustomName = QStringLiteral("QuillMark+自定义名称");

} // namespace

const QStringList& colour_items()
{
    // Built once from the table, so the box's order is the table's order.
    static const QStringList items = [] {
        QStringList list;
        for (const auto& entry : colour_table())
            list << entry.first;
        return list;
    }();
    return items;
}

QString font_colour(const QString& item)
{
    // A linear search over the table; any text not in it, the empty one included, gives the empty
    // string.
    for (const auto& entry : colour_table()) {
        if (entry.first == item)
            return entry.second;
    }
    return {};
}

const QStringList& name_items()
{
    static const QStringList items{kOriginalName, kCustomName};
    return items;
}

// For the first item and "/photos/IMG_1.HEIC" this passes "IMG_1.HEIC" to jpeg_file_name and
// prefixes "QuillMark-"; a text without "/" is taken whole, since lastIndexOf gives -1 and mid
// starts at 0. Any other item gives the empty text.
QString name_part(const QString& item, const QString& file_label_text)
{
    // The output is always a JPEG: a HEIF photo's name takes ".jpg".
    if (item == kOriginalName)
        return QStringLiteral("QuillMark-")
            + Function::jpeg_file_name(file_label_text.mid(file_label_text.lastIndexOf(u'/') + 1));
    return {};
}

} // namespace photo_choices
