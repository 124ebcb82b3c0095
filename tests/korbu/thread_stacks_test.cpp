// The stacks korbu's workers run on: each one of its own, as large as the
// C library would make it, kept from one batch to the next, and one that a
// thread runs past faults instead of running into the stack below it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "batch/thread_stacks.h"

namespace {

using korbu::ThreadStacks;

struct GivenStack {
    uintptr_t low = 0;
    size_t size = 0;
};

GivenStack StackOf(const pthread_attr_t& attributes) {
    void* low = nullptr;
    size_t size = 0;
    EXPECT_EQ(::pthread_attr_getstack(&attributes, &low, &size), 0);
    return {reinterpret_cast<uintptr_t>(low), size};
}

size_t DefaultStackSize() {
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    size_t size = 0;
    ::pthread_attr_getstacksize(&attributes, &size);
    ::pthread_attr_destroy(&attributes);
    return size;
}

// Where a thread's own local lies.
void* LocalAddress(void* out) {
    int local = 0;
    *static_cast<uintptr_t*>(out) = reinterpret_cast<uintptr_t>(&local);
    return nullptr;
}

// Writes to the byte below its stack.
void* WriteBelow(void* low) {
    volatile char* below = static_cast<char*>(low) - 1;
    *below = 1;
    return nullptr;
}

TEST(ThreadStacks, EachThreadRunsOnAStackOfItsOwnOfTheDefaultSize) {
    constexpr unsigned kCount = 3;
    ThreadStacks stacks(kCount);
    std::vector<GivenStack> given;
    std::vector<pthread_t> threads;
    std::vector<uintptr_t> locals(kCount);
    for (unsigned i = 0; i < kCount; ++i) {
        pthread_attr_t attributes;
        ::pthread_attr_init(&attributes);
        ASSERT_TRUE(stacks.Give(attributes));
        given.push_back(StackOf(attributes));
        pthread_t thread;
        ASSERT_EQ(::pthread_create(&thread, &attributes, &LocalAddress, &locals[i]), 0);
        threads.push_back(thread);
        ::pthread_attr_destroy(&attributes);
    }
    // Only as many as were asked for.
    pthread_attr_t more;
    ::pthread_attr_init(&more);
    EXPECT_FALSE(stacks.Give(more));
    ::pthread_attr_destroy(&more);
    for (const pthread_t thread : threads) ::pthread_join(thread, nullptr);

    for (unsigned i = 0; i < kCount; ++i) {
        EXPECT_GE(given[i].size, DefaultStackSize()) << i;
        EXPECT_GT(locals[i], given[i].low) << i;
        EXPECT_LT(locals[i], given[i].low + given[i].size) << i;
        for (unsigned j = 0; j < i; ++j)
            EXPECT_TRUE(given[i].low >= given[j].low + given[j].size ||
                        given[j].low >= given[i].low + given[i].size)
                << i << " overlaps " << j;
    }
}

// The stacks of one batch serve the next: what the process reserved once is
// neither released nor reserved again. (Released and reserved again, the
// same addresses could come back, but zeroed.)
TEST(ThreadStacks, TheNextSetOfStacksIsTheLastOnesReservation) {
    auto firstStackOf = [](ThreadStacks& stacks) {
        pthread_attr_t attributes;
        ::pthread_attr_init(&attributes);
        EXPECT_TRUE(stacks.Give(attributes));
        const GivenStack given = StackOf(attributes);
        ::pthread_attr_destroy(&attributes);
        return given;
    };
    GivenStack before;
    {
        ThreadStacks stacks(4);
        before = firstStackOf(stacks);
        *reinterpret_cast<volatile char*>(before.low + before.size - 1) = 0x5a;
    }
    ThreadStacks fewer(2);
    const GivenStack again = firstStackOf(fewer);
    ASSERT_EQ(again.low, before.low);
    EXPECT_EQ(*reinterpret_cast<volatile char*>(again.low + again.size - 1), 0x5a);
    // While it is in use, other stacks are reserved of their own.
    ThreadStacks more(2);
    EXPECT_NE(firstStackOf(more).low, before.low);
}

TEST(ThreadStacksDeathTest, RunningPastTheEndOfAStackFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ThreadStacks stacks(2);
            pthread_attr_t attributes;
            ::pthread_attr_init(&attributes);
            // The upper of the two stacks: below it lies the lower one, were
            // there no guard between them.
            stacks.Give(attributes);
            if (!stacks.Give(attributes)) std::abort();
            void* low = nullptr;
            size_t size = 0;
            ::pthread_attr_getstack(&attributes, &low, &size);
            pthread_t thread;
            if (::pthread_create(&thread, &attributes, &WriteBelow, low) == 0)
                ::pthread_join(thread, nullptr);
            std::fprintf(stderr, "wrote below the stack\n");
            std::exit(0);
        },
        "");
}

}  // namespace
