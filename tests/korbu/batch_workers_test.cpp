// The machinery of korbu -j on its own, without the library: records come
// out in the order of the files whatever order the workers finish them in,
// the writer never holds more than its window, the work is spread over
// threads, a failure is thrown at its file's turn; and names below an
// output folder go to the first file in that order.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_workers.h"
#include "batch/output_places.h"
#include "temp_folder.h"

namespace {

using korbu::BatchWorkers;
using korbu::FileRecord;
using korbu::FoundFile;

// What the workers saw, shared by all of them.
struct Seen {
    Seen() { ::sched_getaffinity(0, sizeof cores, &cores); }
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<uint64_t> written = 0;
    std::atomic<uint64_t> mostAhead = 0;  // the most places between a file read and the writer
    // The cores the test may run on, and how many files were read on a
    // thread that could not run on all of them.
    cpu_set_t cores;
    std::atomic<int> narrowed = 0;
};

// Reads a "file" by waiting a while that varies from file to file, so that
// later files are often done before earlier ones; the record says which file
// it was. A file named "throw" throws.
class SlowWorker final : public BatchWorkers::Worker {
public:
    explicit SlowWorker(Seen& seen) : seen_(seen) {}
    void Process(uint64_t order, const FoundFile& file, FileRecord& record) override {
        {
            const std::lock_guard lock(seen_.mutex);
            seen_.threads.insert(std::this_thread::get_id());
        }
        cpu_set_t cores;
        if (::sched_getaffinity(0, sizeof cores, &cores) != 0 || !CPU_EQUAL(&cores, &seen_.cores))
            ++seen_.narrowed;
        const uint64_t ahead = order - seen_.written.load();
        for (uint64_t most = seen_.mostAhead;
             ahead > most && !seen_.mostAhead.compare_exchange_weak(most, ahead);) {}
        std::this_thread::sleep_for(std::chrono::microseconds((order * 7919) % 13 * 150));
        if (file.path == "throw") throw std::runtime_error("thrown by " + std::to_string(order));
        record.path = file.path;
        record.out = file.path + "\n";
        record.counts.read = 1;
    }

private:
    Seen& seen_;
};

struct Pool {
    Seen seen;
    std::vector<std::string> written;
    std::unique_ptr<BatchWorkers> workers;

    Pool(unsigned threads, size_t window) {
        std::string error;
        workers = BatchWorkers::Start(
            threads, window, [this](std::string&) { return std::make_unique<SlowWorker>(seen); },
            [this](FileRecord& record) {
                written.push_back(record.out);
                ++seen.written;
                if (record.error) std::rethrow_exception(record.error);
            },
            {}, error);
        if (!workers) throw std::runtime_error(error);
    }

    void File(const std::string& path) { workers->Hand(workers->Reserve(), {path, path}); }
    void Problem(const std::string& text) {
        const uint64_t order = workers->Reserve();
        workers->Record(order).out = text + "\n";
        workers->Ready(order);
    }
};

TEST(BatchWorkers, RecordsComeOutInTheOrderOfTheFiles) {
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        const size_t window = 4 * threads;
        Pool pool(threads, window);
        std::vector<std::string> expected;
        for (int i = 0; i < 200; ++i) {
            const std::string name = "file" + std::to_string(i);
            if (i % 37 == 5) {
                // A problem of the walk takes its place among the files.
                pool.Problem("problem" + std::to_string(i));
                expected.push_back("problem" + std::to_string(i) + "\n");
            }
            pool.File(name);
            expected.push_back(name + "\n");
        }
        pool.workers->Finish();
        EXPECT_EQ(pool.written, expected);
        // Never more places held than the window: a file is read only once
        // the file `window` places before it is written.
        EXPECT_LT(pool.seen.mostAhead.load(), window);
        if (threads > 1) {
            EXPECT_GT(pool.seen.threads.size(), 1u);
        }
        // Workers start away from the writer's core, then may run anywhere
        // it may.
        EXPECT_EQ(pool.seen.narrowed.load(), 0);
    }
}

