#pragma once

#include <QString>

namespace Function {

// The person's own logos: `logos` in the per-user working folder
// (user_working_dir), whatever data folder the program runs with. A file
// there named after a camera make or a logo name of the make table, with
// ".svg" or ".png", stands in for that make's logo.
QString user_logo_folder();

} // namespace Function
