#pragma once

// The files a run reads, by device and inode, so that no output of the run
// is written over one of them, whatever path names it: a glob that put a
// photograph where the thumbnail goes, a file named twice, a link. Files
// named on the command line are known before anything is written; files
// below folders from the moment the walk finds them. Safe to share between
// threads: the walk adds, the workers ask.

#include <sys/types.h>

#include <cstdint>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace korbu {

class InputFiles {
public:
    // Every argument, before the first file is read (folders and missing
    // files are not inputs and are left out).
    void AddNamed(const std::vector<std::string>& paths);
    // A file the walk found, the order-th of the run.
    void AddFound(uint64_t order, const std::string& path);

    // The input `target` is (after following links), among the named files
    // and those found no later than the order-th: its path, or empty when
    // `target` is none of them or does not exist. Counting only the files
    // found by then keeps the answer the same however many threads read.
    std::string Clash(const std::string& target, uint64_t order) const;

private:
    struct Key {
        dev_t dev;
        ino_t ino;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& key) const {
            return std::hash<uint64_t>()(static_cast<uint64_t>(key.ino) * 1000003u ^
                                         static_cast<uint64_t>(key.dev));
        }
    };
    struct Input {
        uint64_t order;  // 0 for a named file: known from the start
        std::string path;
    };

    void Add(uint64_t order, const std::string& path);

    mutable std::shared_mutex mutex_;
    std::unordered_map<Key, Input, Hash> inputs_;
};

}  // namespace korbu