// A file whose work throws: what came before it is written, then the
// exception comes out of the writer, as it would had the file been read on
// the writer's thread; nothing after it is written.
TEST(BatchWorkers, AFailureIsThrownAtItsFilesTurn) {
    Pool pool(4, 16);
    bool thrown = false;
    try {
        for (int i = 0; i < 100; ++i) pool.File(i == 30 ? "throw" : "file" + std::to_string(i));
        pool.workers->Finish();
    } catch (const std::runtime_error& e) {
        thrown = true;
        EXPECT_STREQ(e.what(), "thrown by 30");
    }
    EXPECT_TRUE(thrown);
    ASSERT_EQ(pool.written.size(), 31u);
    EXPECT_EQ(pool.written[29], "file29\n");
    EXPECT_EQ(pool.written[30], "");  // the record of the file that threw
    // The workers stop with the pool, whatever they still hold.
    pool.workers.reset();
}

// No worker at all: Start says why, and the caller reads the files itself.
// Workers after the first that cannot be made leave the others to it.
TEST(BatchWorkers, WorkersThatCannotBeMade) {
    std::string error;
    const auto none = BatchWorkers::Start(
        4, 16,
        [](std::string& why) -> std::unique_ptr<BatchWorkers::Worker> {
            why = "no context";
            return nullptr;
        },
        [](FileRecord&) {}, {}, error);
    EXPECT_FALSE(none);
    EXPECT_EQ(error, "no context");

    // Those after the first are made on their own threads: one that cannot
    // be made there, or that runs out of memory being made, leaves the files
    // to the others.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        Seen seen;
        std::atomic<int> made = 0;
        std::vector<std::string> written;
        const auto one = BatchWorkers::Start(
            4, 16,
            [&](std::string& why) -> std::unique_ptr<BatchWorkers::Worker> {
                if (made++ == 0) return std::make_unique<SlowWorker>(seen);
                if (throws) throw std::bad_alloc();
                why = "no second context";
                return nullptr;
            },
            [&](FileRecord& record) { written.push_back(record.out); }, {}, error);
        ASSERT_TRUE(one);
        for (int i = 0; i < 50; ++i) one->Hand(one->Reserve(), {"f" + std::to_string(i), ""});
        one->Finish();
        ASSERT_EQ(written.size(), 50u);
        EXPECT_EQ(written.back(), "f49\n");
        EXPECT_GT(made.load(), 1);
        EXPECT_EQ(seen.threads.size(), 1u);
    }
}

// Names below an output folder: the first file in the order of the files
// gets a name, whichever thread claims first.
TEST(OrderedClaims, AFileAheadWaitsForTheEarlierOneToClaimOrGiveUp) {
    const korbutest::TempFolder folder;
    const FoundFile first{"photos/x/a.jpg", "a.jpg"}, second{"photos/y/a.jpg", "a.jpg"};
    for (const bool earlierClaims : {true, false}) {
        SCOPED_TRACE(earlierClaims);
        const std::string root = folder.path() + (earlierClaims ? "/claims" : "/gives-up");
        korbu::OutputPlaces places(root);
        places.Expect(0, first, "a.jpg.csv");
        places.Expect(1, second, "a.jpg.csv");
        std::atomic<bool> decided = false;
        std::string later, laterError;
        std::thread ahead([&] {
            later = places.Claim(1, second, "a.jpg.csv", laterError);
            decided = true;
        });
        // However long it waits, the later file does not decide before the
        // earlier one has.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(decided);
        std::string error;
        if (earlierClaims)
            EXPECT_EQ(places.Claim(0, first, "a.jpg.csv", error), root) << error;
        else
            places.GiveUp(0, first, "a.jpg.csv");
        ahead.join();
        if (earlierClaims) {
            EXPECT_EQ(later, "");
            EXPECT_EQ(laterError, root + "/a.jpg.csv was already written in this run, from photos/x/a.jpg");
        } else {
            EXPECT_EQ(later, root) << laterError;
        }
    }
}

