/*
 * Counts the CPUs this process may run on, from its affinity mask, else the hardware's count.
 */
#include "engine/base/usable_cores.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace Function {

int usable_cores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency gives 0 when unknown; max keeps the result at least 1.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace Function
