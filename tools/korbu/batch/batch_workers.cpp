#include "batch/batch_workers.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <new>
#include <utility>
#include <system_error>

#include "batch/look_before_sleep.h"

namespace korbu {

namespace {

// Every change to the mappings of a process whose threads run on many
// cores stops all of them to drop what they cached of the old ones (and on
// a virtual machine each stop is costly). The heaps the workers allocate
// from grow in steps of this size rather than page by page, and what is
// freed is kept for the next file rather than handed back: the memory is
// only reserved until it is used. Without these settings korbu -r -q --json
// -j 8 took 6.7 ms instead of 4.0 over 400 camera-size files
// (bench/camera_batch.sh) and 6.3 instead of 5.4 over 2,000 small ones
// (bench/korbu_jobs.sh); -j 4 0.2-0.7 ms longer, -j 2 0.1-0.2 ms.
constexpr int kHeapStep = 4 << 20;
constexpr int kHeapKept = 64 << 20;

// ThreadSanitizer knows one table of open files per process: two threads
// using the same number for their own files would look to it like a race.
#if defined(__SANITIZE_THREAD__)
constexpr bool kOwnFileTable = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kOwnFileTable = false;
#else
constexpr bool kOwnFileTable = true;
#endif
#else
constexpr bool kOwnFileTable = true;
#endif

// What a new worker thread starts with.
struct ThreadStart {
    BatchWorkers* workers;
    std::unique_ptr<BatchWorkers::Worker> worker;
};

}  // namespace

std::unique_ptr<BatchWorkers> BatchWorkers::Start(unsigned threads, size_t window, MakeWorker make,
                                                  WriteRecord write, SpareWork spare, std::string& error,
                                                  size_t pendingBytes) {
    ::mallopt(M_TOP_PAD, kHeapStep);
    ::mallopt(M_TRIM_THRESHOLD, kHeapKept);
    std::unique_ptr<BatchWorkers> workers(
        new BatchWorkers(threads, window, pendingBytes, std::move(make), std::move(write), std::move(spare)));
    std::unique_ptr<Worker> first = workers->make_(error);
    if (!first || !workers->AddThread(std::move(first), error)) return nullptr;
    return workers;
}

BatchWorkers::BatchWorkers(unsigned threads, size_t window, size_t pendingBytes, MakeWorker make,
                           WriteRecord write, SpareWork spare)
    : maxThreads_(threads),
      pendingLimit_(pendingBytes),
      make_(std::move(make)),
      write_(std::move(write)),
      spare_(std::move(spare)),
      slots_(window),
      stacks_(threads),
      tickets_(window),
      expected_(pendingBytes) {
    threads_.reserve(threads);
    hasCores_ = ::sched_getaffinity(0, sizeof cores_, &cores_) == 0;
}

BatchWorkers::~BatchWorkers() {
    Stop();
}

void BatchWorkers::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    room_.notify_all();
    for (const pthread_t thread : threads_) ::pthread_join(thread, nullptr);
    threads_.clear();
}

bool BatchWorkers::AddThread(std::unique_ptr<Worker> worker, std::string& error) {
    // Started away from the core of the calling thread, which is busy
    // handing out files. Left to itself, the kernel puts a new thread beside
    // the one that made it, where it waits until that one sleeps or the
    // load is balanced. The worker may run anywhere once started (Run).
    // Placed by the kernel instead, -j 2 to 8 over 2,000 small files took
    // 0.1-0.5 ms longer (of 4.3-14 ms), over 400 camera-size files
    // 0.15 ms at most.
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    if (hasCores_ && CPU_COUNT(&cores_) > 1) {
        cpu_set_t away = cores_;
        if (const int core = ::sched_getcpu(); core >= 0 && core < CPU_SETSIZE) CPU_CLR(core, &away);
        if (CPU_COUNT(&away) > 0) ::pthread_attr_setaffinity_np(&attributes, sizeof away, &away);
    }
    stacks_.Give(attributes);
    auto* start = new ThreadStart{this, std::move(worker)};
    ++looking_;
    ++live_;
    pthread_t thread;
    const int r = ::pthread_create(&thread, &attributes, &BatchWorkers::Begin, start);
    ::pthread_attr_destroy(&attributes);
    if (r != 0) {
        --looking_;
        --live_;
        delete start;
        error = "a worker thread cannot be started: " + std::generic_category().message(r);
        return false;
    }
    threads_.push_back(thread);
    return true;
}

void* BatchWorkers::Begin(void* start) {
    const std::unique_ptr<ThreadStart> owned(static_cast<ThreadStart*>(start));
    owned->workers->Run(std::move(owned->worker));
    return nullptr;
}

