#pragma once

#include "engine/layout/strip_logo.h"
#include "engine/settings/data_root.h"

#include <QHash>
#include <QString>

namespace Function {

struct ChosenLogo {
    StripLogo logo;
    // The make has no logo: the fallback stands in (and the styles draw
    // their fixed lines where they do).
    bool fallback = false;
};

// The logo drawn for a photo of `make`, the first of:
// - `own`, a PNG or SVG the person chose for this photo or batch;
// - in `user_folder` (user_logo_folder()), a file named after the make
//   (blanks around it dropped) or after its logo name in `table`, SVG
//   before PNG;
// - the make's wordmark beside the program (`table`, as logo_for_make);
// - the fallback wordmark.
// A file of the person's own that cannot be read throws EngineError naming
// it: they chose it, and a frame without it would not be the one asked
// for. A shipped wordmark that cannot be read gives the fallback; the
// fallback's failure throws.
ChosenLogo choose_logo(const DataRoot& data, const QHash<QString, QString>& table,
                       const QString& make, const QString& own, const QString& user_folder);

} // namespace Function
