#pragma once

// Files read on worker threads and written out by the calling thread in the
// order they were found. Each file has a place in a window of records; the
// calling thread reserves the place (writing the records that are ready
// while it waits for one to be free), and writes each record once the ones
// before it are written. The window bounds how far the workers may run
// ahead of the writer; the bytes they hold are bounded besides, for a
// record may be of any size (see WaitForRoom).

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/batch_walk.h"
#include "batch/file_record.h"
#include "batch/thread_stacks.h"

namespace korbu {

class BatchWorkers {
public:
    // The bytes of output the records waiting for their turn may hold, with
    // those the files being read are expected to add, whatever the number
    // of workers. A single record larger than this is written at its turn:
    // only the file whose record is the next to be written may then be
    // read.
    static constexpr size_t kPendingBytes = size_t{64} << 20;

    // What one worker thread reads with, used by that thread alone.
    class Worker {
    public:
        virtual ~Worker() = default;
        // Everything done for the order-th file, into `record`.
        virtual void Process(uint64_t order, const FoundFile& file, FileRecord& record) = 0;
    };
    // A new worker, or null and why none could be made. Called on the
    // calling thread for the first worker and on their own threads for the
    // others, so that they are made side by side.
    using MakeWorker = std::function<std::unique_ptr<Worker>(std::string& error)>;
    // Sends one record out; called on the calling thread, in order.
    using WriteRecord = std::function<void(FileRecord& record)>;
    // Work a worker does when it finds no file waiting (called from any
    // number of them at once): false when there was none.
    using SpareWork = std::function<bool()>;
    // Reads the order-th file on the calling thread, at its turn, in place
    // of writing its record: a worker ran out of memory on it, or no worker
    // was left to take it.
    using ReadHere = std::function<void(uint64_t order, const FoundFile& file)>;

    // Up to `threads` workers, started as the files come in (a short batch
    // starts few), with room for `window` records. The first worker is made
    // here: null and `error` when it cannot be. `spare` may be empty.
    // `pendingBytes` bounds the bytes held (kPendingBytes but in tests).
    static std::unique_ptr<BatchWorkers> Start(unsigned threads, size_t window, MakeWorker make,
                                               WriteRecord write, SpareWork spare, std::string& error,
                                               size_t pendingBytes = kPendingBytes);
    // Stops the workers after the files they have in hand and joins them;
    // records not yet written are dropped (Finish writes them).
    ~BatchWorkers();
    BatchWorkers(const BatchWorkers&) = delete;
    BatchWorkers& operator=(const BatchWorkers&) = delete;

    // The place of the next file or problem, in the order they were found.
    uint64_t Reserve();
    // The record at a reserved place, to fill before Ready.
    FileRecord& Record(uint64_t order);
    // A worker is to read `file` into the reserved place.
    void Hand(uint64_t order, const FoundFile& file);
    // The record at a reserved place is whole as it is.
    void Ready(uint64_t order);
    // Writes every record still held, in order, and stops the workers.
    void Finish();
    // How the files given back are read; set before the first is handed.
    // Without it, a file given back fails the run as out of memory.
    void ReadGivenBackWith(ReadHere read) { readHere_ = std::move(read); }

private:
    struct Slot {
        FoundFile file;
        FileRecord record;
        size_t bytes = 0;  // of output, counted in pending_ until written
        // Done without a record: the file is to be read on the calling
        // thread (ReadHere).
        bool givenBack = false;
        std::atomic<bool> done = false;
    };

