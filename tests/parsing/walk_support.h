#pragma once

#include <string>
#include <vector>

#include "exif/entry_store.h"
#include "exif/value_array.h"
#include "parsing/directory_walk.h"
#include "parsing/jpeg_source.h"
#include "parsing/open_source.h"
#include "parsing/tiff_source.h"
#include "platform/source_file.h"
#include "tiff_builder.h"

namespace vkbtest {

// Opens an image with a visitor that records the host-order facts of every
// entry the walk reads, as the later stages see them.
struct RecordingVisitor : vkb::DirectoryVisitor {
    struct Seen {
        vkb::EntryFacts facts;
        std::vector<uint32_t> words;  // converted values (words or pairs)
        std::vector<uint8_t> bytes;   // converted bytes, with the NUL
        uint32_t valueCount = 0;
        bool hasValues = false;
    };
    std::vector<Seen> seen;
    std::vector<std::pair<vkb::IfdKind, uint16_t>> directories;

    void OnDirectoryStart(vkb::IfdKind kind, uint16_t count) override {
        directories.emplace_back(kind, count);
    }
    int32_t OnEntry(const vkb::EntryFacts& facts, vkb::Entry&, vkb::ValueArray* values) override {
        Seen s{facts, {}, {}, 0, values != nullptr};
        if (values) {
            s.valueCount = values->count();
            auto w = values->StoredWords();
            s.words.assign(w.begin(), w.end());
            auto b = values->StoredBytes();
            s.bytes.assign(b.begin(), b.end());
        }
        seen.push_back(std::move(s));
        return 0;
    }
};

// OpenSource with a source file and a value array of its own.
inline int32_t OpenPath(const std::string& path, vkb::DirectoryVisitor& visitor, vkb::EntryStore& store) {
    vkb::SourceFile file;
    vkb::ValueArray values;
    return vkb::OpenSource(file, values, path, visitor, store);
}

struct Opened {
    int32_t result;
    vkb::EntryStore store;
    RecordingVisitor visitor;
};

inline Opened OpenImage(const Bytes& image, const std::string& name = "image.bin") {
    Opened opened;
    const std::string path = WriteTempFile(name, image);
    opened.result = OpenPath(path, opened.visitor, opened.store);
    return opened;
}

// Directory kinds of a store, in slot order.
inline std::vector<uint32_t> Kinds(const Opened& opened) {
    std::vector<uint32_t> kinds;
    for (const auto& d : opened.visitor.directories) kinds.push_back(d.first);
    return kinds;
}

}  // namespace vkbtest
