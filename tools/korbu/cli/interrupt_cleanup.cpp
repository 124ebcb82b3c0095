#include "cli/interrupt_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace korbu {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Outputs being written at one time: a staging folder and a companion
// folder for each of up to 256 workers. A write that finds every slot
// taken goes on without one (what it stages is then not cleaned up).
constexpr size_t kSlots = 512;

enum class SlotKind : uint8_t { kStaging, kCompanion };
enum SlotState : uint8_t { kFree, kFilling, kHeld };

// All zero when free, so that the loader makes the table as zeros
// (constinit) and no page of it is touched until used: filled in at start,
// its 4 MiB cost every run of korbu 517 page faults and 2 MB of memory (a
// run over one file took 660 page faults instead of 145).
struct Slot {
    std::atomic<uint8_t> state;  // a SlotState
    SlotKind kind;
    pid_t owner;          // the thread writing there
    char path[PATH_MAX];  // the staging folder, or the companion folder
    // A companion's page, and whether a file was at its place before
    // (which its writing replaces with a new one).
    char page[PATH_MAX];
    bool pageExisted;
    dev_t pageDevice;
    ino_t pageInode;
};

constinit Slot gSlots[kSlots]{};
constinit std::atomic<size_t> gNextSlot = 0;

// Made once, at installation, for the handler to compare names with.
char gTemporaryFolder[PATH_MAX];
char gLibraryStaged[32];     // ".vkb-PID-", the library's staged files
char gKorbuStaged[32];       // ".korbu-PID-", korbu's own
char gCsvFolders[48];        // "korbu-csv-PID-", --csv -'s folders in $TMPDIR
char gStagedThumbnails[48];  // "korbu-thumbnail-PID-", the pages' thumbnails there
constinit std::atomic<bool> gCleaning = false;

// `text` copied into `to` of `size` bytes: false when it does not fit.
bool CopyInto(char* to, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    if (n >= size) return false;
    std::memcpy(to, text, n + 1);
    return true;
}

// Writes `number` in decimal after `to`'s text, without the C library's
// formatting (called before any thread, but kept plain).
void AppendNumber(char* to, unsigned long number) {
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    char* end = to + std::strlen(to);
    while (n > 0) *end++ = digits[--n];
    *end = '\0';
}

void MakePrefix(char* to, size_t size, const char* lead, unsigned long pid) {
    char made[48] = {};
    std::strcat(made, lead);
    AppendNumber(made, pid);
    std::strcat(made, "-");
    CopyInto(to, size, made);
}

bool StartsWith(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* name, const char* end) {
    const size_t n = std::strlen(name), m = std::strlen(end);
    return n >= m && std::strcmp(name + n - m, end) == 0;
}

// One entry as getdents64 gives it.
struct DirectoryEntry {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Calls `visit(name)` for each entry of the open folder `folder` but "."
// and "..", reading it from its start again while a pass removed any, as
// a folder whose entries are removed while read may not give them all.
template <typename Visit>
void EachEntry(int folder, Visit visit) {
    for (int pass = 0; pass < 4; ++pass) {
        if (::lseek(folder, 0, SEEK_SET) != 0) return;
        bool removed = false;
        alignas(8) char entries[8192];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, folder, entries, sizeof entries);
            if (n <= 0) break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const DirectoryEntry*>(entries + at);
                at += entry->length;
                if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0) continue;
                removed |= visit(entry->name);
            }
        }
        if (!removed) return;
    }
}

