#include "parsing/maker_note_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "exif/entry.h"
#include "exif/maker_note_layout.h"
#include "parsing/maker_note_tags.h"
#include "parsing/plain_value_text.h"
#include "platform/bounded_reader.h"

namespace vkb {

namespace {

constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagOlympusEquipment = 0x2010;
constexpr uint16_t kTypeIfd = 13;  // TIFF's IFD type: a LONG that points to a directory
constexpr size_t kEntrySize = 12;

// The whole note in memory: every offset is checked against it, so a
// pointer that leads outside the note reads nothing.
struct NoteWalk {
    std::span<const uint8_t> note;
    MakerNoteLayout layout;
    uint32_t noteOffset;  // the note's offset from the file's TIFF header
    DirectoryVisitor& visitor;
    uint32_t entries = 0;
    uint64_t handed = 0;  // value bytes and texts
    // The directories walked, by their place in the note: one met again is
    // a loop, or a second way to the same entries, and is not walked.
    std::array<uint64_t, MakerNoteLimits::kMaxDepth + 1> walked{};
    uint32_t walkedCount = 0;
    std::string key;    // a tag's "0x1234" when its table has no name for it
    std::string value;  // the value text being made
};

// Where in the note a value offset leads: nothing for an offset outside it.
std::optional<uint64_t> NotePosition(const NoteWalk& walk, uint32_t offset) {
    uint64_t position = 0;
    if (walk.layout.base == NoteBase::kNote) {
        position = uint64_t{walk.layout.baseShift} + offset;
    } else {
        if (offset < walk.noteOffset) return std::nullopt;
        position = offset - walk.noteOffset;
    }
    if (position >= walk.note.size()) return std::nullopt;
    return position;
}

// The bytes of a value of `size` bytes whose 4-byte field is `field`: in
// the field, or where its offset leads inside the note (cut at the note's
// end and at the store's raw limit); empty when it leads outside.
std::span<const uint8_t> ValueBytes(const NoteWalk& walk, uint64_t size, std::span<const uint8_t, 4> field,
                                    std::optional<uint64_t>& position) {
    position.reset();
    if (size <= 4) return field.first(static_cast<size_t>(size));
    position = NotePosition(walk, Load32(walk.layout.order, field));
    if (!position) return {};
    const uint64_t available = walk.note.size() - *position;
    return walk.note.subspan(static_cast<size_t>(*position),
                             static_cast<size_t>(std::min<uint64_t>({size, available, kRawReadLimit})));
}

bool Walked(const NoteWalk& walk, uint64_t position) {
    return std::find(walk.walked.begin(), walk.walked.begin() + walk.walkedCount, position) !=
           walk.walked.begin() + walk.walkedCount;
}

void WalkNoteDirectory(NoteWalk& walk, IfdKind kind, uint64_t position, uint32_t depth);

// Where a sub-directory the entry points to lies: Olympus's Equipment is
// an IFD-typed (or LONG) offset on newer cameras, and on older ones an
// UNDEFINED block that holds the directory at its start.
std::optional<uint64_t> SubDirectory(const NoteWalk& walk, uint16_t type, uint32_t count,
                                     std::span<const uint8_t, 4> field, std::optional<uint64_t> valueAt) {
    if ((type == kTypeIfd || type == kTypeLong) && count == 1)
        return NotePosition(walk, Load32(walk.layout.order, field));
    if (type == kTypeUndefined && count > 4) return valueAt;
    return std::nullopt;
}

void HandEntry(NoteWalk& walk, IfdKind kind, const MakerTagTable& table,
               std::span<const uint8_t, kEntrySize> record, uint32_t depth) {
    // 12 bytes: tag (2), type (2), count (4), value or offset (4), in the note's order.
    const ByteOrder order = walk.layout.order;
    const uint16_t tag = Load16(order, record.subspan<0, 2>());
    const uint16_t type = Load16(order, record.subspan<2, 2>());
    const uint32_t count = Load32(order, record.subspan<4, 4>());
    const auto field = record.subspan<8, 4>();
    // The IFD type is a LONG's bytes.
    const uint32_t width = type == kTypeIfd ? 4 : TypeSize(type);
    std::optional<uint64_t> valueAt;
    const std::span<const uint8_t> raw =
        width == 0 ? std::span<const uint8_t>{} : ValueBytes(walk, uint64_t{count} * width, field, valueAt);

    MetadataEntry entry;
    entry.directory = kind;
    entry.tag = tag;
    entry.type = type;
    entry.count = count;
    entry.order = order;
    if (const MakerTag* row = FindMakerTag(table, tag)) {
        entry.key = row->key;
        entry.nameId = static_cast<uint16_t>(table.nameIdBase + row->id);
    } else {
        static constexpr char kDigits[] = "0123456789abcdef";
        walk.key = {'0',
                    'x',
                    kDigits[tag >> 12],
                    kDigits[(tag >> 8) & 15],
                    kDigits[(tag >> 4) & 15],
                    kDigits[tag & 15]};
        entry.key = walk.key;
    }
    PlainValueText(type == kTypeIfd ? uint16_t{kTypeLong} : type, count, order, raw, walk.value);
    entry.value = walk.value;
    entry.raw = raw;
    walk.handed += raw.size() + walk.value.size();
    if (walk.handed > MakerNoteLimits::kMaxHandedBytes) {
        // The rest of the note is not read: this entry and those after it.
        walk.entries = MakerNoteLimits::kMaxEntries;
        return;
    }
    walk.visitor.OnMetadataEntry(entry);
    ++walk.entries;

    if (walk.layout.family == MakerFamily::kOlympus && kind == kIfdMakerNote && tag == kTagOlympusEquipment &&
        depth < MakerNoteLimits::kMaxDepth)
        if (const auto at = SubDirectory(walk, type, count, field, valueAt))
            WalkNoteDirectory(walk, kIfdMakerNoteEquipment, *at, depth + 1);
}

void WalkNoteDirectory(NoteWalk& walk, IfdKind kind, uint64_t position, uint32_t depth) {
    if (Walked(walk, position) || walk.walkedCount >= walk.walked.size()) return;
    walk.walked[walk.walkedCount++] = position;
    const BoundedReader reader = TiffReader(walk.note, walk.layout.order);
    const std::optional<uint16_t> declared = reader.U16At(position);
    if (!declared) return;
    // Only whole entries inside the note count, and no more than the limits allow.
    const uint64_t room = (walk.note.size() - position - 2) / kEntrySize;
    const uint64_t n = std::min<uint64_t>({*declared, room, MakerNoteLimits::kMaxEntriesPerDirectory});
    const MakerTagTable table = MakerTagsOf(walk.layout.family, kind);
    for (uint64_t i = 0; i < n && walk.entries < MakerNoteLimits::kMaxEntries; ++i) {
        const auto record =
            walk.note.subspan(static_cast<size_t>(position + 2 + i * kEntrySize)).first<kEntrySize>();
        HandEntry(walk, kind, table, record, depth);
    }
}

}  // namespace

std::string_view StoredMake(const EntryStore& store) {
    if (store.directories.empty() || store.directoryKinds[0] != kIfdTiff) return {};
    for (const Entry& entry : store.directories[0]) {
        if (StoredToHost16(entry.rawTag, entry.byteOrder) != kTagMake) continue;
        std::string_view make(reinterpret_cast<const char*>(entry.rawValue.data()), entry.rawValue.size());
        return make.substr(0, make.find('\0'));
    }
    return {};
}

void ReadMakerNote(const MakerNoteSite& site, DirectoryVisitor& visitor) {
    // A note of four bytes or fewer would sit in the entry's field: no
    // maker keeps one.
    if (site.size <= 4) return;
    const uint64_t position = site.tiffBase + site.offset;
    if (position >= site.file.Size()) return;
    const uint64_t size =
        std::min<uint64_t>({site.size, site.file.Size() - position, MakerNoteLimits::kMaxNoteBytes});
    // Most notes lie in the file's head (a JPEG's Exif segment): read where
    // they lie. Others are copied.
    std::vector<uint8_t> copy;
    std::span<const uint8_t> note;
    if (const uint8_t* inHead = site.file.HeadAt(position, static_cast<size_t>(size))) {
        note = {inHead, static_cast<size_t>(size)};
    } else {
        copy.resize(static_cast<size_t>(size));
        copy.resize(site.file.ReadAt(position, copy));
        note = copy;
    }

    const auto layout = IdentifyMakerNote(site.make, note, site.fileOrder);
    if (!layout || layout->ifdStart >= note.size()) return;
    NoteWalk walk{note, *layout, site.offset, visitor};
    WalkNoteDirectory(walk, kIfdMakerNote, layout->ifdStart, 0);
}

}  // namespace vkb
