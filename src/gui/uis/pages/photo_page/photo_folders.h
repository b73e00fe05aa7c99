#pragma once

#include <QString>

#include "engine/settings/last_config.h"

// Where the page's dialogs start while Config.ini holds no folder yet.
namespace photo_folders {

// The user's pictures folder, or the home folder when there is none.
QString pictures_folder();

// An installed copy runs in its hidden per-user working folder, where the
// defaults "./" and "." would send the photo and output dialogs: there a
// photo or output folder that is missing, relative or inside the working
// folder becomes the pictures folder, until a save stores real folders. A
// run in any other working folder (a build folder) keeps what is stored.
Function::LastConfig with_start_folders(Function::LastConfig config, const QString& working_folder);

} // namespace photo_folders
