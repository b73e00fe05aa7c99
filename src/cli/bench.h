#pragma once

#include "cli/cli_args.h"

// Renders SRC repeatedly with the data files of `data` and prints the
// median time of each stage, then the median of a bare decode plus encode
// of SRC with the same codec settings (the floor) and the ratio total/floor.
// With --preview, the page's one-pass preview against the render alone;
// with --batch N, a batch of N copies with one job against one per core.
int run_bench(const Function::DataRoot& data, const BenchArgs& args);

// Writes a large test photo made from a sample (see MakePhotoArgs).
int run_make_photo(const MakePhotoArgs& args);
