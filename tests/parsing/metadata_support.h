#pragma once

// What the metadata tests share: a visitor that keeps every block a
// container hands, and builders of the segments and chunks that hold them.

#include <string>
#include <vector>

#include "exif/entry_store.h"
#include "exif/value_array.h"
#include "parsing/directory_walk.h"
#include "parsing/open_source.h"
#include "platform/source_file.h"
#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {

// One block as the container handed it, copied.
struct SeenBlock {
    vkb::MetadataFormat format;
    vkb::MetadataOrigin origin;
    Bytes bytes;
    std::string guid;
};

class BlockRecorder : public vkb::DirectoryVisitor {
public:
    explicit BlockRecorder(bool wants = true) : wants_(wants) {}
    bool WantsMetadata() const override { return wants_; }
    void OnMetadataBlock(const vkb::MetadataBlock& block) override {
        blocks.push_back({block.format, block.origin, Bytes(block.bytes.begin(), block.bytes.end()),
                          std::string(block.guid)});
    }
    std::vector<SeenBlock> blocks;

private:
    bool wants_;
};

struct OpenedBlocks {
    int32_t result = 0;
    std::vector<SeenBlock> blocks;
};

// The blocks an Open of the file at `path` hands.
inline OpenedBlocks BlocksOfFile(const std::string& path, bool wants = true) {
    vkb::SourceFile file;
    vkb::ValueArray values;
    vkb::EntryStore store;
    BlockRecorder recorder(wants);
    const int32_t result = vkb::OpenSource(file, values, path, recorder, store);
    return {result, std::move(recorder.blocks)};
}

// The blocks an Open of `image` in memory hands.
inline OpenedBlocks BlocksOf(const Bytes& image, bool wants = true) {
    vkb::SourceFile file;
    vkb::ValueArray values;
    vkb::EntryStore store;
    BlockRecorder recorder(wants);
    const int32_t result = vkb::OpenMemorySource(file, values, image, recorder, store);
    return {result, std::move(recorder.blocks)};
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A JPEG file of the segments given, in order, between SOI and EOI.
inline Bytes JpegOf(const std::vector<Segment>& segments) {
    Bytes out = {0xFF, 0xD8};
    for (const Segment& segment : segments) {
        const Bytes bytes = SegmentBytes(segment);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// The segments that hold each kind of block.
inline Segment ExifSegment(const Bytes& tiff) {
    return {0xE1, Join({Text(std::string("Exif\0\0", 6)), tiff})};
}
inline Segment XmpSegment(const std::string& packet) {
    return {0xE1, Join({Text(std::string("http://ns.adobe.com/xap/1.0/\0", 29)), Text(packet)})};
}
inline Segment ExtensionSegment(const std::string& guid, uint32_t fullLength, uint32_t offset,
                                const Bytes& chunk) {
    Bytes payload = Text(std::string("http://ns.adobe.com/xmp/extension/\0", 35) + guid);
    PutBig(payload, fullLength, 4);
    PutBig(payload, offset, 4);
    return {0xE1, Join({payload, chunk})};
}
inline Segment PhotoshopSegment(const Bytes& resources) {
    return {0xED, Join({Text(std::string("Photoshop 3.0\0", 14)), resources})};
}
inline Segment IccSegment(uint8_t sequence, uint8_t count, const Bytes& chunk) {
    return {0xE2, Join({Text(std::string("ICC_PROFILE\0", 12)), Bytes{sequence, count}, chunk})};
}

// One Photoshop image resource: "8BIM", id, an empty name, size, data.
inline Bytes ImageResource(uint16_t id, const Bytes& data, const std::string& name = "") {
    Bytes out = Text("8BIM");
    PutBig(out, id, 2);
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    if ((name.size() + 1) % 2) out.push_back(0);
    PutBig(out, data.size(), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    return out;
}

// A small IIM stream: record 2, ObjectName.
inline Bytes IimStream(const std::string& name) {
    Bytes out = {0x1C, 0x02, 0x05};
    PutBig(out, name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

// Bytes that look like the start of an ICC profile, `size` in all, each
// position telling where it is, so that a misjoined profile differs.
inline Bytes FakeProfile(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return out;
}

}  // namespace vkbtest
