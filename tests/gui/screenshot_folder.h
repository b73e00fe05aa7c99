#pragma once

// The folder the on-request screenshot tests save into.

#include <QDir>
#include <QString>

#include "gui/core/json_settings.h"
#include "gui/font_fallback.h"

namespace screenshot {

// The folder QM_SCREENSHOT_DIR names, created, with the application's font
// fallbacks installed so the images show the texts as the program does;
// empty when the variable is unset.
inline QString folder()
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return folder;
    QDir().mkpath(folder);
    install_font_fallbacks(Settings().object(QStringLiteral("font")).text(QStringLiteral("family")));
    return folder;
}

} // namespace screenshot
