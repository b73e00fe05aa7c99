#pragma once

#include <QStringList>

// `templates`: one line per template, "ID<tab>NAME<tab>ORIGIN" (origin:
// "built in" or the file); each that cannot be read is left out and named
// on one line of stderr. `templates --show ID`: the template's JSON.
int run_templates_command(const QStringList& args);
