#include "parsing/directory_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "exif/byte_order.h"
#include "parsing/maker_note_reader.h"
#include "parsing/sub_image_reader.h"
#include "platform/bounded_reader.h"
#include "vkbcore.h"

namespace vkb {

// A real file stores each value once, so its entries hold about its own
// size (value texts of long byte values take up to six times their bytes);
// a directory of 65535 entries that all point at the same 64 KiB would hold
// 4 GiB of copies. The size a file claims is no measure on its own: a
// sparse file of 1 GiB costs a few hundred KB of disk, and 16 times its
// size would let it ask for 16 GiB. So the budget also has a ceiling, far
// above the metadata of any real photograph.
uint64_t StoreBudget(uint64_t fileSize) {
    constexpr uint64_t kStoreCeiling = uint64_t{64} << 20;
    return std::min(kStoreCeiling, (uint64_t{1} << 20) + 16 * fileSize);
}

namespace {

constexpr int64_t kSizeLimit = int64_t{1} << 31;

constexpr size_t kEntrySize = 12;

// Fills `words` with the numbers of width T that `raw` holds, in `endian`
// order; one that the bytes cut short (the end of the file came first) has
// its missing bytes zero, and any after it is zero. The caller sizes `words`
// to what the bytes hold. Whole numbers are decoded straight from the bytes:
// this runs for nearly every entry of every Open.
template <typename T>
void DecodeWords(std::span<const uint8_t> raw, Endian endian, std::span<uint32_t> words) {
    const size_t whole = std::min(words.size(), raw.size() / sizeof(T));
    const uint8_t* at = raw.data();
    for (size_t i = 0; i < whole; ++i, at += sizeof(T))
        words[i] = Decode<T>(std::span<const uint8_t, sizeof(T)>(at, sizeof(T)), endian);
    for (size_t i = whole; i < words.size(); ++i) {
        std::array<uint8_t, sizeof(T)> last{};
        const size_t from = i * sizeof(T);
        if (from < raw.size()) std::copy(raw.begin() + from, raw.end(), last.begin());
        words[i] = Decode<T>(last, endian);
    }
}

// The numbers of width T of a value field of `fieldBytes` bytes, of which
// `raw` were delivered: whole elements, and one cut by the end of the file
// (its missing bytes are zero) when it still lies within the value field;
// `wanted` at most. (The width is a constant here, so the sizes are counted
// without a division.)
template <typename T>
void ConvertWords(std::span<const uint8_t> raw, size_t fieldBytes, uint64_t wanted, Endian endian,
                  ValueArray& values) {
    constexpr size_t width = sizeof(T);
    const size_t n = static_cast<size_t>(
        std::min<uint64_t>({wanted, fieldBytes / width, (raw.size() + width - 1) / width}));
    DecodeWords<T>(raw, endian, values.ResizeWords(n));
}

// Reads an entry's value bytes into `arena`; `output`, empty when called (a
// new entry's), views the bytes delivered (the rest of the value field reads
// as zero; nothing is delivered on -1 and 0), and for the byte
// types a NUL follows them in the arena. `field` is the 4-byte
// value-or-offset field as stored. Returns the number of bytes asked for
// (capped at 65535), 0 for a value of 2^31 bytes or more, or -1 for a count
// of 0 or a type not read. Part of the walk's loop: it runs for every entry,
// and a call of its own cost as much as most of its work.
[[gnu::always_inline]] inline int32_t ReadValueBytes(SourceFile& file, uint64_t base, uint32_t count,
                                                     ByteOrder order, uint16_t type,
                                                     std::span<const uint8_t, 4> field, ByteArena& arena,
                                                     ByteView& output) {
    if (count == 0) return -1;

    int64_t size = 0;
    bool inEntry = false;
    // The bytes of a byte value are followed in the arena by a NUL that
    // their view leaves out: ConvertValues lends them with it, uncopied.
    bool terminated = false;
    switch (type) {
        case kTypeByte:
        case kTypeAscii:
        case kTypeSByte:
        case kTypeUndefined:
            size = count;
            inEntry = count <= 4;
            terminated = true;
            break;
        case kTypeShort:
        case kTypeSShort:
            size = int64_t{count} * 2;
            inEntry = count <= 2;
            if (inEntry) size = 4;
            break;
        case kTypeLong:
        case kTypeSLong:
        case kTypeFloat:
            size = int64_t{count} * 4;
            inEntry = count == 1;
            break;
        case kTypeRational:
        case kTypeSRational:
        case kTypeDouble:
            size = int64_t{count} * 8;
            break;
        default:
            return -1;
    }
    if (size >= kSizeLimit) return 0;

    if (inEntry) {
        // Most values sit in the field: the whole field is copied in one move
        // and the value's `size` bytes of it are kept (and the NUL after them).
        uint8_t* at = arena.Reserve(field.size() + 1);
        std::memcpy(at, field.data(), field.size());
        at[size] = 0;
        arena.Commit(at, static_cast<size_t>(size) + terminated);
        output = ByteView(at, static_cast<uint32_t>(size));
        return static_cast<int32_t>(size);
    }
    if (size > static_cast<int64_t>(kRawReadLimit)) size = kRawReadLimit;
    const uint64_t offset = Load32(order, field);
    // Ask no more of the file than it holds behind the offset.
    const uint64_t position = base + offset;
    const uint64_t available = file.Size() > position ? file.Size() - position : 0;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(size), available));
    uint8_t* at = arena.Reserve(wanted + terminated);
    const size_t got = wanted ? file.ReadAt(position, {at, wanted}) : 0;
    if (terminated) at[got] = 0;
    arena.Commit(at, got + terminated);
    output = got ? ByteView(at, static_cast<uint32_t>(got)) : ByteView{};
    return static_cast<int32_t>(size);
}

