#include "parsing/directory_walk.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vkbcore.h"

namespace vkb {

namespace {

// What the entries of one file may hold in all, far above any real file: a
// directory of 65535 entries that all point at the same 64 KiB would
// otherwise hold 4 GiB of copies. Past it the Open fails as out of memory.
constexpr uint64_t kStoreBudget = 256ull << 20;

constexpr int64_t kSizeLimit = int64_t{1} << 31;

uint8_t RawByte(std::span<const uint8_t> raw, size_t i) { return i < raw.size() ? raw[i] : 0; }

}  // namespace

int32_t ReadValueBytes(SourceFile& file, uint64_t base, uint32_t count, ByteOrder order,
                       uint16_t type, const uint8_t field[4], std::vector<uint8_t>& output) {
    output.clear();
    if (count == 0) return -1;

    int64_t size = 0;
    bool inEntry = false;
    switch (type) {
        case kTypeByte:
        case kTypeAscii:
        case kTypeUndefined:
            size = count;
            inEntry = count <= 4;
            break;
        case kTypeShort:
            size = int64_t{count} * 2;
            inEntry = count <= 2;
            if (inEntry) size = 4;
            break;
        case kTypeLong:
        case kTypeSLong:
            size = int64_t{count} * 4;
            inEntry = count == 1;
            break;
        case kTypeRational:
        case kTypeSRational:
            size = int64_t{count} * 8;
            break;
        default:
            return -1;
    }
    if (size >= kSizeLimit) return 0;

    if (inEntry) {
        output.assign(field, field + size);
        return static_cast<int32_t>(size);
    }
    if (size > static_cast<int64_t>(kRawReadLimit)) size = kRawReadLimit;
    const uint64_t offset = Load32(order, field);
    output.resize(static_cast<size_t>(size));
    const size_t got = file.ReadAt(base + offset, output);
    output.resize(got);
    return static_cast<int32_t>(size);
}

void ConvertValues(ByteOrder order, uint16_t type, uint32_t count, std::span<const uint8_t> raw,
                   int32_t readSize, ValueArray& values) {
    const uint64_t readable = readSize > 0 ? static_cast<uint64_t>(readSize) : 0;
    switch (type) {
        case kTypeByte:
        case kTypeAscii:
        case kTypeUndefined: {
            values.Reset(ValueArray::Shape::kBytes, count);
            const size_t n = static_cast<size_t>(std::min<uint64_t>(count, readable));
            auto& bytes = values.bytes();
            bytes.resize(n + 1);
            for (size_t i = 0; i < n; ++i) bytes[i] = RawByte(raw, i);
            bytes[n] = 0;
            return;
        }
        case kTypeShort: {
            values.Reset(ValueArray::Shape::kWords, count);
            const size_t n = static_cast<size_t>(std::min<uint64_t>(count, readable / 2));
            auto& words = values.words();
            words.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t b[2] = {RawByte(raw, 2 * i), RawByte(raw, 2 * i + 1)};
                words[i] = Load16(order, b);
            }
            return;
        }
        case kTypeLong:
        case kTypeSLong:
        case kTypeRational:
        case kTypeSRational: {
            const bool pairs = type == kTypeRational || type == kTypeSRational;
            values.Reset(pairs ? ValueArray::Shape::kPairs : ValueArray::Shape::kWords, count);
            const uint64_t wordCount = pairs ? uint64_t{count} * 2 : count;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(wordCount, readable / 4));
            auto& words = values.words();
            words.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t b[4] = {RawByte(raw, 4 * i), RawByte(raw, 4 * i + 1),
                                      RawByte(raw, 4 * i + 2), RawByte(raw, 4 * i + 3)};
                words[i] = Load32(order, b);
            }
            return;
        }
        default:
            values.Reset(ValueArray::Shape::kBytes, 0);
            return;
    }
}

int32_t WalkDirectory(WalkContext& walk, IfdKind kind, uint32_t offset, uint64_t position) {
    if (offset != 0) position = walk.base + offset;

    // 2 bytes: the number of entries. A directory cut off here has none.
    uint8_t countBytes[2];
    if (walk.file.ReadAt(position, countBytes) != 2) return 0;
    position += 2;
    const uint16_t entryCount = Load16(walk.order, countBytes);
    if (entryCount == 0) return 0;

    auto& directories = walk.store.directories;
    if (directories.size() >= EntryStore::kMaxDirectories) return VKB_E_NO_MEMORY;
    const size_t slot = directories.size();
    directories.emplace_back();
    {
        // Room for the entries the file can still hold, not for what it claims.
        const uint64_t left = walk.file.Size() > position ? walk.file.Size() - position : 0;
        directories[slot].reserve(static_cast<size_t>(std::min<uint64_t>(entryCount, left / 12)));
    }
    walk.visitor.OnDirectoryStart(kind, entryCount);

    const uint16_t mark = static_cast<uint16_t>(walk.order);
    for (uint32_t i = 0; i < entryCount; ++i) {
        // 12 bytes: tag (2), type (2), count (4), value or offset (4).
        // A directory cut off inside an entry ends with the last whole one.
        std::array<uint8_t, 12> raw;
        if (walk.file.ReadAt(position, raw) != raw.size()) break;
        position += raw.size();

        Entry entry;
        entry.byteOrder = mark;
        entry.rawTag = AsStored16(&raw[0]);
        entry.rawType = AsStored16(&raw[2]);
        entry.rawCount = AsStored32(&raw[4]);
        EntryFacts facts{kind, Load16(walk.order, &raw[0]), Load16(walk.order, &raw[2]),
                         Load32(walk.order, &raw[4]), 0};
        const uint8_t* field = &raw[8];

        facts.valueSize = ReadValueBytes(walk.file, walk.base, facts.count, walk.order, facts.type,
                                         field, entry.rawValue);
        ValueArray* values = nullptr;
        if (facts.valueSize > 0) {
            ConvertValues(walk.order, facts.type, facts.count, entry.rawValue, facts.valueSize,
                          walk.values);
            values = &walk.values;
        }
        if (const int32_t r = walk.visitor.OnEntry(facts, entry, values); r != 0) return r;

        walk.bytesHeld += sizeof(Entry) + entry.rawValue.size() + entry.value.size() + entry.name.size();
        if (walk.bytesHeld > kStoreBudget) return VKB_E_NO_MEMORY;
        entry.rawValue.shrink_to_fit();
        directories[slot].push_back(std::move(entry));

        // Pointer tags lead into sub-directories from every directory but the
        // thumbnail directory, whatever their type and count.
        if (kind != kIfdThumbnail && IsPointerTag(facts.tag)) {
            const int32_t r = WalkDirectory(walk, static_cast<IfdKind>(facts.tag),
                                            Load32(walk.order, field), position);
            if (r < 0) return r;
        }
    }
    // Only a directory cut off before its first entry can be empty; it has
    // led nowhere, so its slot is the last one.
    if (directories[slot].empty()) directories.pop_back();

    if (kind != kIfdTiff) return 0;

    // 4 bytes: the offset of the next directory, the thumbnail directory.
    uint8_t nextBytes[4];
    if (walk.file.ReadAt(position, nextBytes) != 4) return 0;
    const uint32_t next = Load32(walk.order, nextBytes);
    if (next == 0) return 0;
    if (const int32_t r = WalkDirectory(walk, kIfdThumbnail, next, position + 4); r < 0) return r;
    const int32_t r = walk.visitor.OnThumbnailDirectoryEnd(walk.file, walk.base);
    return r < 0 ? r : 0;
}

}  // namespace vkb
