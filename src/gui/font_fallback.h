#pragma once

#include <QString>

// Makes the interface font family usable on systems that lack it: a missing
// family is substituted by an installed CJK family, so that Chinese texts
// render, and the kit's default "Segoe UI" by the interface family.
void install_font_fallbacks(const QString& interface_family);
