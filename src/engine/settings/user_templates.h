#pragma once

#include <QString>

namespace Function {

// The person's own frame templates: `templates` in the per-user working
// folder (user_working_dir), whatever data folder the program runs with.
QString user_template_folder();

} // namespace Function
