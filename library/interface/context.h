#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "exif/entry_store.h"
#include "exif/file_kind.h"
#include "exif/value_array.h"
#include "interface/entry_enumeration.h"
#include "parsing/xmp_packet.h"
#include "platform/language_module.h"
#include "platform/source_file.h"
#include "record/json_writer.h"
#include "rendering/bounded_text.h"
#include "thumbnail/thumbnail_capture.h"
#include "writers/saving.h"

namespace vkb {

// One caller's whole state: the language module, the entries of the last
// file opened and the enumeration over them, the working areas of an Open,
// and the installed template with the report being written. Every command
// works on one Context and on nothing else, so contexts are independent of
// each other: any number of them may be used at once, each by one thread at
// a time. All they share is the module of a file that several of them load,
// which is read-only (module_registry.h). A new Context costs little: the
// large working areas are made on first use.
class Context {
public:
    // `keepsRecord`: the caller may ask for the record of each Open
    // (vkbContextRecord), so that every Open reads what the record holds
    // beyond the Exif directories. The default context has no record, and
    // reads that only when an Open asks for it.
    explicit Context(bool keepsRecord = false) : keepsRecord_(keepsRecord) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Loads the module the InitializeRequest names, or unloads the one held
    // when the name is null or empty. 0; -1 for a null request or when a
    // module is already held; -107 when loading or unloading fails.
    int32_t Initialize(const InitializeRequest* request);

    // Runs one command: bits 0-7 of the command word select it, bits 8-15
    // are its options, bits 16-27 the encoding parameter of a report.
    int32_t Begin(uint32_t command, void* request);

    // Open of `size` bytes at `data`, read during the call only: the same
    // options, results and entries as an Open of a file of those bytes.
    int32_t OpenMemory(const void* data, uint64_t size, uint32_t options);

    // The record of the last Open (record/file_record.h) with the members
    // `parts` asks for: its length, and the record itself in `buffer` when
    // it fits `capacity`. -1 before the first Open.
    int64_t Record(uint32_t parts, char* buffer, uint64_t capacity);

    const LanguageModule* module() const { return module_.get(); }
    const EntryStore& published() const { return published_; }
    const CSaving& reports() const { return reports_; }

private:
    // Begin is a dispatcher whose every case jumps to its command: a command
    // made part of it would give every call, the frequent NextEntry too, its
    // frame. So the commands stay out of line, also when the whole library
    // is optimised as one.
    [[gnu::noinline]] int32_t Clear(uint32_t options);
    [[gnu::noinline]] int32_t Open(const char16_t* path, uint32_t options);
    // An Open's steps around the reading itself, which `read` does into the
    // staging store: the store made ready, the result kept for the record,
    // the store published on success.
    template <typename Read>
    int32_t OpenWith(uint32_t options, bool hasPath, Read read);
    [[gnu::noinline]] int32_t Checksum(const char16_t* path) const;

    const bool keepsRecord_;

    // Read-only once loaded, so that contexts may share one module.
    std::shared_ptr<const LanguageModule> module_;

    EntryStore published_;          // the last file opened successfully
    EntryStore staging_;            // filled during an Open only
    EntryEnumeration enumeration_;  // cursor and the caller's text limits

    // The working areas of an Open, kept from one Open to the next.
    std::string path_;                           // the UTF-8 path of the Open, its room kept
    SourceFile source_;                          // with its read blocks
    ValueArray values_;                          // the converted values of one entry
    std::unique_ptr<ValueText> valueText_;       // the renderer's 64 KiB text, once a module is held
    std::unique_ptr<ThumbnailCapture> capture_;  // the 64 KiB capture area, once a thumbnail is asked for
    XmpParser xmpParser_;                        // expat's parser, made by the first XMP packet

    CSaving reports_;  // the installed template and the report being written

    // What the last Open left for its record, and the record made of it,
    // kept while the caller asks again with a larger buffer.
    struct LastOpen {
        bool any = false;  // an Open has been run on this context
        int32_t result = -1;
        SourceFacts facts;
        bool hasPath = false;  // path_ holds its path
        bool named = false;    // the entries have names and value texts
    } last_;
    TextBuffer record_;
    uint32_t recordParts_ = 0;
    bool recordMade_ = false;
};

}  // namespace vkb
