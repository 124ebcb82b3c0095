#pragma once

// Opens files through the library and reads their entries back, text and
// raw, with buffers that live for the whole run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/raw_value_text.h"
#include "file/library_context.h"
#include "listings/text_listing.h"

namespace korbu {

// One entry as raw mode hands it over, with its value bytes kept.
struct RawRow {
    vkbclient::ByteOrder order = vkbclient::ByteOrder::kLittle;
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytes;  // the value bytes delivered

    vkbclient::RawEntry View() const { return {order, tag, type, count, {bytes.data(), bytes.size()}}; }
};

class EntryReader {
public:
    // Reads through `context`: the default context unless one is given.
    explicit EntryReader(LibraryContext context = {});

    // Open with the given options (VKB_CAPTURE_THUMBNAIL, VKB_NO_UNITS):
    // the number of entries or the library's negative code.
    int32_t Open(const std::string& path, uint32_t options);
    // The system's error when the last Open did not reach the library: a
    // name that is not UTF-8, which cannot be opened to be handed over
    // under a name of its own; 0 otherwise.
    int UnopenedError() const { return unopened_; }

    // The entries of the file opened last, named as the listing shows them:
    // by the library, but in the Interoperability directory, which the
    // library names by number, by their English keys. On failure the
    // library's code and a message. Rows are reused: the vectors keep
    // their capacity.
    int32_t ReadText(std::vector<TextRow>& rows, std::string& error);
    // Every entry with its value bytes, for JSON, tables and selections,
    // which need the entries side by side.
    int32_t ReadRaw(std::vector<RawRow>& rows, std::string& error);

    // The record of the file opened last (vkbContextRecord) with `parts`:
    // a view of the reader's buffer, valid until the next call; empty when
    // the library has none.
    std::string_view Record(uint32_t parts);
    // Whether the last Record was empty because the library ran out of
    // memory making it.
    bool RecordOutOfMemory() const { return recordOutOfMemory_; }

    // The file opened last is done with: when its record was larger than
    // kKeptRecordBytes, the library's entries and record of it and the
    // buffer grown for it are given back, so that a worker waiting for its
    // next file does not hold a record of megabytes meanwhile.
    void Release();

    // The directory of each entry, without names and values.
    int32_t ReadKinds(std::vector<uint32_t>& kinds, std::string& error);

    // The type and count of each entry into the rows ReadText filled (raw
    // mode, without the value bytes).
    int32_t ReadTypes(std::vector<TextRow>& rows, std::string& error);

    // Hands each entry of the file opened last, as raw mode delivers it, to
    // `visit` in turn. The entry's bytes live in the reader's one buffer
    // until the next entry is fetched: a raw copy holds up to 64 KiB
    // whatever the file holds, so no more than one is kept.
    int32_t ForEachRaw(const std::function<void(const vkbclient::RawEntry&)>& visit, std::string& error);

private:
    // Enumerates in raw mode with a value area of `rawLimit` bytes.
    int32_t EachRaw(int32_t rawLimit, const std::function<void(const vkbclient::RawEntry&)>& visit,
                    std::string& error);

    LibraryContext context_;
    std::u16string path_;
    int unopened_ = 0;
    bool recordOutOfMemory_ = false;
    // The areas the library writes into, left uninitialised: it writes each
    // text with its terminator and each raw value with its padding, and
    // only what it wrote is read back. Zeroing the 128 KiB touched every
    // page of it, about 0.3 ms of the 2 ms korbu took for one file.
    template <typename T>
    class Area {
    public:
        explicit Area(size_t size) : bytes_(std::make_unique_for_overwrite<T[]>(size)), size_(size) {}
        T* data() { return bytes_.get(); }
        const T* data() const { return bytes_.get(); }
        size_t size() const { return size_; }
        T& operator[](size_t i) { return bytes_[i]; }

    private:
        std::unique_ptr<T[]> bytes_;
        size_t size_;
    };
    Area<char> name_;
    Area<char> value_;
    Area<uint8_t> record_;
    // The record's buffer, grown to the largest record so far, up to
    // kKeptRecordBytes (Release): most files then need one call.
    static constexpr size_t kFirstRecordBytes = size_t{64} << 10;
    static constexpr size_t kKeptRecordBytes = size_t{1} << 20;
    Area<char> recordText_{kFirstRecordBytes};
    std::vector<TextRow> spareText_;  // rows of earlier files, with their storage
    std::vector<RawRow> spareRaw_;
};

}  // namespace korbu
