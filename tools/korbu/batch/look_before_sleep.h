#pragma once

// Looking for a while before going to sleep, for korbu's threads that wait
// on each other. What they wait for (a file from the walk, a record from a
// worker, a folder's listing) comes every few microseconds while a batch
// runs; a thread put to sleep for each would cost the one that wakes it a
// system call, and itself a wake-up's delay (long on a virtual machine).

#include <chrono>

namespace korbu {

// How long a thread looks before it sleeps. Sleeping at once instead, -j 2
// and -j 4 over 2,000 small files took 0.5-0.9 ms longer (of 8.5-14 ms)
// and -j 8 0.2-0.3 ms (of 4.4-5.4); over 400 camera-size files, -j 8
// --json 4.3 ms instead of 4.0.
inline constexpr auto kLookBeforeSleep = std::chrono::microseconds(50);

// Tells the core this thread is waiting, so that a sibling sharing it runs
// meanwhile.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Looks for `ready()` to hold for kLookBeforeSleep at most: false when it
// did not, and the caller is to sleep. The clock is read once every 64
// looks: reading it costs more than a look.
template <typename Ready>
bool LookFor(Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
    for (unsigned looks = 1;; ++looks) {
        if (ready()) return true;
        Pause();
        if (looks % 64 == 0 && std::chrono::steady_clock::now() >= until) return false;
    }
}

}  // namespace korbu
