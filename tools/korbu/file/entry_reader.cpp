#include "file/entry_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/utf_text.h"
#include "file/result_message.h"
#include "listings/entry_key.h"
#include "vkbcore.h"

#include <utf8.h>

namespace korbu {

namespace {

constexpr int32_t kNameLimit = 512;
constexpr int32_t kValueLimit = 65536;
constexpr int32_t kRawLimit = 65536;

// Resizes `rows` to `n`, keeping the rows it gives up in `spare` and taking
// them back before making new ones: their strings and byte vectors keep
// their storage, so files of 15 and of 50 entries in turn allocate nothing.
template <typename Row>
void ResizeKeeping(std::vector<Row>& rows, size_t n, std::vector<Row>& spare) {
    while (rows.size() > n) {
        spare.push_back(std::move(rows.back()));
        rows.pop_back();
    }
    while (rows.size() < n && !spare.empty()) {
        rows.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    rows.resize(n);
}

std::string EntryError(size_t index, int32_t code) {
    return "entry " + std::to_string(index) + ": " + ResultMessage(code) + " (error " + std::to_string(code) +
           ")";
}

}  // namespace

EntryReader::EntryReader(LibraryContext context)
    : context_(context), name_(kNameLimit), value_(kValueLimit), record_(VKB_RAW_VALUE_OFFSET + kRawLimit) {}

int32_t EntryReader::Open(const std::string& path, uint32_t options) {
    unopened_ = 0;
    if (utf8::is_valid(path.begin(), path.end())) {
        path_ = vkbclient::Utf8ToUtf16(path);
        return context_.Begin(VKB_CMD_OPEN | options, path_.data());
    }
    // The library takes paths as UTF-16, which cannot carry a name that is
    // not UTF-8: open the file by its bytes and hand over a name of the
    // open file instead. Open reads all it needs before it returns. The
    // name is the thread's: a worker keeps a table of open files of its own.
    // A path descriptor is enough for the name, and the library's own open
    // through it then tells why a file cannot be read (and does not wait on
    // a FIFO).
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        unopened_ = errno != 0 ? errno : EIO;
        return VKB_E_FAILED;
    }
    path_ = vkbclient::Utf8ToUtf16("/proc/thread-self/fd/" + std::to_string(fd));
    const int32_t opened = context_.Begin(VKB_CMD_OPEN | options, path_.data());
    ::close(fd);
    return opened;
}

int32_t EntryReader::ReadText(std::vector<TextRow>& rows, std::string& error) {
    EnumerationRequest limits{kNameLimit, kValueLimit, 0};
    const int32_t total = context_.Begin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    ResizeKeeping(rows, total > 0 ? static_cast<size_t>(total) : 0, spareText_);
    for (size_t i = 0; i < rows.size(); ++i) {
        EntryRequest request{};
        request.name = name_.data();
        request.value = value_.data();
        name_[0] = value_[0] = '\0';
        const int32_t r = context_.Begin(VKB_CMD_NEXT_ENTRY, &request);
        if (r < 0) {
            error = EntryError(i, r);
            ResizeKeeping(rows, i, spareText_);
            return r;
        }
        TextRow& row = rows[i];
        row.kind = request.kind;
        row.tag = request.tag;
        if (row.kind == VKB_KIND_INTEROPERABILITY) {
            // The modules have no names for this directory, and the library
            // names its entries by number; its English keys say more.
            row.name.assign(EntryKey(row.kind, row.tag).view());
        } else {
            row.name.assign(name_.data(), ::strnlen(name_.data(), name_.size()));
        }
        row.value.assign(value_.data(), ::strnlen(value_.data(), value_.size()));
    }
    return 0;
}

std::string_view EntryReader::Record(uint32_t parts) {
    int64_t size = context_.Record(parts, recordText_.data(), recordText_.size());
    recordOutOfMemory_ = size == VKB_E_NO_MEMORY;
    if (size < 0) return {};
    if (static_cast<uint64_t>(size) > recordText_.size()) {
        recordText_ = Area<char>(static_cast<size_t>(size));
        size = context_.Record(parts, recordText_.data(), recordText_.size());
        recordOutOfMemory_ = size == VKB_E_NO_MEMORY;
        if (size < 0 || static_cast<uint64_t>(size) > recordText_.size()) return {};
    }
    return {recordText_.data(), static_cast<size_t>(size)};
}

void EntryReader::Release() {
    // Only after a record this large: the library reuses the storage of a
    // file's entries for the next, which a clear after every file would
    // make it allocate anew.
    if (recordText_.size() <= kKeptRecordBytes) return;
    context_.Begin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
    recordText_ = Area<char>(kFirstRecordBytes);
}

int32_t EntryReader::ReadKinds(std::vector<uint32_t>& kinds, std::string& error) {
    // Names must come whole for NextEntry to succeed; values are not asked for.
    EnumerationRequest limits{kNameLimit, 1, 0};
    const int32_t total = context_.Begin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    kinds.clear();
    for (int32_t i = 0; i < total; ++i) {
        EntryRequest request{};
        request.name = name_.data();
        request.value = value_.data();
        const int32_t r = context_.Begin(VKB_CMD_NEXT_ENTRY, &request);
        if (r < 0) {
            error = EntryError(static_cast<size_t>(i), r);
            return r;
        }
        kinds.push_back(request.kind);
    }
    return 0;
}

int32_t EntryReader::ReadTypes(std::vector<TextRow>& rows, std::string& error) {
    size_t i = 0;
    return EachRaw(
        0,
        [&](const vkbclient::RawEntry& entry) {
            if (i == rows.size()) return;
            rows[i].type = entry.type;
            rows[i].count = entry.count;
            ++i;
        },
        error);
}

int32_t EntryReader::ForEachRaw(const std::function<void(const vkbclient::RawEntry&)>& visit,
                                std::string& error) {
    return EachRaw(kRawLimit, visit, error);
}

int32_t EntryReader::EachRaw(int32_t rawLimit, const std::function<void(const vkbclient::RawEntry&)>& visit,
                             std::string& error) {
    EnumerationRequest limits{0, 0, rawLimit};
    const int32_t total = context_.Begin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    const std::span<const uint8_t> area(record_.data() + VKB_RAW_VALUE_OFFSET, static_cast<size_t>(rawLimit));
    for (int32_t i = 0; i < total; ++i) {
        const int32_t r = context_.Begin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record_.data());
        if (r < 0) {
            error = EntryError(static_cast<size_t>(i), r);
            return r;
        }
        RawEntryRequest head;
        std::memcpy(&head, record_.data(), sizeof head);
        visit(vkbclient::HostRawEntry(head, area));
    }
    return 0;
}

int32_t EntryReader::ReadRaw(std::vector<RawRow>& rows, std::string& error) {
    EnumerationRequest limits{0, 0, kRawLimit};
    const int32_t total = context_.Begin(VKB_CMD_BEGIN_ENUMERATION, &limits);
    ResizeKeeping(rows, total > 0 ? static_cast<size_t>(total) : 0, spareRaw_);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t r = context_.Begin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record_.data());
        if (r < 0) {
            error = EntryError(i, r);
            ResizeKeeping(rows, i, spareRaw_);
            return r;
        }
        RawEntryRequest head;
        std::memcpy(&head, record_.data(), sizeof head);
        const vkbclient::RawEntry entry =
            vkbclient::HostRawEntry(head, {record_.data() + VKB_RAW_VALUE_OFFSET, kRawLimit});
        RawRow& row = rows[i];
        row.order = entry.order;
        row.tag = entry.tag;
        row.type = entry.type;
        row.count = entry.count;
        // The bytes of every type, as far as the library delivers them.
        row.bytes.assign(entry.data.begin(), entry.data.end());
    }
    return 0;
}

}  // namespace korbu
