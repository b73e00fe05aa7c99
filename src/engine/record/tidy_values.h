#pragma once

#include "engine/record/photo_record.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace Function {

// The tidy form of the record, chosen by the photographer: values as a
// camera shows them instead of the raw EXIF texts. Each function takes a
// tag's printable text (as read_exif_tags gives it) and returns its tidy
// text, or nullopt when the text is not a number it knows how to tidy.

// Millimetres with at most one decimal, no trailing ".0": "173/16" -> "10.8".
std::optional<QString> tidy_focal_length(QStringView printable);
// Thirds and halves as photographers write them ("-2/3", "+1/2", "0"),
// whole steps signed ("+1"), anything else signed with one decimal.
std::optional<QString> tidy_exposure_bias(QStringView printable);
// One decimal (two below f/1, where lenses such as f/0.95 live).
std::optional<QString> tidy_aperture(QStringView printable);
// Seconds with at most one decimal from 1 s up ("13/10" -> "1.3"); below,
// "1/N" as cameras mark their speeds.
std::optional<QString> tidy_exposure_time(QStringView printable);

// `plain`, the record read from `tags`, with each value in its tidy form:
// a missing tag gives the empty text (a missing lens too, instead of the
// compensation that stands in for it), and a value that cannot be tidied
// stays as it is. The shooting time is never touched, so that a photo
// without one fails as it does in the plain form.
PhotoRecord tidy_record(const PhotoRecord& plain, const QHash<QString, QString>& tags);

} // namespace Function
