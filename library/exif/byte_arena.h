#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_copy.h"

namespace vkb {

// A read-only view of bytes held by a ByteArena.
class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }
    uint8_t operator[](size_t i) const { return data_[i]; }
    operator std::span<const uint8_t>() const { return {data_, size_}; }

    friend bool operator==(const ByteView& a, const std::vector<uint8_t>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
    }

private:
    const uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

// A read-only view of a text held by a ByteArena (UTF-8, not terminated).
class TextView {
public:
    TextView() = default;
    TextView(const char* data, uint32_t size) : data_(data), size_(size) {}

    const char* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }
    explicit operator std::string() const { return std::string(view()); }

    friend bool operator==(const TextView& a, std::string_view b) { return a.view() == b; }

private:
    // Null while empty, so that a new entry's texts are made with zeros alone.
    const char* data_ = nullptr;
    uint32_t size_ = 0;
};

// Holds the raw value bytes and texts of one file's entries in a few large chunks, so
// that storing an entry costs no allocation of its own. Views stay valid
// while the arena lives, also when it is moved.
class ByteArena {
public:
    // Room for n bytes at the end of the arena; Commit says how many of them
    // were used. Nothing else may be stored in between.
    uint8_t* Reserve(size_t n) {
        if (n > free_) return ReserveChunk(n);
        pendingOwn_ = false;
        return next_;
    }

    ByteView Commit(const uint8_t* at, size_t used) {
        if (!pendingOwn_) {
            next_ += used;
            free_ -= used;
        }
        pendingOwn_ = false;
        return used ? ByteView{at, static_cast<uint32_t>(used)} : ByteView{};
    }

    // Copies of bytes and texts. Out of line: a copy of unknown length
    // inlined into its callers would not take the library's memcpy.
    ByteView Store(std::span<const uint8_t> bytes);
    // Most texts (every name and most value texts) are a few bytes long and
    // fit the current chunk: those are copied here, without a call.
    TextView StoreText(std::string_view text) {
        if (text.size() <= 16 && text.size() <= free_ && !text.empty()) {
            CopyShort(next_, text.data(), text.size());
            const TextView stored(reinterpret_cast<const char*>(next_), static_cast<uint32_t>(text.size()));
            next_ += text.size();
            free_ -= text.size();
            return stored;
        }
        return StoreLongText(text);
    }

    void Clear();
    // Clear, but the chunk in use is kept for the next file's bytes (one
    // chunk of the standard size at most), so that filling the arena again
    // costs no allocation.
    void Recycle();

private:
    static constexpr size_t kChunkSize = 16 * 1024;

    // Reserve's way when the current chunk lacks room: a new chunk.
    uint8_t* ReserveChunk(size_t n);
    TextView StoreLongText(std::string_view text);

    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    const uint8_t* current_ = nullptr;  // the standard chunk next_ points into
    std::unique_ptr<uint8_t[]> spare_;  // a standard chunk kept by Recycle
    uint8_t* next_ = nullptr;
    size_t free_ = 0;
    bool pendingOwn_ = false;
};

}  // namespace vkb
