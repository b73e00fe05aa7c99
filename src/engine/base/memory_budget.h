#pragma once

#include <QString>

#include <cstdint>

namespace Function {

// The memory one render may ask for its large buffers (canvas, decoded
// photo, the decoder's own coefficient store). 4 GiB takes every photo up
// to 400 MP, turned or progressive ones included, and is half of a small
// laptop; settings.json's "render_memory_mb" raises or lowers it.
constexpr int64_t kDefaultMemoryBudget = int64_t(4) << 30;

// The budget named by `settings_path` ("render_memory_mb", whole MiB), or
// the default when the file or the key is absent. A key that is not a
// positive integer is an error naming it.
int64_t read_memory_budget(const QString& settings_path);

// Throws EngineError naming `path` when `bytes` exceed `budget`.
void check_memory_budget(const QString& path, int64_t bytes, int64_t budget);

} // namespace Function
