/*
 * Picks the interface language from the locale variables or from the settings value;
 * chosen_language falls back on system_language for anything it does not accept, and
 * language_setting gives the value to write back.
 */
#include "gui/core/ui_language.h"

UiLanguage system_language(const QProcessEnvironment& env)
{
    QString locale;
    // The first non-empty variable wins, so an empty LC_ALL falls through to LC_MESSAGES.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = env.value(QString::fromLatin1(name));
        if (!locale.isEmpty())
            break;
    }
    // "zh_CN.UTF-8", "zh_TW", "zh": Chinese. The codeset and modifier do not
    // change the language.
    const QString language = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX") ||
        language == QLatin1String("zh") || language.startsWith(QLatin1String("zh_")))
        return UiLanguage::Chinese;
    return UiLanguage::English;
}

UiLanguage chosen_language(const QJsonValue& setting, const QProcessEnvironment& env, QString* problem)
{
    const QString value = setting.toString();
    if (setting.isString() && value == QLatin1String("en"))
        return UiLanguage::English;
    if (setting.isString() && value == QLatin1String("zh_CN"))
        return UiLanguage::Chinese;
    // An absent key or "system" follows the system silently; numbers, null and any other text also
    // set the problem line.
    if (!setting.isUndefined() && !(setting.isString() && value == QLatin1String("system")) && problem)
        *problem = QStringLiteral(
            "settings.json: \"language\" must be \"system\", \"en\" or \"zh_CN\"; "
            "the system's language is used");
    return system_language(env);
}

QString language_setting(UiLanguage language)
{
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh_CN");
}
