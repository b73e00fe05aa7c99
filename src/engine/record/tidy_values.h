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
// "1/N" as cameras mark their speeds, N whole from 1/3 s on and with a tenth
// below ("2/5" -> "1/2.5").
std::optional<QString> tidy_exposure_time(QStringView printable);

// Whether the printable text of the record's fact `key_text` is a number no
// camera would record for it (ISO 0, an exposure or focal length of 0,
// f/0.2): the tidy form leaves such a fact out, as a missing one.
bool holds_no_value(const QString& key_text, QStringView printable);

// `plain`, the record read from `tags`, with each value in its tidy form:
// a missing tag, or one that holds_no_value, gives the empty text (a missing
// lens too, instead of the compensation that stands in for it), and a value
// that cannot be tidied stays as it is. The shooting time is kept as read,
// or empty when missing or not a time (ShotDate::parse).
PhotoRecord tidy_record(const PhotoRecord& plain, const QHash<QString, QString>& tags);

} // namespace Function
