#pragma once

namespace Function {

// The processors this process may run on: its affinity mask (taskset, a
// container's cpuset), else the machine's count; at least 1.
int usable_cores();

} // namespace Function
