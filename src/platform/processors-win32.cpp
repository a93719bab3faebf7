/*
 * Counts the set bits of the process's affinity mask, falling back to the system's processor
 * count.
 */
#include <windows.h>

#include "platform/processors.h"

int usableProcessorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    int count = 0;
    // The masks are those of the process's processor group.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0) {
        // Each pass clears the lowest set bit: binary 1011, 1010, 1000, 0 gives 3.
        for (; process != 0; process &= process - 1) ++count;
    }
    // Also reached when the call succeeds with zero masks, as for threads in several groups.
    if (count == 0) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        count = static_cast<int>(info.dwNumberOfProcessors);
    }
    return count > 0 ? count : 1;
}