// Builds the host-order values of an entry from its value bytes, of which
// the first `readSize` count as read (bytes past `raw` read as zero). The
// bytes of a byte value are lent to `values`, not copied: `raw` is what
// ReadValueBytes delivered, with the NUL it writes behind them. Part of the
// walk's loop, as ReadValueBytes is.
[[gnu::always_inline]] inline void ConvertValues(ByteOrder order, uint16_t type, uint32_t count,
                                                 std::span<const uint8_t> raw, int32_t readSize,
                                                 ValueArray& values) {
    // An element counts when all its bytes lie within the readSize bytes of
    // the value field; bytes the file did not deliver are zero there. Only
    // elements holding delivered bytes are stored: the rest of the count
    // reads as zero from the ValueArray.
    const size_t fieldBytes = static_cast<size_t>(readSize > 0 ? readSize : 0);
    raw = raw.first(std::min(raw.size(), fieldBytes));
    switch (type) {
        case kTypeByte:
        case kTypeAscii:
        case kTypeSByte:
        case kTypeUndefined: {
            values.Reset(ValueArray::Shape::kBytes, count);
            // The bytes read, then the NUL the read put behind them.
            static constexpr uint8_t kNoBytes[1] = {0};
            const size_t n = static_cast<size_t>(std::min<uint64_t>(count, raw.size()));
            values.LendBytes(n ? std::span<const uint8_t>(raw.data(), n + 1) : std::span(kNoBytes));
            return;
        }
        case kTypeShort:
        case kTypeSShort:
        case kTypeLong:
        case kTypeSLong:
        case kTypeFloat:
        case kTypeRational:
        case kTypeSRational: {
            const bool shorts = type == kTypeShort || type == kTypeSShort;
            const bool pairs = type == kTypeRational || type == kTypeSRational;
            values.Reset(shorts  ? ValueArray::Shape::kWords
                         : pairs ? ValueArray::Shape::kPairs
                                 : ValueArray::Shape::kWords,
                         count);
            const uint64_t wanted = pairs ? uint64_t{count} * 2 : count;
            if (shorts) {
                ConvertWords<uint16_t>(raw, fieldBytes, wanted, EndianOf(order), values);
                // SSHORT is widened with its sign, SHORT without.
                if (type == kTypeSShort)
                    for (uint32_t& word : values.StoredWords())
                        word = static_cast<uint32_t>(int32_t{static_cast<int16_t>(word)});
            } else {
                ConvertWords<uint32_t>(raw, fieldBytes, wanted, EndianOf(order), values);
            }
            return;
        }
        case kTypeDouble: {
            // Two words per value, the low half of its bits first, whatever
            // the file's order; the same rule for whole and cut values.
            values.Reset(ValueArray::Shape::kWords, count);
            constexpr size_t width = 8;
            const size_t n = static_cast<size_t>(
                std::min<uint64_t>({count, fieldBytes / width, (raw.size() + width - 1) / width}));
            const auto words = values.ResizeWords(2 * n);
            BoundedReader reader = TiffReader(raw, order);
            for (size_t i = 0; i < n; ++i) {
                std::array<uint8_t, width> value{};
                if (const auto bytes = reader.Read(std::min(width, reader.remaining())))
                    std::copy(bytes->begin(), bytes->end(), value.begin());
                const uint64_t bits = Decode<uint64_t>(value, reader.endian());
                words[2 * i] = static_cast<uint32_t>(bits);
                words[2 * i + 1] = static_cast<uint32_t>(bits >> 32);
            }
            return;
        }
        default:
            values.Reset(ValueArray::Shape::kBytes, 0);
            return;
    }
}

