#pragma once

#include <functional>
#include <thread>

namespace Function {

// Starts a thread running `body`, named `name` (a literal of at most 15
// characters) for profilers and top. `body` catches its own failures: one
// that escapes it ends the process. When the system refuses one (out of threads or
// memory), throws EngineError; the caller then stops and joins the threads
// it did start, so none is left joinable.
std::thread start_thread(const char* name, std::function<void()> body);

// Test seam: after `started` more threads, the next start fails as the system's refusal would (-1: none).
void fail_thread_start_after(int started);

} // namespace Function
