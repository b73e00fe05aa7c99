#pragma once

#include "gui/core/ui_language.h"

#include <QString>

// Loads Qt's own Chinese texts (standard buttons, the file dialogs), so that
// what the toolkit draws speaks the page's language. Missing translation
// files leave the toolkit's English; true when they were loaded. Safe to
// call more than once.
bool install_qt_translations();

// Where the program's translations lie: `translations` beside the data,
// under <prefix>/share/quillmark for an installed copy.
QString translations_dir(const QString& executable_dir);

// Makes the window speak `language`: English loads the program's own
// translation from `dir` (the toolkit's texts are English already);
// Chinese, the source language, loads Qt's Chinese texts. A missing file
// leaves the source texts; true when everything was loaded. Call before
// the window is made.
bool install_translations(UiLanguage language, const QString& dir);
