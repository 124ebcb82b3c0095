// The context's own commands: Clear, Open and FileChecksum. They live apart
// from Begin's dispatch so that the frequent commands (NextEntry) do not pay
// for their frames.
#include <new>
#include <string>

#include "interface/context.h"
#include "interface/open_visitor.h"
#include "parsing/tiff_source.h"
#include "platform/file_checksum.h"
#include "platform/text_encoding.h"
#include "vkbcore.h"

namespace vkb {

int32_t Context::Clear(uint32_t options) {
    const bool freeThumbnail = options & VKB_FREE_THUMBNAIL;
    const bool freeEntries = options & VKB_FREE_ENTRIES;
    if (freeThumbnail) published_.FreeThumbnail();
    if (freeEntries) {
        published_.FreeEntries();
        enumeration_.Rewind();
    }
    return (freeThumbnail || freeEntries) ? 0 : -1;
}

int32_t Context::Open(const char16_t* path, uint32_t options) {
    if (path == nullptr) return -1;
    staging_.Recycle();
    int32_t result;
    try {
        if (module_ && !valueText_) valueText_ = std::make_unique<ValueText>();
        // The entries' names will view the module's strings.
        staging_.texts = module_;
        OpenVisitor visitor(module_.get(), options, staging_, capture_, valueText_.get());
        Utf16ToUtf8(path, path_);
        result = OpenSource(source_, values_, path_, visitor, staging_);
    } catch (const std::bad_alloc&) {
        result = VKB_E_NO_MEMORY;
    }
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
    return published_.EntryCount();
}

int32_t Context::Checksum(const char16_t* path) const {
    if (path == nullptr) return 0;
    // The 32 bits of the CRC, whatever their sign as a result.
    return static_cast<int32_t>(FileChecksum(Utf16ToUtf8(path)));
}

}  // namespace vkb
