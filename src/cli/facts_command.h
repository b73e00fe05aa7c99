#pragma once

#include "engine/record/photo_facts.h"

#include <QString>
#include <QStringList>

// `facts FILE...`: one JSON line per file, its facts under their ASCII keys
// or the error. Exits 0; 1 when no file is given.
int run_facts_command(const QStringList& files);

// {"file": ..., "ok": true, "facts": {"make": ..., ...}}
QString facts_line_ok(const QString& file, const Function::PhotoFacts& facts);
