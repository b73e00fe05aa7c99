#pragma once

#include <QJsonValue>
#include <QProcessEnvironment>
#include <QString>

// The language the window speaks. The source texts are Chinese; English
// comes from the program's translation.
enum class UiLanguage { Chinese, English };

// The system's choice, as the C library reads it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set. Chinese for a Chinese locale and for C,
// POSIX or none at all, so that scripts and bare machines keep the source
// texts; English for any other, which has no translation of its own.
UiLanguage system_language(const QProcessEnvironment& env);

// The language for the settings file's "language" value: "system" (or the
// key absent) follows the system, "en" and "zh_CN" choose. Anything else
// follows the system too, and `problem` (when given) gets one line naming
// the key and what it wants.
UiLanguage chosen_language(const QJsonValue& setting, const QProcessEnvironment& env,
                           QString* problem = nullptr);

// The settings file's value for a choice: "en" or "zh_CN".
QString language_setting(UiLanguage language);