// Removes the folder `name` in `parent` with the files in it.
void RemoveFolder(int parent, const char* name) {
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    EachEntry(folder, [&](const char* entry) { return ::unlinkat(folder, entry, 0) == 0; });
    ::close(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// This run's staged files in the folder `path`.
void CleanStagingFolder(const char* path) {
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    EachEntry(folder, [&](const char* name) {
        const bool ours =
            (StartsWith(name, gLibraryStaged) || StartsWith(name, gKorbuStaged)) && EndsWith(name, ".tmp");
        return ours && ::unlinkat(folder, name, 0) == 0;
    });
    ::close(folder);
}

// The companion folder of a page that was not written.
void CleanCompanion(const Slot& slot) {
    struct stat page;
    const bool written =
        ::stat(slot.page, &page) == 0 &&
        (!slot.pageExisted || page.st_dev != slot.pageDevice || page.st_ino != slot.pageInode);
    if (!written) RemoveFolder(AT_FDCWD, slot.path);
}

// korbu's own folders and files in $TMPDIR.
void CleanTemporaryFolder() {
    if (gTemporaryFolder[0] == '\0') return;
    const int folder = ::open(gTemporaryFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    EachEntry(folder, [&](const char* name) {
        if (StartsWith(name, gCsvFolders)) {
            RemoveFolder(folder, name);
            return ::unlinkat(folder, name, 0) == 0;  // a file of that name, should there be one
        }
        return StartsWith(name, gStagedThumbnails) && ::unlinkat(folder, name, 0) == 0;
    });
    ::close(folder);
}

// The id of the calling thread, as the kernel knows it.
pid_t ThisThread() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Whether a thread other than `self` is writing an output.
bool OthersWriting(pid_t self) {
    for (const Slot& slot : gSlots)
        if (slot.state.load(std::memory_order_acquire) == kHeld && slot.owner != self) return true;
    return false;
}

// A thread about to write an output or make a temporary file once an
// interrupt is being handled waits for the process to end instead.
void StopIfInterrupted() {
    if (!gCleaning.load()) return;
    for (;;) ::pause();
}

void CleanUp() {
    // The outputs being written on other threads are let finish (each
    // takes a moment), so that what they stage is there to be removed and
    // a page is not left without its thumbnail; those threads then stop at
    // their next output (StopIfInterrupted). The thread interrupted here
    // may be writing one itself, which is not waited for.
    const pid_t self = ThisThread();
    const timespec moment{0, 1000000};
    for (int waited = 0; waited < 500 && OthersWriting(self); ++waited) ::nanosleep(&moment, nullptr);
    for (const Slot& slot : gSlots) {
        if (slot.state.load(std::memory_order_acquire) != kHeld) continue;
        if (slot.kind == SlotKind::kStaging)
            CleanStagingFolder(slot.path);
        else
            CleanCompanion(slot);
    }
    CleanTemporaryFolder();
}

void OnSignal(int signal) {
    // A second signal, on another thread, waits for the first to end the
    // process.
    if (gCleaning.exchange(true)) {
        for (;;) ::pause();
    }
    CleanUp();
    // Ended by the signal itself, as without a handler: the shell sees
    // 128 + its number, and a parent the signal that ended korbu.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signal, &plain, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// A free slot, marked as being filled; -1 when none is.
int ClaimSlot() {
    StopIfInterrupted();
    const size_t start = gNextSlot.fetch_add(1, std::memory_order_relaxed);
    for (size_t i = 0; i < kSlots; ++i) {
        const size_t at = (start + i) % kSlots;
        uint8_t expected = kFree;
        if (gSlots[at].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
            return static_cast<int>(at);
    }
    return -1;
}

void Release(int slot) {
    if (slot >= 0) gSlots[slot].state.store(kFree, std::memory_order_release);
}

}  // namespace

void InstallInterruptCleanup() {
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    MakePrefix(gLibraryStaged, sizeof gLibraryStaged, ".vkb-", pid);
    MakePrefix(gKorbuStaged, sizeof gKorbuStaged, ".korbu-", pid);
    MakePrefix(gCsvFolders, sizeof gCsvFolders, "korbu-csv-", pid);
    MakePrefix(gStagedThumbnails, sizeof gStagedThumbnails, "korbu-thumbnail-", pid);
    const char* tmp = std::getenv("TMPDIR");
    if (!CopyInto(gTemporaryFolder, sizeof gTemporaryFolder, tmp != nullptr && *tmp != '\0' ? tmp : "/tmp"))
        gTemporaryFolder[0] = '\0';
    struct sigaction handler {};
    handler.sa_handler = &OnSignal;
    // The others wait while one is handled; a call it interrupted goes on.
    sigemptyset(&handler.sa_mask);
    for (const int signal : kSignals) sigaddset(&handler.sa_mask, signal);
    handler.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &handler, nullptr);
    }
}

std::string TemporaryPrefix(const std::string& folder, const char* what) {
    StopIfInterrupted();
    return folder + "/korbu-" + what + "-" + std::to_string(::getpid()) + "-";
}

StagingFolder::StagingFolder(const std::string& folder) : slot_(ClaimSlot()) {
    if (slot_ < 0) return;
    Slot& slot = gSlots[slot_];
    slot.kind = SlotKind::kStaging;
    slot.owner = ThisThread();
    if (!CopyInto(slot.path, sizeof slot.path, folder.empty() ? "." : folder.c_str())) {
        Release(std::exchange(slot_, -1));
        return;
    }
    slot.state.store(kHeld, std::memory_order_release);
}

StagingFolder::~StagingFolder() {
    Release(slot_);
}

CompanionFolder::CompanionFolder(const std::string& page) : slot_(-1) {
    StopIfInterrupted();
    const size_t slash = page.rfind('/');
    const size_t dot = page.rfind('.');
    const std::string companion =
        (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? page
                                                                                 : page.substr(0, dot)) +
        ".files";
    // One that was there already is not this run's to remove.
    struct stat existing;
    if (::lstat(companion.c_str(), &existing) == 0) return;
    slot_ = ClaimSlot();
    if (slot_ < 0) return;
    Slot& slot = gSlots[slot_];
    slot.kind = SlotKind::kCompanion;
    slot.owner = ThisThread();
    struct stat before;
    slot.pageExisted = ::stat(page.c_str(), &before) == 0;
    slot.pageDevice = slot.pageExisted ? before.st_dev : 0;
    slot.pageInode = slot.pageExisted ? before.st_ino : 0;
    if (!CopyInto(slot.path, sizeof slot.path, companion.c_str()) ||
        !CopyInto(slot.page, sizeof slot.page, page.c_str())) {
        Release(std::exchange(slot_, -1));
        return;
    }
    slot.state.store(kHeld, std::memory_order_release);
}

CompanionFolder::~CompanionFolder() {
    Release(slot_);
}

}  // namespace korbu
