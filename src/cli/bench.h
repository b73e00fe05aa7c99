#pragma once

#include "cli/cli_args.h"

// Renders SRC repeatedly with the data files of `data` and prints the
// median time of each stage, then the median of a bare decode plus encode
// of SRC with the same codec settings (the floor) and the ratio total/floor.
int run_bench(const Function::DataRoot& data, const BenchArgs& args);