// A file that nobody expected (one thread reads the files) claims at once;
// the second claim of a name fails, whoever was first.
TEST(OrderedClaims, WithoutExpectationsTheFirstClaimWins) {
    const korbutest::TempFolder folder;
    korbu::OutputPlaces places(folder.path());
    const FoundFile a{"p/a.jpg", "sub/a.jpg"}, b{"q/a.jpg", "sub/a.jpg"};
    std::string error;
    EXPECT_EQ(places.Claim(7, a, "a.jpg.htm", error), folder.path() + "/sub") << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/sub"));
    EXPECT_EQ(places.Claim(3, b, "a.jpg.htm", error), "");
    EXPECT_EQ(error, folder.path() + "/sub/a.jpg.htm was already written in this run, from p/a.jpg");
    EXPECT_EQ(places.Claim(3, b, "a.jpg.csv", error), folder.path() + "/sub");
}

}  // namespace

// Workers with no file to read do the spare work, and still read the files
// handed to them in order.
TEST(BatchWorkers, IdleWorkersDoTheSpareWork) {
    Seen seen;
    std::atomic<int> spare = 40;
    std::vector<std::string> written;
    std::string error;
    const auto workers = BatchWorkers::Start(
        3, 12, [&](std::string&) { return std::make_unique<SlowWorker>(seen); },
        [&](FileRecord& record) { written.push_back(record.out); },
        [&] {
            for (int left = spare.load(); left > 0;)
                if (spare.compare_exchange_weak(left, left - 1)) return true;
            return false;
        },
        error);
    ASSERT_TRUE(workers) << error;
    // No file yet: the first worker is idle.
    for (int i = 0; i < 10000 && spare > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(spare.load(), 0);
    for (int i = 0; i < 30; ++i) workers->Hand(workers->Reserve(), {"f" + std::to_string(i), ""});
    workers->Finish();
    ASSERT_EQ(written.size(), 30u);
    EXPECT_EQ(written.front(), "f0\n");
    EXPECT_EQ(written.back(), "f29\n");
}

namespace {

// Writes a record of `size` bytes per file, the size being the file's name,
// and keeps count of the bytes of output held between the workers and the
// writer: those of the files being read from their start, and of the
// records done and not yet written.
class SizedWorker final : public BatchWorkers::Worker {
public:
    SizedWorker(std::atomic<size_t>& held, std::atomic<size_t>& mostHeld)
        : held_(held), mostHeld_(mostHeld) {}
    void Process(uint64_t order, const FoundFile& file, FileRecord& record) override {
        const size_t size = std::stoul(file.relative);
        const size_t now = held_ += size;
        for (size_t most = mostHeld_; now > most && !mostHeld_.compare_exchange_weak(most, now);) {}
        std::this_thread::sleep_for(std::chrono::microseconds((order * 7919) % 7 * 100));
        record.out.assign(size - file.path.size() - 1, '.');
        record.out += file.path + "\n";
    }

private:
    std::atomic<size_t>& held_;
    std::atomic<size_t>& mostHeld_;
};

}  // namespace

// The bytes of output held stay within the bound whatever the number of
// workers: at most the bound, and the record of the next file to be
// written beside it, which goes whatever its size (a record larger than
// the bound is written at its turn, the others waiting). The order is the
// files' all the same.
TEST(BatchWorkers, TheBytesHeldStayWithinTheBound) {
    struct Case {
        const char* what;
        unsigned threads;
        size_t bound;
        size_t recordBytes;  // of every record
    };
    constexpr Case kCases[] = {
        {"records a tenth of the bound", 8, 10000, 1000},
        {"records a third of the bound, one worker", 1, 3000, 1000},
        {"records a third of the bound", 4, 3000, 1000},
        {"each record larger than the bound", 8, 1000, 5000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::atomic<size_t> held = 0, mostHeld = 0;
        std::vector<std::string> written;
        std::string error;
        const auto workers = BatchWorkers::Start(
            c.threads, 16 * c.threads,
            [&](std::string&) { return std::make_unique<SizedWorker>(held, mostHeld); },
            [&](FileRecord& record) {
                written.push_back(record.out.substr(record.out.rfind('.') + 1));
                held -= record.out.size();
            },
            {}, error, c.bound);
        ASSERT_TRUE(workers) << error;
        std::vector<std::string> expected;
        for (int i = 0; i < 120; ++i) {
            const std::string name = "f" + std::to_string(i);
            workers->Hand(workers->Reserve(), {name, std::to_string(c.recordBytes)});
            expected.push_back(name + "\n");
        }
        workers->Finish();
        EXPECT_EQ(written, expected);
        EXPECT_LE(mostHeld.load(), std::max(c.bound, c.recordBytes) + c.recordBytes);
        // Not a bound that only one file at a time would keep.
        if (c.threads > 1 && c.recordBytes * 4 <= c.bound) {
            EXPECT_GT(mostHeld.load(), 2 * c.recordBytes);
        }
    }
}

// A worker that runs out of memory on a file gives it back: the writer
// reads it itself at its turn (ReadHere), the worker ends, and the others
// read on; once none is left, every file is read by the writer. Either
// way every file comes out once, in order.
TEST(BatchWorkers, FilesAWorkerRanOutOfMemoryOnAreReadByTheWriter) {
    struct Case {
        const char* what;
        unsigned threads;
        int everyNth;  // the files whose reading runs out of memory
    };
    constexpr Case kCases[] = {
        {"one worker of four out of memory once", 4, 1000},
        {"every seventh file", 4, 7},
        {"every file, so that no worker is left", 8, 1},
        {"the only worker", 1, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::atomic<int> givenBack = 0;
        std::vector<std::string> written;
        int readHere = 0;
        std::string error;
        const auto workers = BatchWorkers::Start(
            c.threads, 16 * c.threads,
            [&](std::string&) -> std::unique_ptr<BatchWorkers::Worker> {
                class Worker final : public BatchWorkers::Worker {
                public:
                    Worker(int everyNth, std::atomic<int>& givenBack)
                        : everyNth_(everyNth), givenBack_(givenBack) {}
                    void Process(uint64_t order, const FoundFile& file, FileRecord& record) override {
                        record.out = "partial";
                        if (order % everyNth_ == 3 % everyNth_) {
                            ++givenBack_;
                            throw std::bad_alloc();
                        }
                        record.out = file.path + "\n";
                    }

                private:
                    const int everyNth_;
                    std::atomic<int>& givenBack_;
                };
                return std::make_unique<Worker>(c.everyNth, givenBack);
            },
            [&](FileRecord& record) { written.push_back(record.out); }, {}, error);
        ASSERT_TRUE(workers) << error;
        workers->ReadGivenBackWith([&](uint64_t order, const FoundFile& file) {
            ++readHere;
            written.push_back(file.path + " here " + std::to_string(order) + "\n");
        });
        std::vector<std::string> names;
        for (int i = 0; i < 100; ++i) {
            names.push_back("f" + std::to_string(i));
            workers->Hand(workers->Reserve(), {names.back(), ""});
        }
        workers->Finish();
        ASSERT_EQ(written.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const bool here = written[i] == names[i] + " here " + std::to_string(i) + "\n";
            EXPECT_TRUE(written[i] == names[i] + "\n" || here) << written[i];
        }
        // Each worker gives back one file and ends; the files no worker
        // is left for are read by the writer too.
        EXPECT_GE(readHere, std::min<int>(givenBack, static_cast<int>(names.size())));
        EXPECT_LE(givenBack.load(), static_cast<int>(c.threads));
        if (c.everyNth == 1) {
            EXPECT_EQ(readHere, static_cast<int>(names.size()));
        }
        EXPECT_GE(readHere, 1);
    }
}
