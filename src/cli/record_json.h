#pragma once

#include "engine/record/photo_record.h"

#include <QString>

// One line of `record` output; keys keep the record's order.
QString record_line_ok(const QString& file, const Function::PhotoRecord& record);
// One line of `batch` output for a file written.
QString batch_line_ok(const QString& file, const QString& output);
QString record_line_error(const QString& file, const QString& error);

// A record from a JSON object; keys it lacks are empty. Throws ArgsError.
Function::PhotoRecord record_from_json(const QString& json);
