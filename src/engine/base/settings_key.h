#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace Function {

// The keys of the settings file that the engine reads share one rule: an
// absent key takes its default, a key of the wrong type is an error of one
// line naming the key and the type it wants.

// The value of `key` in the settings file's top object: undefined when the
// file cannot be read, is not a JSON object, or lacks the key (whoever
// needs the file reports the first two).
QJsonValue read_setting(const QString& settings_path, const QString& key);

// The error for `found` where `path` (the key, then the keys within it)
// wants `wanted` ("true or false", "a text"...).
[[noreturn]] void wrong_setting_type(const QString& settings_path, const QStringList& path,
                                     const QString& wanted, const QJsonValue& found);

// The switch `key`: false when absent, its value when true or false.
bool read_setting_switch(const QString& settings_path, const QString& key);

} // namespace Function
