#pragma once

// Stacks for korbu's worker threads, all in one mapping reserved before the
// first of them starts, and kept when they have ended for the next batch of
// the process rather than released.
//
// A stack the C library makes is handed back to the kernel page by page as
// its thread ends, so that the stacks it keeps for later threads cost no
// memory. Each hand-back in a process with threads on many cores stops all
// of them to drop what they cached of the old pages, one thread after the
// other: on a virtual machine some 30 µs each, a few hundred µs at the end
// of every batch. Releasing the one mapping once the threads are joined
// costs about 100 µs still, as the cores they ran on are stopped the same
// way; kept, the mapping goes with the process at no cost, or serves the
// next batch. On the C library's stacks, korbu -j 8 took 0.3-0.5 ms longer
// in every run, over 400 camera-size files (of 3.2 ms, text, and 4.0,
// --json) as over 2,000 small ones (4.4 and 5.4 ms); at -j 2 and 4 the two
// were within 0.2 ms either way.

#include <pthread.h>

#include <cstddef>

namespace korbu {

class ThreadStacks {
public:
    // Room for `count` stacks of the size a thread gets by default. None
    // when it cannot be reserved: the threads then get the C library's.
    explicit ThreadStacks(unsigned count);
    // Only once every thread given one of these stacks has been joined.
    ~ThreadStacks();
    ThreadStacks(const ThreadStacks&) = delete;
    ThreadStacks& operator=(const ThreadStacks&) = delete;

    // Sets the next stack not yet given on `attributes`: false when none is
    // left, and the thread gets the C library's.
    bool Give(pthread_attr_t& attributes);

    // One mapping of stacks, each a guard and the stack above it.
    struct Reservation {
        char* mapping = nullptr;
        size_t slotSize = 0;
        unsigned slots = 0;
    };

private:
    Reservation reservation_;  // of `count_` slots at least
    unsigned count_ = 0;
    unsigned given_ = 0;
};

}  // namespace korbu
