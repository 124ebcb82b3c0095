#pragma once

// Where a batch writes the files of each photograph below an output folder:
// at the photograph's place below its folder argument, and never twice to
// the same name in one run. The first file in the order the files were
// found gets the name, however many threads read them: a file that may
// claim a name says so before it is read (Expect), and a later file that
// claims the same name waits until the earlier one has claimed it or given
// it up. Safe to share between threads.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/batch_walk.h"

namespace korbu {

class OutputPlaces {
public:
    explicit OutputPlaces(std::string root) : root_(std::move(root)) {}

    // The order-th file of the run may claim `name`: told by the thread
    // that finds the files, in their order, before the file is read.
    void Expect(uint64_t order, const FoundFile& file, const std::string& name);

    // The folder that receives the outputs of `file`, the order-th file
    // (made when missing), claiming `name` in it for this file. Empty and
    // `error` when the folder cannot be made or an earlier file of this run
    // claimed the name. The file that claimed it, claiming it again (read
    // again after its worker ran out of memory), has it.
    std::string Claim(uint64_t order, const FoundFile& file, const std::string& name, std::string& error);

    // The order-th file will not claim the `name` it was expected to.
    void GiveUp(uint64_t order, const FoundFile& file, const std::string& name);

private:
    struct Output {
        bool claimed = false;
        uint64_t claimant = 0;           // the order of the file that claimed it
        std::string source;              // that file
        std::vector<uint64_t> expected;  // files that may still claim it, in order
    };

    std::string FolderOf(const FoundFile& file) const;
    // Wakes the files waiting for an earlier one to decide.
    void Decided();

    const std::string root_;
    std::mutex mutex_;
    std::condition_variable decided_;
    size_t waiting_ = 0;
    std::unordered_map<std::string, Output> outputs_;  // by output path
    std::string made_;                                 // the folder made last
};

}  // namespace korbu