// Where the directory an offset leads to begins: base + offset, or, for an
// offset of 0, `position` (where the walk stands).
uint64_t DirectoryPosition(const WalkContext& walk, uint32_t offset, uint64_t position) {
    return offset != 0 ? walk.base + offset : position;
}

constexpr uint16_t kTagMakerNote = 0x927C;
constexpr uint16_t kTagSubIfds = 0x014A;

// The maker note of the Exif directory, the SubIFDs of IFD0, handed to
// their readers. IFD0's Make is in the store by then: IFD0's tags are
// ascending, and the Exif pointer (0x8769) comes after Make (0x010F).
void ReadPointedMetadata(WalkContext& walk, IfdKind kind, uint16_t tag, uint16_t type, uint32_t count,
                         std::span<const uint8_t, 4> field) {
    if (tag == kTagMakerNote && kind == kIfdExif) {
        const MakerNoteSite site{
            walk.file, walk.base, walk.order, Load32(walk.order, field), count, StoredMake(walk.store)};
        ReadMakerNote(site, walk.visitor);
    } else if (tag == kTagSubIfds && kind == kIfdTiff) {
        ReadSubImages(SubImageSite{walk.file, walk.base, walk.order, type, count, field}, walk.visitor);
    }
}

// What the visitor asked of one directory's entries.
struct DirectoryNeeds {
    bool values;   // their converted values
    bool entries;  // to see them at all
};

// One entry of a directory of `kind`, read and handed to the visitor, then
// kept in `directory`; a pointer entry's sub-directory is walked at once,
// when the entry is done with.
// `position` is where the next entry starts. 0, or the visitor's or the
// walk's failure, which ends the walk.
int32_t WalkEntry(WalkContext& walk, IfdKind kind, std::vector<Entry>& directory,
                  std::span<const uint8_t, kEntrySize> record, uint64_t position, DirectoryNeeds needs) {
    // 12 bytes: tag (2), type (2), count (4), value or offset (4). The fields
    // are cut with fixed extents, so their places and widths are checked when
    // the library is compiled.
    const auto tag = record.subspan<0, 2>();
    const auto type = record.subspan<2, 2>();
    const auto count = record.subspan<4, 4>();
    const auto field = record.subspan<8, 4>();

    // Made in its place in the directory (which has room for the entries
    // the file can hold), and taken off again when it is not kept.
    Entry& entry = directory.emplace_back();
    entry.byteOrder = static_cast<uint16_t>(walk.order);
    entry.rawTag = AsStored16(tag);
    entry.rawType = AsStored16(type);
    entry.rawCount = AsStored32(count);
    const uint16_t hostTag = Load16(walk.order, tag);
    const uint16_t hostType = Load16(walk.order, type);
    const uint32_t hostCount = Load32(walk.order, count);

    const int32_t valueSize = ReadValueBytes(walk.file, walk.base, hostCount, walk.order, hostType, field,
                                             walk.store.bytes, entry.rawValue);
    uint64_t held = sizeof(Entry) + entry.rawValue.size();
    if (needs.entries) {
        ValueArray* values = nullptr;
        if (valueSize > 0 && needs.values) {
            ConvertValues(walk.order, hostType, hostCount, entry.rawValue, valueSize, walk.values);
            values = &walk.values;
        }
        // The facts are put together only for the visitor, which takes them
        // by address: the entries it does not look at keep them in registers.
        const EntryFacts facts{kind, hostTag, hostType, hostCount, valueSize};
        if (const int32_t r = walk.visitor.OnEntry(facts, entry, values); r != 0) {
            directory.pop_back();
            return r;
        }
        // Only the visitor gives an entry texts.
        held += entry.value.size() + entry.name.size();
    }

    walk.bytesHeld += held;
    if (walk.bytesHeld > walk.budget) {
        directory.pop_back();
        return VKB_E_NO_MEMORY;
    }

    // The metadata the Exif directories only point to: a maker's note, and
    // a raw file's SubIFDs. Read from the file where they lie, whatever the
    // store kept of the entry's bytes.
    if ((hostTag == kTagMakerNote || hostTag == kTagSubIfds) && walk.visitor.WantsMetadata()) [[unlikely]]
        ReadPointedMetadata(walk, kind, hostTag, hostType, hostCount, field);

    // Pointer tags lead into sub-directories from every directory but the
    // thumbnail directory, whatever their type and count. One that leads back
    // to a directory walked already, or being walked, stays an entry and
    // leads nowhere: the file's entries are each listed once.
    if (kind != kIfdThumbnail && IsPointerTag(hostTag)) {
        const uint32_t offset = Load32(walk.order, field);
        if (walk.walked.Holds(DirectoryPosition(walk, offset, position))) return 0;
        const int32_t r = WalkDirectory(walk, static_cast<IfdKind>(hostTag), offset, position);
        if (r < 0) return r;
    }
    return 0;
}

}  // namespace

