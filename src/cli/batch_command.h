#pragma once

#include "cli/cli_args.h"

// Exit codes of `batch`.
constexpr int kBatchAllWritten = 0;
constexpr int kBatchSomeFailed = 1;
constexpr int kBatchNotRun = 2; // nothing written: bad folder, or an output would overwrite a source

// Renders every FILE into --out as the photo page's batch does, several at
// once, committing outputs in the files' order. On a terminal, stderr shows
// a live progress line; when stdout is not a terminal it gets one JSON line
// per file. Ends with a one-line summary on stderr.
int run_batch_command(const Function::DataRoot& data, const BatchArgs& args);
