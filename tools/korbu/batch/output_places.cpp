/*
 * Gives each output name to the earliest file expected to claim it, whatever order the threads
 * arrive in. Expect queues a file's order under the output path, and Claim blocks while a smaller
 * order heads that queue. Claim and GiveUp both take the order out and wake the waiters, so an
 * expected file must reach one of them or later claimants wait forever. One mutex guards the map,
 * its queues and the folder made last.
 */
#include "batch/output_places.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace korbu {

std::string OutputPlaces::FolderOf(const FoundFile& file) const {
    const size_t slash = file.relative.rfind('/');
    return slash == std::string::npos ? root_ : root_ + "/" + file.relative.substr(0, slash);
}

void OutputPlaces::Decided() {
    if (waiting_ > 0) decided_.notify_all();
}

void OutputPlaces::Expect(uint64_t order, const FoundFile& file, const std::string& name) {
    const std::lock_guard lock(mutex_);
    outputs_[FolderOf(file) + "/" + name].expected.push_back(order);
}

void OutputPlaces::GiveUp(uint64_t order, const FoundFile& file, const std::string& name) {
    const std::lock_guard lock(mutex_);
    const auto it = outputs_.find(FolderOf(file) + "/" + name);
    if (it == outputs_.end()) return;
    std::vector<uint64_t>& expected = it->second.expected;
    expected.erase(std::remove(expected.begin(), expected.end(), order), expected.end());
    // Only the names claimed are remembered for the whole run.
    if (expected.empty() && !it->second.claimed) outputs_.erase(it);
    Decided();
}

std::string OutputPlaces::Claim(uint64_t order, const FoundFile& file, const std::string& name,
                                std::string& error) {
    const std::string folder = FolderOf(file);
    const std::string path = folder + "/" + name;
    std::unique_lock lock(mutex_);
    // Elements of the map keep their place when it grows.
    Output& output = outputs_[path];
    ++waiting_;
    // With 3 and 7 expected, file 7 sleeps while 3 is at the front and goes on once 3 has claimed
    // or given up. This relies on Expect being called in rising order.
    decided_.wait(lock, [&] { return output.expected.empty() || output.expected.front() >= order; });
    --waiting_;
    if (!output.expected.empty() && output.expected.front() == order)
        output.expected.erase(output.expected.begin());
    if (output.claimed && !(output.claimant == order && output.source == file.path)) {
        error = path + " was already written in this run, from " + output.source;
        Decided();
        return {};
    }
    output.claimed = true;
    output.claimant = order;
    output.source = file.path;
    Decided();
    // Files of one folder come one after the other.
    if (folder == made_) return folder;
    // Other files can claim while the folder is made. Two threads may then make the same one,
    // which create_directories does not report as an error.
    lock.unlock();
    std::error_code e;
    std::filesystem::create_directories(folder, e);
    if (e) {
        error = "cannot make the folder " + folder + ": " + e.message();
        return {};
    }
    lock.lock();
    made_ = folder;
    return folder;
}

}  // namespace korbu
