#include "interface/open_visitor.h"

#include <algorithm>
#include <limits>
#include <new>

#include "exif/tag_space.h"
#include "parsing/icc_reader.h"
#include "parsing/iptc_reader.h"
#include "rendering/render_value.h"
#include "thumbnail/thumbnail_finish.h"
#include "vkbcore.h"

namespace vkb {

void OpenVisitor::OnDirectoryStart(IfdKind kind, uint16_t entryCount) {
    if (kind != kIfdThumbnail || !(options_ & VKB_CAPTURE_THUMBNAIL)) return;
    if (!captureRecord_) captureRecord_.reset(new (std::nothrow) ThumbnailCapture);
    capture_ = captureRecord_.get();
    if (!capture_) {
        captureFailure_ = VKB_E_THUMBNAIL_MEMORY;
        return;
    }
    BeginThumbnailCapture(*capture_, true, order_, entryCount);
}

int32_t OpenVisitor::OnEntry(const EntryFacts& facts, Entry& entry, ValueArray* values) {
    // Naming and rendering come first (the render call point is in
    // DescribeEntry, where an entry with a value gets its text): the renderer
    // may change the values in place (zero denominators become 1), and the
    // thumbnail must see those changes. Without a module only the raw
    // fields are kept.
    if (texts_ != nullptr) DescribeEntry(facts, entry, values);

    // Thumbnail capture: after the render call point, on the same values.
    if (facts.kind != kIfdThumbnail) return 0;
    if (captureFailure_ != 0) return captureFailure_;
    if (!capture_ || !capture_->active) return 0;
    return CaptureThumbnailEntry(*capture_, facts.tag, facts.type, facts.count, values);
}

int32_t OpenVisitor::OnThumbnailDirectoryEnd(SourceFile& file, uint64_t base) {
    if (!capture_ || !ReadyToFinish(*capture_)) return 0;
    return FinishThumbnail(*capture_, file, ThumbnailStart(*capture_, base), staging_);
}

void OpenVisitor::DescribeEntry(const EntryFacts& facts, Entry& entry, ValueArray* values) {
    entry.kind = facts.kind;
    entry.tag = facts.tag;
    // The directory, and for an RW2's IFD0 the file, decides which tag a
    // number is: a GPS name belongs to the GPS directory alone, and the
    // Interoperability directory's tags have no names in the modules.
    const auto id = NameStringId(TagSpaceOf(fileKind_, facts.kind, facts.tag), facts.tag);
    const auto name = id ? texts_->Find(*id) : std::nullopt;
    // While the store holds the module, names view its strings: a module
    // never changes, and it lives as long as the entries.
    const bool viewTexts = staging_.texts.get() == texts_;
    if (name) {
        const std::string_view text = name->substr(0, kNameCapacity - 1);
        entry.name = viewTexts ? TextView(text.data(), static_cast<uint32_t>(text.size()))
                               : staging_.bytes.StoreText(text);
    } else {
        // "0x%04x" of the tag, without a printf per unnamed entry.
        constexpr char kDigits[] = "0123456789abcdef";
        const char hex[6] = {'0',
                             'x',
                             kDigits[facts.tag >> 12],
                             kDigits[(facts.tag >> 8) & 0xF],
                             kDigits[(facts.tag >> 4) & 0xF],
                             kDigits[facts.tag & 0xF]};
        entry.name = staging_.bytes.StoreText({hex, sizeof hex});
    }
    if (facts.valueSize == 0) {
        if (const auto text = texts_->Find(kNoValueTextId))
            entry.value = staging_.bytes.StoreText(text->substr(0, kValueCapacity - 1));
        return;
    }
    // The value text of every other entry is the value renderer's. It runs
    // before anything else reads `values`: its changes to them (zero
    // denominators made 1) are meant to be seen.
    const RenderFacts render{
        facts.kind,
        facts.tag,
        facts.type,
        static_cast<int32_t>(std::min<uint32_t>(facts.count, std::numeric_limits<int32_t>::max())),
        (options_ & VKB_NO_UNITS) != 0,
        order_};
    ValueText& text = *valueText_;
    RenderValue(render, values, *texts_, text);
    entry.value = staging_.bytes.StoreText(text.view());
}

void OpenVisitor::OnMetadataBlock(const MetadataBlock& block) {
    if (!readsMetadata_) return;
    switch (block.format) {
        case MetadataFormat::kXmp:
            // A sidecar's packet is read as the file's own would be.
            xmp_.ReadMain(block.bytes, *this);
            break;
        case MetadataFormat::kXmpExtension:
            xmp_.ReadExtension(block.bytes, block.guid, *this);
            break;
        case MetadataFormat::kIptc:
            ReadIptc(block.bytes, texts_, *this);
            break;
        case MetadataFormat::kIccProfile:
            ReadIccProfile(block.bytes, texts_, *this);
            break;
    }
}

void OpenVisitor::OnMetadataEntry(const MetadataEntry& metadata) {
    // A reader that gives no name leaves it to the module: by the string
    // its table names (a maker note's entries), or where the module names
    // that directory's numbers (a video's QuickTime entries); else the key.
    std::string_view given = metadata.name;
    if (metadata.nameId != 0 && texts_ != nullptr) {
        if (const auto text = texts_->Find(metadata.nameId)) given = *text;
    } else if (given.empty() && texts_ != nullptr) {
        const TagSpace space = TagSpaceOf(fileKind_, metadata.directory, metadata.tag);
        const auto id = space == TagSpace::kQuickTime ? NameStringId(space, metadata.tag) : std::nullopt;
        if (const auto text = id ? texts_->FindText(*id) : std::nullopt) given = *text;
    }
    const std::string_view name = (given.empty() ? metadata.key : given).substr(0, kNameCapacity - 1);
    const std::string_view key = metadata.key.substr(0, kNameCapacity - 1);
    const std::string_view value = metadata.value.substr(0, kValueCapacity - 1);
    const std::span<const uint8_t> raw = metadata.raw.first(std::min(metadata.raw.size(), kRawReadLimit));
    const uint64_t size = name.size() + key.size() + value.size() + raw.size();
    MetadataDirectory& directory = staging_.MetadataOf(metadata.directory);
    if (directory.entries.size() >= kMaxMetadataEntries || metadataBytes_ + size > kMaxMetadataBytes) return;
    metadataBytes_ += size;

    Entry& entry = directory.entries.emplace_back();
    entry.kind = metadata.directory;
    entry.tag = metadata.tag;
    // The raw listing's fields as a directory entry keeps them: in the byte
    // order of the value's numbers.
    const uint16_t mark = static_cast<uint16_t>(metadata.order);
    uint8_t stored[4];
    Store16(metadata.order, stored, metadata.tag);
    entry.rawTag = AsStored16(std::span<const uint8_t, 2>(stored, 2));
    Store16(metadata.order, stored, metadata.type);
    entry.rawType = AsStored16(std::span<const uint8_t, 2>(stored, 2));
    Store32(metadata.order, stored, metadata.count);
    entry.rawCount = AsStored32(std::span<const uint8_t, 4>(stored, 4));
    entry.byteOrder = mark;
    entry.name = staging_.bytes.StoreText(name);
    entry.value = staging_.bytes.StoreText(value);
    entry.rawValue = staging_.bytes.Store(raw);
    directory.keys.push_back(key == name ? entry.name : staging_.bytes.StoreText(key));
    directory.lists.push_back(metadata.list);
}

}  // namespace vkb
