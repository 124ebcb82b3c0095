#include "batch/file_record.h"

#include <cerrno>
#include <new>

namespace korbu {

namespace {

// A record kept between files keeps its storage up to this size: a listing
// is a few kilobytes, and one file of megabytes must not hold them for the
// rest of the run.
constexpr size_t kKeptCapacity = size_t{1} << 20;

// The stream's own buffer: bytes reach the record in blocks this large, or
// at the next mark.
constexpr size_t kStreamBuffer = size_t{1} << 16;

}  // namespace

void FileRecord::Clear() {
    path.clear();
    isFile = true;
    if (out.capacity() > kKeptCapacity)
        std::string().swap(out);
    else
        out.clear();
    events.clear();
    counts = {};
    error = nullptr;
}

RecordingOutput::RecordingOutput() {
    const cookie_io_functions_t functions{nullptr, &RecordingOutput::Append, nullptr, nullptr};
    stream_ = ::fopencookie(this, "w", functions);
    if (stream_ == nullptr || std::setvbuf(stream_, nullptr, _IOFBF, kStreamBuffer) != 0) {
        if (stream_ != nullptr) std::fclose(stream_);
        throw std::bad_alloc();
    }
}

RecordingOutput::~RecordingOutput() {
    record_ = nullptr;
    std::fclose(stream_);
}

ssize_t RecordingOutput::Append(void* cookie, const char* data, size_t size) {
    auto& self = *static_cast<RecordingOutput*>(cookie);
    if (self.record_ == nullptr) return static_cast<ssize_t>(size);
    try {
        self.record_->out.append(data, size);
    } catch (const std::bad_alloc&) {
        // A C stream cannot carry the exception: Finish throws it again.
        self.outOfMemory_ = true;
        errno = ENOMEM;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

void RecordingOutput::Start(FileRecord& record) {
    record_ = &record;
    outOfMemory_ = false;
    std::clearerr(stream_);
}

void RecordingOutput::ThrowIfOutOfMemory() {
    if (!outOfMemory_) return;
    outOfMemory_ = false;
    throw std::bad_alloc();
}

void RecordingOutput::Mark(FileRecord::Mark mark, const std::string& text) {
    // What was written before the mark lands in the record first.
    std::fflush(stream_);
    ThrowIfOutOfMemory();
    record_->events.push_back({mark, record_->out.size(), text});
}

void RecordingOutput::EndLine() {
    std::fflush(stream_);
    ThrowIfOutOfMemory();
    // A line of megabytes is handed over, not copied: the record and the
    // line would otherwise hold it twice while the worker waits.
    if (record_->out.empty())
        record_->out.swap(lines_);
    else
        record_->out.append(lines_);
    if (lines_.capacity() > kKeptCapacity)
        std::string().swap(lines_);
    else
        lines_.clear();
}

void RecordingOutput::Finish() {
    std::fflush(stream_);
    record_ = nullptr;
    ThrowIfOutOfMemory();
}

void RecordingOutput::Abandon() noexcept {
    std::fflush(stream_);
    record_ = nullptr;
    outOfMemory_ = false;
    lines_.clear();
}

}  // namespace korbu
