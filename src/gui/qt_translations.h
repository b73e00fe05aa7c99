#pragma once

// Loads Qt's own Chinese texts (standard buttons, the file dialogs), so that
// what the toolkit draws speaks the page's language. Missing translation
// files leave the toolkit's English; true when they were loaded. Safe to
// call more than once.
bool install_qt_translations();
