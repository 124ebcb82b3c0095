#pragma once

// Looking for a while before going to sleep, for korbu's threads that wait
// on each other. What they wait for (a file from the walk, a record from a
// worker, a folder's listing) comes every few microseconds while a batch
// runs; a thread put to sleep for each would cost the one that wakes it a
// system call, and itself a wake-up's delay (long on a virtual machine).

#include <chrono>

namespace korbu {

// How long a thread looks before it sleeps. Sleeping at once instead, --json
// -j 8 took 5.7 ms instead of 3.5 over 400 camera-size files and 11.2
// instead of 5.1 over 2,000 small ones (-j 2: 0.4 and 4.5 ms longer).
// Looks of 10 or 25 µs were 0.2-1.5 ms slower at -j 8; 100 or 200 µs no
// faster than 50.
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
