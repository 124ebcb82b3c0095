#include "batch/thread_stacks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <mutex>
#include <utility>

namespace korbu {

namespace {

// Below each stack, pages that fault when a thread runs past its stack's
// end, as the C library's guard does, rather than let it write into the
// stack of the thread below. Larger than the library's one page: a frame
// larger than the guard would step over it.
constexpr size_t kGuard = 64 << 10;

size_t DefaultStackSize() {
    // The size the C library gives a thread (from the stack limit the
    // process started with).
    pthread_attr_t attributes;
    size_t size = 0;
    if (::pthread_attr_init(&attributes) != 0) return 0;
    if (::pthread_attr_getstacksize(&attributes, &size) != 0) size = 0;
    ::pthread_attr_destroy(&attributes);
    return size;
}

ThreadStacks::Reservation Reserve(size_t slotSize, unsigned slots) {
    // Address room only: a stack takes memory as far as its thread uses it.
    void* mapping = ::mmap(nullptr, slotSize * slots, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return {};
    char* base = static_cast<char*>(mapping);
    for (unsigned i = 0; i < slots; ++i) {
        if (::mprotect(base + i * slotSize, kGuard, PROT_NONE) != 0) {
            ::munmap(mapping, slotSize * slots);
            return {};
        }
    }
    return {base, slotSize, slots};
}

void Release(const ThreadStacks::Reservation& reservation) {
    if (reservation.mapping != nullptr)
        ::munmap(reservation.mapping, reservation.slotSize * reservation.slots);
}

// The reservation of the last set of stacks, free for the next.
std::mutex keptMutex;
ThreadStacks::Reservation kept;

}  // namespace

ThreadStacks::ThreadStacks(unsigned count) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t stack = DefaultStackSize();
    if (count == 0 || page <= 0 || stack == 0 || stack < static_cast<size_t>(PTHREAD_STACK_MIN)) return;
    const size_t pageSize = static_cast<size_t>(page);
    const size_t slotSize = (kGuard + stack + pageSize - 1) / pageSize * pageSize;
    if (slotSize > SIZE_MAX / count) return;
    {
        const std::lock_guard lock(keptMutex);
        if (kept.mapping != nullptr && kept.slotSize == slotSize && kept.slots >= count) {
            reservation_ = std::exchange(kept, {});
            count_ = count;
            return;
        }
    }
    reservation_ = Reserve(slotSize, count);
    if (reservation_.mapping != nullptr) count_ = count;
}

ThreadStacks::~ThreadStacks() {
    if (reservation_.mapping == nullptr) return;
    Reservation released = reservation_;
    {
        const std::lock_guard lock(keptMutex);
        // The larger of the two is kept.
        if (kept.mapping == nullptr || kept.slots < reservation_.slots)
            released = std::exchange(kept, reservation_);
    }
    Release(released);
}

bool ThreadStacks::Give(pthread_attr_t& attributes) {
    if (given_ >= count_) return false;
    char* stack = reservation_.mapping + given_ * reservation_.slotSize + kGuard;
    if (::pthread_attr_setstack(&attributes, stack, reservation_.slotSize - kGuard) != 0) return false;
    ++given_;
    return true;
}

}  // namespace korbu
