// The context's own commands: Clear, Open and FileChecksum, and the Open of
// bytes in memory with the record of the last Open. They live apart from
// Begin's dispatch so that the frequent commands (NextEntry) do not pay for
// their frames.
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "interface/context.h"
#include "interface/open_visitor.h"
#include "parsing/open_source.h"
#include "parsing/xmp_sidecar.h"
#include "platform/file_checksum.h"
#include "platform/text_encoding.h"
#include "record/file_record.h"
#include "vkbcore.h"

namespace vkb {

namespace {

// The room of a record kept from one Open to the next: the records of most
// photographs are a few to some tens of kilobytes.
constexpr size_t kKeptRecordBytes = size_t{1} << 20;

}  // namespace

int32_t Context::Clear(uint32_t options) {
    const bool freeThumbnail = options & VKB_FREE_THUMBNAIL;
    const bool freeEntries = options & VKB_FREE_ENTRIES;
    if (freeThumbnail) published_.FreeThumbnail();
    if (freeEntries) {
        published_.FreeEntries();
        enumeration_.Rewind();
        recordMade_ = false;
        // The record is of those entries: a caller that frees a file of
        // megabytes does not keep its record either.
        record_.Trim(kKeptRecordBytes);
    }
    return (freeThumbnail || freeEntries) ? 0 : -1;
}

template <typename Read>
int32_t Context::OpenWith(uint32_t options, bool hasPath, Read read) {
    staging_.Recycle();
    recordMade_ = false;
    record_.Trim(kKeptRecordBytes);
    last_ = LastOpen{};
    last_.any = true;
    last_.hasPath = hasPath;
    last_.named = module_ != nullptr;
    int32_t result;
    try {
        if (module_ && !valueText_) valueText_ = std::make_unique<ValueText>();
        // The entries' names will view the module's strings.
        staging_.texts = module_;
        const bool allMetadata = (options & VKB_OPEN_ALL_METADATA) != 0;
        OpenVisitor visitor(module_.get(), options, staging_, capture_, valueText_.get(),
                            allMetadata || keepsRecord_, &xmpParser_);
        result = read(visitor);
        staging_.metadataEnumerated = allMetadata;
        // Asked for all of it, a file with metadata but no Exif (a video,
        // a PNG with an XMP packet alone) opens with what it has.
        if (result == VKB_E_NOT_EXIF && allMetadata && !staging_.metadata.empty()) result = 0;
    } catch (const std::bad_alloc&) {
        result = VKB_E_NO_MEMORY;
    }
    last_.result = result;
    if (result < 0) {
        staging_.Recycle();
        return result;
    }
    // Publishing swaps the stores: nothing is copied, so it cannot fail. The
    // store of the file before becomes the next staging store, emptied but
    // with its room kept, so that the next Open allocates next to nothing.
    std::swap(published_, staging_);
    enumeration_.Rebind(published_);
    published_.ReleaseSpares();
    staging_.Recycle();
    last_.result = published_.EntryCount();
    return last_.result;
}

int32_t Context::Open(const char16_t* path, uint32_t options) {
    if (path == nullptr) {
        last_ = LastOpen{};
        last_.any = true;
        recordMade_ = false;
        return -1;
    }
    return OpenWith(options, true, [&](OpenVisitor& visitor) {
        Utf16ToUtf8(path, path_);
        const int32_t result = OpenSource(source_, values_, path_, visitor, staging_, &last_.facts);
        // After the file's own blocks, so that its readers meet the file's
        // packet first.
        if ((options & VKB_OPEN_XMP_SIDECAR) && last_.facts.read)
            last_.facts.xmpSidecar = ReadXmpSidecar(source_, path_, visitor);
        return result;
    });
}

int32_t Context::OpenMemory(const void* data, uint64_t size, uint32_t options) {
    if (data == nullptr && size != 0) return -1;
    if (size > SIZE_MAX) return VKB_E_NO_MEMORY;
    const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
    return OpenWith(options, false, [&](OpenVisitor& visitor) {
        return OpenMemorySource(source_, values_, bytes, visitor, staging_, &last_.facts);
    });
}

int64_t Context::Record(uint32_t parts, char* buffer, uint64_t capacity) {
    if (!last_.any) return -1;
    if (parts == 0) parts = VKB_RECORD_ALL;
    // A caller whose buffer was too small asks again: the record made for
    // the first call is handed out, not made twice.
    if (!recordMade_ || recordParts_ != parts) {
        record_.Clear();
        const OpenOutcome outcome{
            last_.result, last_.facts, last_.hasPath, path_, last_.result >= 0 ? &published_ : nullptr,
            last_.named};
        WriteRecord(outcome, parts, record_);
        recordParts_ = parts;
        recordMade_ = true;
    }
    const std::string_view record = record_.view();
    if (buffer != nullptr && record.size() <= capacity) {
        std::memcpy(buffer, record.data(), record.size());
        if (record.size() < capacity) buffer[record.size()] = '\0';
    }
    return static_cast<int64_t>(record.size());
}

int32_t Context::Checksum(const char16_t* path) const {
    if (path == nullptr) return 0;
    // The 32 bits of the CRC, whatever their sign as a result.
    return static_cast<int32_t>(FileChecksum(Utf16ToUtf8(path)));
}

}  // namespace vkb
