#pragma once

#include "engine/record/exif_record.h"
#include "engine/record/photo_record.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace Function {

// Every fact a frame can print, under stable ASCII keys (for scripts and
// for templates that name them), in the record's tidy form: "make",
// "model", "lens", "focal", "focal_35mm", "aperture", "exposure", "iso",
// "bias", "date", "artist". A missing fact is the empty text. The values
// are the tidy record's texts ("date" as EXIF writes it, 2023:01:05
// 14:03:27); "focal_35mm" is whole millimetres, without the unit.
using PhotoFacts = QList<QPair<QString, QString>>;

// The keys, in the order facts are given.
const QStringList& fact_keys();

// The facts of a record (in its tidy form) and its 35 mm equivalent.
PhotoFacts photo_facts(const PhotoRecord& record, std::optional<int> focal_35mm);

// The record with the person's texts (`--set FIELD=TEXT`): one under a fact's
// key replaces that fact for this run ("lens"), any other is kept under its
// own key for the templates that name it ("film").
PhotoRecord with_texts(PhotoRecord record, const QMap<QString, QString>& texts);

// The facts of the photo at `file_path`; fails as get_exif does in its
// tidy form (only when the file cannot be read).
PhotoFacts read_photo_facts(const QString& file_path);

} // namespace Function
