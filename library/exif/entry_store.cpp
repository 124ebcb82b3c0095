#include "exif/entry_store.h"

namespace vkb {

int32_t EntryStore::ExifEntryCount() const {
    size_t n = 0;
    for (const auto& d : directories) n += d.size();
    return static_cast<int32_t>(n);
}

int32_t EntryStore::EntryCount() const {
    size_t n = static_cast<size_t>(ExifEntryCount());
    if (metadataEnumerated)
        for (const auto& d : metadata) n += d.entries.size();
    return static_cast<int32_t>(n);
}

MetadataDirectory& EntryStore::MetadataOf(IfdKind kind) {
    for (auto& directory : metadata)
        if (directory.kind == kind) return directory;
    MetadataDirectory& directory = metadata.emplace_back();
    directory.kind = kind;
    return directory;
}

void EntryStore::FreeEntries() {
    directories.clear();
    metadata.clear();
    metadataEnumerated = false;
    bytes.Clear();
    texts.reset();
}

void EntryStore::FreeThumbnail() {
    thumbnailKind = 0;
    thumbnailBytes.clear();
    thumbnailBytes.shrink_to_fit();
}

void EntryStore::Clear() {
    FreeEntries();
    FreeThumbnail();
    spare_.clear();
}

std::vector<Entry>& EntryStore::AddDirectory() {
    // Room for all of them from the first on: adding one never moves the others.
    if (directories.capacity() < kMaxDirectories) directories.reserve(kMaxDirectories);
    if (spare_.empty()) return directories.emplace_back();
    directories.push_back(std::move(spare_.back()));
    spare_.pop_back();
    return directories.back();
}

void EntryStore::DropLastDirectory() {
    // Needs at least one directory, since back() on an empty vector is undefined.
    spare_.push_back(std::move(directories.back()));
    spare_.back().clear();
    directories.pop_back();
}

void EntryStore::Recycle() {
    size_t room = 0;
    for (const auto& directory : spare_) room += directory.capacity();
    for (auto& directory : directories) {
        if (room + directory.capacity() > kSpareEntries) continue;
        room += directory.capacity();
        directory.clear();
        spare_.push_back(std::move(directory));
    }
    directories.clear();
    // Few files have metadata directories, and those few of them: their
    // room is not worth keeping.
    metadata.clear();
    metadataEnumerated = false;
    bytes.Recycle();
    texts.reset();
    DropThumbnail();
}

void EntryStore::DropThumbnail() {
    // A small thumbnail's room is kept: most thumbnails of a batch are of a
    // size, and a block of a few KiB is past the allocator's fast sizes, so
    // that taking and giving it back for every file costs more than the copy
    // into it.
    thumbnailKind = 0;
    if (thumbnailBytes.capacity() > kSpareThumbnailBytes) {
        FreeThumbnail();
    } else {
        thumbnailBytes.clear();
    }
}

}  // namespace vkb
