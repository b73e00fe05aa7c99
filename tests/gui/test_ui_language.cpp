/*
 * Checks how the interface language is picked: system_language reads the environment passed to it,
 * chosen_language lets a settings value override that, and language_setting writes a choice back.
 * chosen_language also fills a problem text when a value is unusable. translations_dir locates the
 * compiled translation files under a build directory. Each case builds its own environment with
 * the helper below, so the results do not depend on the locale of the machine running the tests.
 */
#include "gui/core/ui_language.h"
#include "gui/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Builds an environment holding only the given variables, so no variable of the running machine
// leaks into a case. An empty list gives an environment with nothing set.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : values)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

} // namespace

TEST(UiLanguage, FollowsTheSystemsLocale)
{
    struct Case {
        QProcessEnvironment env;
        UiLanguage expected;
    };
    // In these rows any zh_ locale gives Chinese and any other named locale gives English. No
    // locale, C or POSIX give Chinese, the language of the source texts.
    const Case cases[] = {
        {environment({{"LANG", "en_US.UTF-8"}}), UiLanguage::English},
        {environment({{"LANG", "de_DE.UTF-8"}}), UiLanguage::English},
        {environment({{"LANG", "fr_FR@euro"}}), UiLanguage::English},
        {environment({{"LANG", "zh_CN.UTF-8"}}), UiLanguage::Chinese},
        {environment({{"LANG", "zh_TW"}}), UiLanguage::Chinese},
        // No locale, C and POSIX keep the source texts for scripts and bare machines.
        {environment({}), UiLanguage::Chinese},
        {environment({{"LANG", "C"}}), UiLanguage::Chinese},
        {environment({{"LC_ALL", "C.UTF-8"}}), UiLanguage::Chinese},
        {environment({{"LANG", "POSIX"}}), UiLanguage::Chinese},
        // LC_ALL over LC_MESSAGES over LANG; an empty one does not count.
        {environment({{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "zh_CN"}}),
         UiLanguage::English},
        {environment({{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}), UiLanguage::Chinese},
        {environment({{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}), UiLanguage::English},
    };
    // The streamed text prints the row's variables, so a failing row can be told apart from the
    // others.
    for (const Case& c : cases)
        EXPECT_EQ(system_language(c.env), c.expected) << c.env.toStringList().join(' ').toStdString();
}

TEST(UiLanguage, TheSettingOverridesTheSystem)
{
    const QProcessEnvironment english = environment({{"LANG", "en_US.UTF-8"}});
    const QProcessEnvironment chinese = environment({{"LANG", "zh_CN.UTF-8"}});
    struct Case {
        QJsonValue setting;
        // Held by reference; english and chinese outlive the cases array, so the references stay
        // valid.
        const QProcessEnvironment& env;
        UiLanguage expected;
        bool problem;
    };
    // Undefined (no setting) and "system" follow the environment, and "en" and "zh_CN" override
    // it. An unknown string, a number or null fall back to the environment and report a problem.
    const Case cases[] = {
        {QJsonValue(QJsonValue::Undefined), english, UiLanguage::English, false},
        {QJsonValue(QStringLiteral("system")), chinese, UiLanguage::Chinese, false},
        {QJsonValue(QStringLiteral("en")), chinese, UiLanguage::English, false},
        {QJsonValue(QStringLiteral("zh_CN")), english, UiLanguage::Chinese, false},
        {QJsonValue(QStringLiteral("fr")), english, UiLanguage::English, true},
        {QJsonValue(42), chinese, UiLanguage::Chinese, true},
        {QJsonValue(QJsonValue::Null), english, UiLanguage::English, true},
    };
    for (const Case& c : cases) {
        QString problem;
        EXPECT_EQ(chosen_language(c.setting, c.env, &problem), c.expected)
            << c.setting.toVariant().toString().toStdString();
        // An empty problem string means the setting was accepted. A rejected one must name the
        // "language" key, so the person knows which setting to fix.
        EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
        if (c.problem) {
            EXPECT_TRUE(problem.contains(QStringLiteral("\"language\""))) << problem.toStdString();
        }
    }
    // A choice written back reads as itself.
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese})
        EXPECT_EQ(chosen_language(QJsonValue(language_setting(language)), english), language);
}

TEST(UiLanguage, TheEnglishTranslationLiesBesideTheExecutables)
{
    // Loaded into a translator of the test's own, so the other tests keep
    // the source texts.
    const QString dir = translations_dir(QStringLiteral(QM_BUILD_DIR));
    // Compared as absolute paths, so a relative or differently written path to the same folder
    // still matches.
    EXPECT_EQ(QDir(dir).absolutePath(),
              QDir(QStringLiteral(QM_BUILD_DIR "/translations")).absolutePath());
    QTranslator english;
    // ASSERT stops here when loading fails. Otherwise the translate call would just return the
    // source text and fail with a less useful message.
    ASSERT_TRUE(english.load(QStringLiteral("quillmark_en"), dir)) << dir.toStdString();
    // The source string holds both languages joined by a newline. The English translation keeps
    // only the English line, with its case changed.
    EXPECT_EQ(english.translate("MainPages", "Welcome To Lumivane\n欢迎使用Lumivane"),
              QStringLiteral("Welcome to Lumivane"));
}