int32_t WalkDirectory(WalkContext& walk, IfdKind kind, uint32_t offset, uint64_t position) {
    position = DirectoryPosition(walk, offset, position);
    const uint64_t start = position;

    // 2 bytes: the number of entries. A directory cut off here has none.
    std::array<uint8_t, 2> countBytes;
    if (walk.file.ReadAt(position, countBytes) != countBytes.size()) return 0;
    position += 2;
    const uint16_t entryCount = Load16(walk.order, countBytes);
    if (entryCount == 0) return 0;

    if (walk.store.directories.size() >= EntryStore::kMaxDirectories) return VKB_E_NO_MEMORY;
    // The store has room for all its directories, so the sub-directories
    // walked from this one do not move it.
    std::vector<Entry>& directory = walk.store.AddDirectory();
    walk.store.directoryKinds[walk.store.directories.size() - 1] = kind;
    walk.walked.Add(start);
    {
        // Room for the entries the file can still hold, not for what it claims.
        const uint64_t left = walk.file.Size() > position ? walk.file.Size() - position : 0;
        directory.reserve(static_cast<size_t>(std::min<uint64_t>(entryCount, left / 12)));
    }
    walk.visitor.OnDirectoryStart(kind, entryCount);
    const DirectoryNeeds needs{walk.visitor.WantsValues(kind), walk.visitor.WantsEntries(kind)};

    // Entries are read a batch at a time: one read serves many entries.
    constexpr uint32_t kBatchEntries = 32;
    std::array<uint8_t, kEntrySize * kBatchEntries> batch;
    for (uint32_t i = 0; i < entryCount;) {
        const size_t wanted = kEntrySize * std::min(kBatchEntries, entryCount - i);
        // Entries in the file's head are read where they lie.
        const uint8_t* inHead = walk.file.HeadAt(position, wanted);
        const size_t got = inHead ? wanted : walk.file.ReadAt(position, std::span(batch).first(wanted));
        // Only whole entries are taken: a directory cut off inside an entry
        // ends with the last whole one. Each is cut from the bytes read with
        // a fixed extent, inside the whole entries' run.
        const auto records =
            std::span<const uint8_t>(inHead ? inHead : batch.data(), got).first(got - got % kEntrySize);
        // The entry's place in the file counts only for a pointer's walk:
        // it is worked out from the run's.
        for (size_t at = 0; at < records.size(); at += kEntrySize) {
            const auto record = records.subspan(at).first<kEntrySize>();
            const int32_t r = WalkEntry(walk, kind, directory, record, position + at + kEntrySize, needs);
            if (r != 0) return r;
        }
        i += static_cast<uint32_t>(records.size() / kEntrySize);
        position += records.size();
        if (got < wanted) break;
    }
    // Only a directory cut off before its first entry can be empty; it has
    // led nowhere, so its slot is the last one.
    if (directory.empty()) {
        walk.store.DropLastDirectory();
        walk.walked.DropLast();
    }

    if (kind != kIfdTiff) return 0;

    // 4 bytes: the offset of the next directory, the thumbnail directory.
    std::array<uint8_t, 4> nextBytes;
    if (walk.file.ReadAt(position, nextBytes) != nextBytes.size()) return 0;
    const uint32_t next = Load32(walk.order, nextBytes);
    if (next == 0) return 0;
    if (const int32_t r = WalkDirectory(walk, kIfdThumbnail, next, position + 4); r < 0) return r;
    const int32_t r = walk.visitor.OnThumbnailDirectoryEnd(walk.file, walk.base);
    return r < 0 ? r : 0;
}

}  // namespace vkb
