// A little-endian TIFF image made of entries a fuzz target chooses, so that
// a target about what comes after the Open (the reports) gets entries with
// the values it wants without finding the file structure first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vkb_fuzz {

// The directories an entry can be placed in.
enum TiffDirectory : size_t { kTiff, kExif, kGps, kInteroperability, kThumbnail, kDirectoryCount };

class TiffImage {
public:
    // An entry of `count` elements of `type`, whose value bytes are `value`
    // (the file holds them in the entry or behind it, by their length).
    void Add(TiffDirectory directory, uint16_t tag, uint16_t type, uint32_t count, std::string_view value) {
        directories_[directory].push_back({tag, type, count, std::string(value), kNoLink});
    }

    // "II", 42, the first directory at 8; the directories one after the
    // other, each linked from its parent by its pointer tag (the thumbnail
    // directory as the first one's next), then the values longer than four
    // bytes.
    std::string Build() const {
        std::array<std::vector<Entry>, kDirectoryCount> dirs = directories_;
        const bool hasInteroperability = !dirs[kInteroperability].empty();
        const bool hasExif = !dirs[kExif].empty() || hasInteroperability;
        // The pointers' values are set once the positions are known.
        if (hasExif) dirs[kTiff].push_back({kExifPointer, kLong, 1, {}, kExif});
        if (!dirs[kGps].empty()) dirs[kTiff].push_back({kGpsPointer, kLong, 1, {}, kGps});
        if (hasInteroperability)
            dirs[kExif].push_back({kInteroperabilityPointer, kLong, 1, {}, kInteroperability});

        std::array<uint32_t, kDirectoryCount> at{};
        uint32_t end = 8;
        for (size_t d = 0; d < kDirectoryCount; ++d) {
            if (d != kTiff && dirs[d].empty()) continue;
            at[d] = end;
            end += static_cast<uint32_t>(2 + 12 * dirs[d].size() + 4);
        }
        for (auto& directory : dirs)
            for (Entry& e : directory)
                if (e.linksTo != kNoLink) e.value = Le32(at[e.linksTo]);

        std::string out = "II";
        out += Le16(42);
        out += Le32(8);
        std::string values;
        for (size_t d = 0; d < kDirectoryCount; ++d) {
            if (d != kTiff && dirs[d].empty()) continue;
            out += Le16(static_cast<uint16_t>(dirs[d].size()));
            for (const Entry& e : dirs[d]) {
                out += Le16(e.tag);
                out += Le16(e.type);
                out += Le32(e.count);
                if (e.value.size() <= 4) {
                    out += e.value;
                    out.append(4 - e.value.size(), '\0');
                } else {
                    out += Le32(static_cast<uint32_t>(end + values.size()));
                    values += e.value;
                    if (values.size() % 2) values += '\0';
                }
            }
            const bool linksThumbnail = d == kTiff && !dirs[kThumbnail].empty();
            out += Le32(linksThumbnail ? at[kThumbnail] : 0);
        }
        return out + values;
    }

private:
    static constexpr uint16_t kLong = 4;
    static constexpr uint16_t kExifPointer = 0x8769;
    static constexpr uint16_t kGpsPointer = 0x8825;
    static constexpr uint16_t kInteroperabilityPointer = 0xA005;

    static constexpr size_t kNoLink = kDirectoryCount;

    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        std::string value;
        size_t linksTo;  // the directory a pointer entry leads to, or kNoLink
    };

    static std::string Le16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
    static std::string Le32(uint32_t v) {
        return Le16(static_cast<uint16_t>(v)) + Le16(static_cast<uint16_t>(v >> 16));
    }

    std::array<std::vector<Entry>, kDirectoryCount> directories_;
};

}  // namespace vkb_fuzz
