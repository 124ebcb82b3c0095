#pragma once

#include <memory>

#include "parsing/directory_walk.h"
#include "parsing/xmp_reader.h"
#include "platform/text_source.h"
#include "rendering/bounded_text.h"
#include "thumbnail/thumbnail_capture.h"

namespace vkb {

// What an Open does with each entry the walk reads: names it from the
// language module (while one is loaded), gives it its value text, and feeds
// the thumbnail directory's entries to the thumbnail capture, which stores
// the thumbnail into the staging store.
class OpenVisitor : public DirectoryVisitor {
public:
    // `options` are the Open command's (VKB_CAPTURE_THUMBNAIL, VKB_NO_UNITS).
    // `captureRecord` is the caller's record for the capture, made on first
    // use and kept for later opens (it is 64 KiB). `valueText` is the
    // renderer's working text, needed while a module is loaded (`texts`).
    // `readsMetadata`: the metadata beyond the Exif directories is read
    // (for the enumeration, when the options ask, or for the record).
    // `xmpParser`: the caller's XML parser, kept for its next opens.
    OpenVisitor(const TextSource* texts, uint32_t options, EntryStore& staging,
                std::unique_ptr<ThumbnailCapture>& captureRecord, ValueText* valueText,
                bool readsMetadata = false, XmpParser* xmpParser = nullptr)
        : texts_(texts),
          options_(options),
          staging_(staging),
          captureRecord_(captureRecord),
          valueText_(valueText),
          readsMetadata_(readsMetadata),
          xmp_(xmpParser) {}

    // Values are read by the renderers (while a module is loaded) and by the
    // thumbnail capture.
    bool WantsValues(IfdKind kind) const override {
        return texts_ != nullptr || (kind == kIfdThumbnail && capture_ != nullptr);
    }
    // Without a module only the thumbnail directory's entries are looked at.
    bool WantsEntries(IfdKind kind) const override { return texts_ != nullptr || kind == kIfdThumbnail; }
    void OnFileKind(FileKind kind) override { fileKind_ = kind; }
    void OnTiffHeader(ByteOrder order) override { order_ = order; }
    void OnDirectoryStart(IfdKind kind, uint16_t entryCount) override;
    int32_t OnEntry(const EntryFacts& facts, Entry& entry, ValueArray* values) override;
    int32_t OnThumbnailDirectoryEnd(SourceFile& file, uint64_t base) override;
    bool WantsMetadata() const override { return readsMetadata_; }
    // Each block to its format's reader (parsing/xmp_reader.h,
    // iptc_reader.h, icc_reader.h), which hands back its entries.
    void OnMetadataBlock(const MetadataBlock& block) override;
    void OnMetadataEntry(const MetadataEntry& entry) override;

    // What the metadata directories of one Open may hold: past either bound
    // further entries are dropped, so that a file of 100,000 tiny datasets
    // or a packet of a million properties costs a bounded store.
    static constexpr size_t kMaxMetadataEntries = 65535;               // per directory
    static constexpr uint64_t kMaxMetadataBytes = uint64_t{64} << 20;  // texts and raw bytes, in all

private:
    // Name and value text of one entry, from the module.
    void DescribeEntry(const EntryFacts& facts, Entry& entry, ValueArray* values);

    const TextSource* texts_;
    uint32_t options_;
    EntryStore& staging_;
    FileKind fileKind_ = FileKind::kUnknown;  // which numbering IFD0's small tags follow
    ByteOrder order_ = ByteOrder::kLittle;
    std::unique_ptr<ThumbnailCapture>& captureRecord_;
    // Set when the thumbnail directory starts, if the Open asked for it.
    ThumbnailCapture* capture_ = nullptr;
    ValueText* valueText_;        // the renderer's working text
    int32_t captureFailure_ = 0;  // -300 when the capture record could not be made
    bool readsMetadata_;
    uint64_t metadataBytes_ = 0;  // held by the metadata directories so far
    XmpReader xmp_;               // the Open's XMP: a main packet and its extension meet here
};

// The text string 65513: the value text of an entry whose value cannot be read.
inline constexpr uint16_t kNoValueTextId = 65513;

}  // namespace vkb
