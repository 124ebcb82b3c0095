#pragma once

#include <cstdint>

#include "interface/library_context.h"
#include "interface/resource_manager.h"
#include "platform/source_file.h"
#include "thumbnail/thumbnail_capture.h"
#include "writers/saving.h"

#include <memory>

namespace vkb {

// The working object: every layer of the library's state, from the checksum
// table up to the entry stores. Commands 0 to 4 live here.
class CExif : public CSaving, public CResourceManager {
public:
    ~CExif() override = default;

    // Command 6 with the loaded module.
    int32_t LoadHtmlTemplate(const void* request) { return CSaving::LoadHtmlTemplate(Module(), request); }

    int32_t Clear(uint32_t options);
    int32_t Open(const char16_t* path, uint32_t options);
    int32_t BeginEnumeration(uint32_t options, const void* request);
    int32_t NextEntry(uint32_t options, void* request);
    int32_t GetThumbnail(void* request);
    // Command 7: a report of the published entries in the style of bits
    // 8-15 of `options`, written in the 12-bit `encodingParameter`.
    int32_t WriteReport(uint32_t options, uint32_t encodingParameter, const void* request);

    const EntryContext& entries() const { return context_; }

private:
    const Entry* EntryUnderCursor() const;
    int32_t AdvanceCursor();
    int32_t NextTextEntry(void* request);
    int32_t NextRawEntry(void* request);

    EntryContext context_;
    SourceFile source_;  // reused by every Open, with its read blocks
    std::unique_ptr<ThumbnailCapture> captureRecord_;  // scratch of the thumbnail capture
};

}  // namespace vkb