    BatchWorkers(unsigned threads, size_t window, size_t pendingBytes, MakeWorker make, WriteRecord write,
                 SpareWork spare);
    // Starts a thread for `worker`, or for one it makes itself when null.
    bool AddThread(std::unique_ptr<Worker> worker, std::string& error);
    // A new thread's start: its ThreadStart, owned from here.
    static void* Begin(void* start);
    void Run(std::unique_ptr<Worker> worker);
    // The next file for a worker: false when the workers stop.
    bool Take(uint64_t& order);
    // The spare work, if there was any; none when memory ran out for it.
    bool SpareWorkDone();
    // Waits until the order-th file may be read without the records held
    // and expected going past the bound: false when the workers stop.
    bool WaitForRoom(uint64_t order);
    // Whether the order-th file may be read now.
    bool HasRoom(uint64_t order) const;
    // The order-th file was read into `bytes` of output.
    void Read(uint64_t order, size_t bytes);
    // Wakes the workers waiting for room, when there are any.
    void WakeWaitingForRoom();
    // The order-th file is done, with its record or given back.
    void Done(uint64_t order);
    // A worker ends; the last one gives back the files no worker took.
    void WorkerEnds();
    // Every file handed and not taken is given back to the calling thread.
    void GiveBackUntaken();
    Slot& SlotOf(uint64_t order) { return slots_[order % slots_.size()]; }
    // Writes the records that are ready at the head of the window, then
    // waits for more until fewer than `until` places are held.
    void WriteReady(uint64_t until);
    // Looks for a while for the record at the head to be done: false when
    // it is not, and the writer is to sleep.
    bool LookForHead() const;
    // The records the writer waits for are done (with mutex_ held).
    bool Awaited() const;
    void Stop();

    const unsigned maxThreads_;
    const size_t pendingLimit_;
    const MakeWorker make_;
    const WriteRecord write_;
    const SpareWork spare_;
    ReadHere readHere_;
    std::vector<Slot> slots_;
    std::vector<pthread_t> threads_;
    ThreadStacks stacks_;  // given back, for the next batch, once the threads on them are joined
    // The cores the calling thread may run on, which each worker may run on
    // too once started away from the calling thread's (hasCores_ false when
    // they cannot be told).
    cpu_set_t cores_;
    bool hasCores_ = false;

    // The calling thread's own count of places.
    uint64_t reserved_ = 0;  // reserved so far
    uint64_t written_ = 0;   // written so far

    // Files handed to the workers, by ticket: the order of ticket t is
    // tickets_[t % size]. A worker takes the next ticket; the lock is only
    // for sleeping, so that handing a file costs no system call while the
    // workers are busy or looking.
    std::vector<uint64_t> tickets_;
    std::atomic<uint64_t> handed_ = 0;
    std::atomic<uint64_t> taken_ = 0;
    std::atomic<size_t> looking_ = 0;   // workers without a file, those being made too
    std::atomic<size_t> sleeping_ = 0;  // those of them asleep
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> handedAll_ = false;  // Finish: no more files come
    std::atomic<bool> writerWaiting_ = false;
    std::atomic<bool> cannotAdd_ = false;  // a worker could not be made: the run goes on with the others
    std::atomic<size_t> live_ = 0;         // worker threads started and not ended

    // The bound on the bytes held: those of the records done and not yet
    // written, and, for each file being read, as many as the records of the
    // files before it had (each record sets it to its own size, or an
    // eighth of the last, whichever is more; a run starts from the bound
    // itself, so that its first file is read alone until its size is known,
    // and after one small record seven may be read at once, after two any
    // number).
    // On a line of their own: every file changes them, on every core.
    alignas(64) std::atomic<size_t> pending_ = 0;
    std::atomic<size_t> reading_ = 0;  // files being read
    std::atomic<size_t> expected_;     // bytes a file being read is expected to add
    std::atomic<uint64_t> head_ = 0;   // the place of the next record to write
    std::atomic<size_t> waitingForRoom_ = 0;

    std::mutex mutex_;
    std::condition_variable room_;      // workers wait for the bytes held to fall
    std::condition_variable work_;      // sleeping workers wait for a file
    std::condition_variable finished_;  // the writer waits for records at the head
    uint64_t waitFrom_ = 0;             // ... for those from this place
    uint64_t waitTo_ = 0;               // to before this one
};

}  // namespace korbu
