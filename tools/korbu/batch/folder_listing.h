#pragma once

// A folder's entries in name order, and the listings of the folders a walk
// is coming to, read ahead of it by threads with nothing else to do.
//
// Reading a folder is the one part of a walk that costs much: some 10 µs
// for a folder of ten photographs, most of it in the kernel. The walk runs
// on the thread that hands out the files and writes the records, so on many
// cores its listings were what every worker waited for.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace korbu {

struct FolderEntry {
    std::string name;
    unsigned char type;  // as the listing gives it (DT_REG, DT_DIR, DT_UNKNOWN, ...)
};

struct FolderListing {
    std::vector<FolderEntry> entries;  // in name order, without "." and ".."
    int openError = 0;                 // why the folder could not be opened: no entries then
    int readError = 0;                 // why reading it stopped early: the entries before it
};

// The listing of `folder`, read now.
FolderListing ListFolder(const std::string& folder);

// Listings asked for by the walking thread and read by any thread. A
// listing is read once, by whichever thread starts it first: the walk takes
// one nobody has started and reads it itself, and waits only for one that
// is being read. Only the walking thread asks and takes; ReadOne may be
// called from any number of threads at once.
class FolderListingsAhead {
public:
    // How many folders may be asked for and not yet taken. Enough to stay
    // ahead of a walk through folders of a few files each; the listings of
    // a few folders are all that is held.
    static constexpr size_t kSlots = 8;

    FolderListingsAhead() = default;
    FolderListingsAhead(const FolderListingsAhead&) = delete;
    FolderListingsAhead& operator=(const FolderListingsAhead&) = delete;

    // Walking thread: the walk will come to `folder`. False when as many
    // folders as there are slots are already asked for.
    bool Ask(const std::string& folder);
    // Walking thread: the listing of `folder`, read ahead when it was asked
    // for, or read here.
    FolderListing Take(const std::string& folder);
    // Walking thread: whether Ask has room.
    bool HasRoom() const { return held_ < kSlots; }

    // Any thread: reads the listing asked for longest ago that nobody has
    // started. False when there was none.
    bool ReadOne();

private:
    enum State : uint8_t { kFree, kAsked, kReading, kRead };
    struct Slot {
        // Written by the walking thread while the slot is free; read by the
        // thread that moves it from asked to reading.
        std::string folder;
        // The ask's number, for the oldest to be read first (looked at by
        // threads looking for one, whatever the slot's state).
        std::atomic<uint64_t> asked = 0;
        // Written by that thread, read by the walking thread once read: the
        // listing, or what reading it threw, to be thrown on the walking
        // thread as if it had read the folder itself.
        FolderListing listing;
        std::exception_ptr error;
        std::atomic<uint8_t> state = kFree;
    };

    std::array<Slot, kSlots> slots_;
    std::atomic<size_t> waiting_ = 0;  // slots asked for and not started
    size_t held_ = 0;                  // slots not free (walking thread's count)
    uint64_t asks_ = 0;                // asks so far (walking thread's count)
};

}  // namespace korbu