bool BatchWorkers::Take(uint64_t& order) {
    for (;;) {
        enum class Found { kNothing, kFile, kStop, kSpareWork } found = Found::kNothing;
        LookFor([&] {
            for (uint64_t ticket = taken_.load(std::memory_order_acquire);
                 ticket < handed_.load(std::memory_order_acquire);) {
                if (taken_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) {
                    // No longer one to count on for the next file.
                    --looking_;
                    order = tickets_[ticket % tickets_.size()];
                    found = Found::kFile;
                    return true;
                }
            }
            // Files first: the spare work is what the writer's thread would
            // otherwise do itself, and a file left waiting holds up the
            // records behind it.
            if (stopping_ || handedAll_)
                found = Found::kStop;
            else if (spare_ && SpareWorkDone())
                found = Found::kSpareWork;
            return found != Found::kNothing;
        });
        if (found == Found::kFile) return true;
        if (found == Found::kStop) return false;
        // After spare work the look starts again.
        if (found == Found::kSpareWork) continue;
        std::unique_lock lock(mutex_);
        ++sleeping_;
        work_.wait(lock, [&] { return taken_.load() < handed_.load() || stopping_ || handedAll_; });
        --sleeping_;
    }
}

void BatchWorkers::Run(std::unique_ptr<Worker> worker) {
    // Started away from the calling thread's core; from here on anywhere.
    if (hasCores_) ::sched_setaffinity(0, sizeof cores_, &cores_);
    // Named, for top -H and debuggers.
    ::pthread_setname_np(::pthread_self(), "korbu worker");
    // A table of open files of this thread's own: each file read is opened
    // and closed here, and on a shared table every open and close takes the
    // one lock of the process's table, which many cores then wait for. A
    // system that refuses (a sandbox may) leaves the shared table. On the
    // shared table, --json over 2,000 small files took 7.0 ms instead of
    // 5.4 at -j 8 and 9.0 instead of 8.5 at -j 4; over 400 camera-size
    // files, which take longer each, 0.1 ms more at -j 8.
    if (kOwnFileTable) ::unshare(CLONE_FILES);
    if (!worker) {
        std::string error;
        try {
            worker = make_(error);
        } catch (...) {
            // Out of memory: as for a worker that cannot be made.
            worker = nullptr;
        }
        if (!worker) {
            // The others read the files.
            cannotAdd_ = true;
            --looking_;
            WorkerEnds();
            return;
        }
    }
    bool outOfMemory = false;
    for (uint64_t order = 0; !outOfMemory && Take(order);) {
        Slot& slot = SlotOf(order);
        // The slot is this worker's until it is done: the writer reads it
        // only then, and reserves it again only once it is written.
        if (WaitForRoom(order)) {
            try {
                worker->Process(order, slot.file, slot.record);
            } catch (const std::bad_alloc&) {
                // The file is given back whole, to be read on the calling
                // thread at its turn, as -j 1 would read it; this worker
                // ends and gives back what it holds, and the run goes on
                // with the others.
                outOfMemory = true;
                slot.record.Clear();
                slot.givenBack = true;
            } catch (...) {
                slot.record.error = std::current_exception();
            }
        }
        Read(order, slot.record.out.size());
        ++looking_;
        Done(order);
    }
    if (outOfMemory) {
        cannotAdd_ = true;
        worker.reset();
    }
    --looking_;
    WorkerEnds();
}

bool BatchWorkers::SpareWorkDone() {
    try {
        return spare_();
    } catch (const std::bad_alloc&) {
        // Left to the thread it was done for.
        return false;
    }
}

void BatchWorkers::Done(uint64_t order) {
    SlotOf(order).done = true;
    if (writerWaiting_) {
        const std::lock_guard lock(mutex_);
        if (Awaited()) finished_.notify_one();
    }
}

void BatchWorkers::WorkerEnds() {
    if (--live_ == 0) GiveBackUntaken();
}

void BatchWorkers::GiveBackUntaken() {
    for (uint64_t ticket = taken_.load(); ticket < handed_.load(); ticket = taken_.load()) {
        if (!taken_.compare_exchange_weak(ticket, ticket + 1)) continue;
        const uint64_t order = tickets_[ticket % tickets_.size()];
        SlotOf(order).givenBack = true;
        Done(order);
    }
}

bool BatchWorkers::HasRoom(uint64_t order) const {
    // The next record to be written goes whatever its size: nothing else
    // would free the bytes the others wait for.
    if (order == head_.load()) return true;
    return pending_.load() + (reading_.load() + 1) * expected_.load() <= pendingLimit_;
}

bool BatchWorkers::WaitForRoom(uint64_t order) {
    // Without the lock when even every worker at once would fit: the files
    // of most batches are a few kilobytes of output each.
    if (pending_.load() + size_t{maxThreads_} * expected_.load() <= pendingLimit_ || order == head_.load()) {
        ++reading_;
        return true;
    }
    std::unique_lock lock(mutex_);
    if (!HasRoom(order)) {
        ++waitingForRoom_;
        // The writer may be asleep until a run of records is done, which
        // cannot come while this file waits: it is to write the head now.
        if (writerWaiting_ && Awaited()) finished_.notify_one();
        room_.wait(lock, [&] { return HasRoom(order) || stopping_; });
        --waitingForRoom_;
        if (stopping_) return false;
    }
    ++reading_;
    return true;
}

