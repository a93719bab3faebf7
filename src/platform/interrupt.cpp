#include "platform/interrupt.h"

#include <atomic>
#include <cstring>

#include "platform/interrupt-common.h"

namespace {

constexpr std::size_t kStepFiles = 16;
constexpr std::size_t kLongestPath = 511;

struct StepFiles {
    char paths[kStepFiles][kLongestPath + 1];
    std::size_t count;
};

// Two lists, the handler reading the one that is complete: the main flow
// fills the other and then switches over, so that an interrupt in the
// middle of an update finds whole paths only. The index is lock-free, so
// that a signal handler may read it, and ordered, so that the console
// handler's thread on Windows sees the list whole.
StepFiles stepFiles[2];
std::atomic<int> currentStepFiles{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the index");

}  // namespace

void setInterruptedStepFiles(const std::vector<std::string>& paths) {
    const int next = 1 - currentStepFiles.load(std::memory_order_relaxed);
    StepFiles& list = stepFiles[next];
    list.count = 0;
    for (const std::string& path : paths) {
        if (list.count == kStepFiles) break;
        if (path.empty() || path.size() > kLongestPath) continue;
        std::memcpy(list.paths[list.count], path.c_str(), path.size() + 1);
        ++list.count;
    }
    currentStepFiles.store(next, std::memory_order_release);
}

void removeInterruptedStepFiles(void (*removeOne)(const char* path)) {
    const StepFiles& list = stepFiles[currentStepFiles.load(std::memory_order_acquire)];
    for (std::size_t i = 0; i < list.count; ++i) removeOne(list.paths[i]);
}
