#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Function {

// The kinds of file a framed photo can be written as; the codec room opens
// the writer of each (open_row_writer).
enum class OutputKind { Jpeg, Png };

// One output format: everything that names, checks or writes an output
// reads this table, so a new format is one entry here and its writer.
struct OutputFormat {
    OutputKind kind;
    QString id; // "jpeg", "png": the CLI's --format
    QStringList suffixes; // lower case; the first is given to new names
    QString filter; // the save dialog's filter, e.g. "JPEG (*.jpg *.jpeg)"
    bool lossy; // whether the quality setting applies
    bool carries_exif; // the source's EXIF block goes into the output
    bool carries_thumbnail; // the EXIF block's thumbnail is made anew from the frame
};

// Every output format; the first is the default.
const std::vector<OutputFormat>& output_formats();
const OutputFormat& default_output_format();

// The format a path's suffix names (ignoring case), or none.
const OutputFormat* output_format_of(const QString& path);
// The format with this id or suffix (ignoring case), or none.
const OutputFormat* find_output_format(const QString& id);
// The format of a save dialog's filter as output_dialog_filters() gives it,
// or none.
const OutputFormat* output_format_of_filter(const QString& filter);

// The save dialog's filters, one per format, the default first.
QStringList output_dialog_filters();
// The path a save dialog gives, with the filter chosen: kept when its suffix
// already names a format, else the filter's format's suffix appended.
QString output_path_for_filter(const QString& path, const QString& filter);

// The output's file name for a source's file name: a name already of
// `format` is kept as it is, any other takes the format's suffix in place of
// its extension ("IMG_1.HEIC" gives "IMG_1.jpg"), or at its end when it has
// none. No name stays no name.
QString output_file_name(const QString& source_name, const OutputFormat& format);

} // namespace Function
