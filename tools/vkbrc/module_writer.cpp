/*
 * Lays out a language module in one growing byte buffer: a header, an index with one entry per
 * string and form, the contents in index order, and a trailing checksum. The header and index are
 * reserved as zeros first and filled in place, while contents are appended, so offsets are simply
 * the buffer's size at that moment. The file size and checksum come last, once the length is
 * settled.
 */
#include <cstddef>

#include <string>

#include "compile_error.h"
#include "module_content.h"
#include "platform/crc32_bzip2.h"
#include "platform/module_format.h"

namespace vkbrc {

namespace mf = vkb::module_format;

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Lowest byte first, whatever the host's order: 0x01020304 becomes 04 03 02 01. The four bytes
// must already exist in `out`.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Append(std::vector<uint8_t>& out, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

}  // namespace

std::vector<uint8_t> WriteModule(const ModuleContent& content) {
    const size_t entries = content.strings.size() + content.forms.size();
    std::vector<uint8_t> out(mf::kHeaderSize + entries * mf::kIndexEntrySize, 0);
    std::copy(mf::kMagic.begin(), mf::kMagic.end(), out.begin());
    for (size_t i = 0; i < 4; ++i) {
        Put16(out, mf::kFileVersionAt + 2 * i, content.fileVersion[i]);
        Put16(out, mf::kProductVersionAt + 2 * i, content.productVersion[i]);
    }
    Put32(out, mf::kStringCountAt, static_cast<uint32_t>(content.strings.size()));
    Put32(out, mf::kFormCountAt, static_cast<uint32_t>(content.forms.size()));

    size_t slot = mf::kHeaderSize;
    // Must run just before the matching Append, because it records the current end of the buffer
    // as the content's offset. Bytes 2 and 3 of the entry stay zero.
    auto index = [&](uint16_t id, size_t length) {
        Put16(out, slot, id);
        Put32(out, slot + 4, static_cast<uint32_t>(out.size()));
        Put32(out, slot + 8, static_cast<uint32_t>(length));
        slot += mf::kIndexEntrySize;
    };
    for (const auto& [id, text] : content.strings) {
        index(id, text.size());
        Append(out, text.data(), text.size());
    }
    for (const auto& [id, block] : content.forms) {
        index(id, block.size());
        Append(out, block.data(), block.size());
    }

    if (out.size() + mf::kTrailerSize > mf::kMaxFileSize)
        throw CompileError("the module would exceed " + std::to_string(mf::kMaxFileSize) + " bytes");
    out.resize(out.size() + mf::kTrailerSize);
    // Stored before the checksum is taken, which covers everything ahead of the trailer, this
    // field included.
    Put32(out, mf::kFileSizeAt, static_cast<uint32_t>(out.size()));
    const size_t trailerAt = out.size() - mf::kTrailerSize;
    Put32(out, trailerAt, vkb::Crc32Bzip2(std::span(out).first(trailerAt)));
    return out;
}

}  // namespace vkbrc
