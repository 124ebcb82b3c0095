#pragma once

// What a run that is interrupted (SIGINT, SIGTERM, SIGHUP, or SIGPIPE when
// what reads standard output goes away) leaves behind: nothing of its own
// making that it had not finished. The outputs being written at that moment
// are staged under temporary names (.vkb-PID-*.tmp by the library,
// .korbu-PID-*.tmp by korbu) beside their targets, a page's thumbnail is
// copied into a companion folder (NAME.files/) before the page is whole,
// and --csv - and the pages stage files in $TMPDIR (korbu-csv-PID-*/,
// korbu-thumbnail-PID-*). The handler removes them, then ends korbu with the
// signal, as its default action would have.
//
// The handler runs on whichever thread the signal finds, which may hold any
// lock (the allocator's among them), so it allocates nothing and takes no
// lock: what it is to remove is a fixed table of slots with path buffers of
// their own, each claimed and given back with atomic operations by the
// threads that write, and the handler reads the folders it cleans with
// getdents64 into a buffer on its stack. A slot is filled before the file or
// folder it names is made, so that whatever the handler may find was made
// is in the table by then. Names are told apart by the process's id, so
// that nothing of another korbu's run is touched. A file written after the
// handler looked, by another thread in the moment before the process ends,
// may be left; the thread the signal interrupts writes nothing more.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace korbu {

// Installs the handlers, once, before any thread is started. Signals that
// were ignored when korbu started (SIGHUP under nohup, SIGINT for a job
// started in the background) stay ignored.
void InstallInterruptCleanup();

// The names korbu's own temporary files and folders in `folder` ($TMPDIR)
// begin with, for `what` ("csv", "thumbnail"): "FOLDER/korbu-WHAT-PID-".
// An interrupt removes what begins so in the folder that was $TMPDIR when
// the handlers were installed.
std::string TemporaryPrefix(const std::string& folder, const char* what);

// While it lives, the files staged in `folder` by this process (a report or
// a thumbnail being written there) are removed on an interrupt.
class StagingFolder {
public:
    explicit StagingFolder(const std::string& folder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

private:
    int slot_;
};

// While it lives, the companion folder of the page `page` (its name without
// its extension, and ".files"), unless it was there already, is removed
// with what it holds on an interrupt, unless the page was written by then.
class CompanionFolder {
public:
    explicit CompanionFolder(const std::string& page);
    ~CompanionFolder();
    CompanionFolder(const CompanionFolder&) = delete;
    CompanionFolder& operator=(const CompanionFolder&) = delete;

private:
    int slot_;
};

}  // namespace korbu