void BatchWorkers::Read(uint64_t order, size_t bytes) {
    SlotOf(order).bytes = bytes;
    pending_ += bytes;
    // Written only when it changes, as it seldom does once the records are
    // alike: a store would take the line from every other core.
    const size_t expected = expected_.load(std::memory_order_relaxed);
    if (const size_t next = std::max(bytes, expected / 8); next != expected)
        expected_.store(next, std::memory_order_relaxed);
    --reading_;
    WakeWaitingForRoom();
}

void BatchWorkers::WakeWaitingForRoom() {
    if (waitingForRoom_.load() == 0) return;
    // Taken so that a worker that has just found no room is asleep by now
    // and hears it.
    { const std::lock_guard lock(mutex_); }
    room_.notify_all();
}

bool BatchWorkers::Awaited() const {
    // A worker waits for the bytes held to fall: the head alone is enough.
    if (waitingForRoom_.load() > 0 && waitTo_ > waitFrom_) return slots_[waitFrom_ % slots_.size()].done;
    for (uint64_t order = waitFrom_; order < waitTo_; ++order)
        if (!slots_[order % slots_.size()].done) return false;
    return true;
}

void BatchWorkers::WriteReady(uint64_t until) {
    for (;;) {
        while (written_ < reserved_ && SlotOf(written_).done) {
            Slot& slot = SlotOf(written_);
            if (!slot.givenBack)
                write_(slot.record);
            else if (readHere_)
                readHere_(written_, slot.file);
            else
                throw std::bad_alloc();
            // Given back now, not when the place is reserved again, which the
            // last places of a run never are.
            slot.record.Clear();
            pending_ -= std::exchange(slot.bytes, 0);
            head_ = ++written_;
            WakeWaitingForRoom();
        }
        if (reserved_ - written_ < until) return;
        if (LookForHead()) continue;
        // Woken for a run of records rather than for each: the workers have
        // the rest of the window to go on with meanwhile, and the writer is
        // not woken once per file.
        std::unique_lock lock(mutex_);
        waitFrom_ = written_;
        waitTo_ = std::min(reserved_, written_ + std::max<uint64_t>(1, slots_.size() / 2));
        writerWaiting_ = true;
        finished_.wait(lock, [&] { return Awaited(); });
        writerWaiting_ = false;
    }
}

bool BatchWorkers::LookForHead() const {
    // While it sleeps, the workers go without the places it would hand out.
    const Slot& head = slots_[written_ % slots_.size()];
    return LookFor([&] { return head.done.load(std::memory_order_acquire); });
}

uint64_t BatchWorkers::Reserve() {
    WriteReady(slots_.size());
    const uint64_t order = reserved_++;
    Slot& slot = SlotOf(order);
    slot.done.store(false, std::memory_order_relaxed);
    slot.givenBack = false;
    slot.record.Clear();
    return order;
}

FileRecord& BatchWorkers::Record(uint64_t order) {
    return SlotOf(order).record;
}

void BatchWorkers::Ready(uint64_t order) {
    SlotOf(order).done = true;
}

void BatchWorkers::Hand(uint64_t order, const FoundFile& file) {
    SlotOf(order).file = file;
    const uint64_t ticket = handed_.load(std::memory_order_relaxed);
    tickets_[ticket % tickets_.size()] = order;
    handed_.store(ticket + 1);
    // A sleeping worker is woken only when the workers awake without a file
    // are fewer than the files waiting: one that is about to sleep sees the
    // file when it looks once more under the lock.
    const uint64_t waiting = ticket + 1 - taken_.load();
    const size_t looking = looking_.load(), sleeping = sleeping_.load();
    const size_t awake = looking > sleeping ? looking - sleeping : 0;
    if (sleeping > 0 && waiting > awake) {
        const std::lock_guard lock(mutex_);
        work_.notify_one();
    }
    // Another worker when more files wait than workers look for one.
    std::string error;
    if (waiting > looking && threads_.size() < maxThreads_ && !cannotAdd_ && !AddThread(nullptr, error))
        cannotAdd_ = true;
    // No worker is left (each ran out of memory): the file is read here.
    if (live_.load() == 0) GiveBackUntaken();
}

void BatchWorkers::Finish() {
    // No file comes after those handed out: a worker that finds none left
    // ends at once, while the last records are written, rather than wait to
    // be woken and told (each wake-up a delay of its own on a virtual
    // machine).
    {
        const std::lock_guard lock(mutex_);
        handedAll_ = true;
    }
    work_.notify_all();
    WriteReady(1);
    Stop();
}

}  // namespace korbu
