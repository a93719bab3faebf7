#include <sched.h>
#include <unistd.h>

#include "platform/processors.h"

int usableProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int count = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) count = CPU_COUNT(&allowed);
    // A mask wider than cpu_set_t's 1024 processors can't be read this way.
    if (count <= 0) count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    return count > 0 ? count : 1;
}
