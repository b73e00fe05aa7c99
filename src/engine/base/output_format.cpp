/*
 * Looks up output formats in one static table by a path's suffix, by id or suffix, or by
 * save-dialog filter. New names are derived from the matching format's first suffix.
 */
#include "engine/base/output_format.h"

#include <QFileInfo>

namespace Function {

const std::vector<OutputFormat>& output_formats()
{
    // Fields are in order: kind, id, suffixes, filter, lossy, carries_exif, carries_thumbnail. The
    // table is a function-local static, so the pointers handed out stay valid.
    static const std::vector<OutputFormat> table{
        {OutputKind::Jpeg,
         QStringLiteral("jpeg"),
         {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
          QStringLiteral("jfif")},
         QStringLiteral("JPEG (*.jpg *.jpeg)"),
         true,
         true,
         true},
        // A PNG's viewers never look for an EXIF thumbnail, and the eXIf
        // chunk goes before the pixels, before a thumbnail could be made.
        {OutputKind::Png,
         QStringLiteral("png"),
         {QStringLiteral("png")},
         QStringLiteral("PNG (*.png)"),
         false,
         true,
         false},
    };
    return table;
}

const OutputFormat& default_output_format() { return output_formats().front(); }

namespace {

QString suffix_of(const QString& path) { return QFileInfo(path).suffix().toLower(); }

} // namespace

const OutputFormat* output_format_of(const QString& path)
{
    const QString suffix = suffix_of(path);
    // A path without a suffix, such as "photo", matches no format.
    if (suffix.isEmpty())
        return nullptr;
    for (const OutputFormat& f : output_formats())
        if (f.suffixes.contains(suffix))
            return &f;
    return nullptr;
}

const OutputFormat* find_output_format(const QString& id)
{
    const QString key = id.toLower();
    // The lower-cased key also matches suffixes, so "JPG" finds JPEG.
    for (const OutputFormat& f : output_formats())
        if (f.id == key || f.suffixes.contains(key))
            return &f;
    return nullptr;
}

const OutputFormat* output_format_of_filter(const QString& filter)
{
    for (const OutputFormat& f : output_formats())
        if (f.filter == filter)
            return &f;
    return nullptr;
}

QStringList output_dialog_filters()
{
    QStringList out;
    for (const OutputFormat& f : output_formats())
        out << f.filter;
    return out;
}

QString output_path_for_filter(const QString& path, const QString& filter)
{
    // An empty path, or one already naming a format, is kept: "a.png" stays as it is under the
    // JPEG filter. "a" with an unknown filter gets ".jpg".
    if (path.isEmpty() || output_format_of(path))
        return path;
    const OutputFormat* f = output_format_of_filter(filter);
    return path + u'.' + (f ? *f : default_output_format()).suffixes.front();
}

QString output_file_name(const QString& source_name, const OutputFormat& format)
{
    // This compares pointers into the table: "IMG_1.jpeg" is kept for JPEG.
    if (source_name.isEmpty() || output_format_of(source_name) == &format)
        return source_name;
    const qsizetype dot = source_name.lastIndexOf(u'.');
    // A dot at index 0 counts as no extension, so ".x" becomes ".x.jpg".
    return (dot <= 0 ? source_name : source_name.left(dot)) + u'.' + format.suffixes.front();
}

} // namespace Function
