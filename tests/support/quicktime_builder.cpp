/*
 * Builds movie boxes from the inside out: a function gathers its content first and then has IsoBox
 * or IsoFullBox put the header before it, since a box's size must be known when its header is
 * written. Numbers go in big-endian through PutBig. QtTrack nests the smaller builders into a
 * whole track, and QtFile strings finished boxes together. No state is shared; each result is a
 * new byte vector.
 */
#include "quicktime_builder.h"

namespace vkbtest {

namespace {

// `more` must not be `out` itself, as a vector can't insert a range of its own elements.
void Put(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace

Bytes Mvhd(uint8_t version, uint64_t created, uint64_t modified, uint32_t timeScale, uint64_t duration) {
    // Only version 1 widens the times and the duration; the time scale keeps 4 bytes in both.
    const int width = version == 1 ? 8 : 4;
    Bytes content;
    PutBig(content, created, width);
    PutBig(content, modified, width);
    PutBig(content, timeScale, 4);
    PutBig(content, duration, width);
    content.resize(content.size() + 80, 0);  // rate, volume, matrix, ..., next track id
    return IsoFullBox("mvhd", version, 0, content);
}

Bytes Tkhd(uint8_t version, uint32_t trackId, Matrix matrix, uint32_t width, uint32_t height) {
    const int wide = version == 1 ? 8 : 4;
    Bytes content;
    PutBig(content, 0, wide);
    PutBig(content, 0, wide);
    PutBig(content, trackId, 4);
    PutBig(content, 0, 4);
    PutBig(content, 0, wide);
    // Reserved bytes, layer, alternate group and volume, all zero.
    content.resize(content.size() + 16, 0);
    // Stored row by row. The third column is in 2.30 fixed point, not 16.16, so 0x40000000 is 1.0.
    const int32_t rows[9] = {matrix.a, matrix.b, 0, matrix.c, matrix.d, 0, 0, 0, 0x40000000};
    // Going through uint32_t keeps a negative number to 32 bits: -0x10000 is written as FFFF0000.
    for (const int32_t number : rows) PutBig(content, static_cast<uint32_t>(number), 4);
    PutBig(content, width, 4);
    PutBig(content, height, 4);
    // Flags 3 mark the track as enabled and used in the movie.
    return IsoFullBox("tkhd", version, 3, content);
}

Bytes Mdhd(uint8_t version, uint32_t timeScale, uint64_t duration, uint16_t language) {
    const int wide = version == 1 ? 8 : 4;
    Bytes content;
    PutBig(content, 0, wide);
    PutBig(content, 0, wide);
    PutBig(content, timeScale, 4);
    PutBig(content, duration, wide);
    PutBig(content, language, 2);
    PutBig(content, 0, 2);
    return IsoFullBox("mdhd", version, 0, content);
}

Bytes Hdlr(const std::string& handler) {
    Bytes content;
    PutBig(content, 0, 4);
    Put(content, Text(handler));
    // 12 reserved bytes and the NUL of an empty name.
    content.resize(content.size() + 13, 0);
    return IsoFullBox("hdlr", 0, 0, content);
}

Bytes Stsd(const std::string& codec) {
    Bytes content;
    PutBig(content, 1, 4);
    // 78 bytes is the length of a video sample entry's fixed fields; they stay zero whatever the
    // codec.
    Put(content, IsoBox(codec, Bytes(78, 0)));
    return IsoFullBox("stsd", 0, 0, content);
}

Bytes Stts(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    Bytes content;
    PutBig(content, entries.size(), 4);
    for (const auto& [count, delta] : entries) {
        PutBig(content, count, 4);
        PutBig(content, delta, 4);
    }
    return IsoFullBox("stts", 0, 0, content);
}

Bytes QtTrack(const TrackLayout& layout) {
    Bytes stbl = Stsd(layout.codec);
    // With the defaults, 60 samples of 20 units make 1200, which equals the duration: 2 seconds at
    // 600 units a second.
    Put(stbl, Stts(layout.stts));
    Bytes minf = IsoBox("stbl", stbl);
    // Version 0 has a 4-byte duration, so layout.duration must fit in 32 bits. The track header's
    // own duration stays 0.
    Bytes mdia = Mdhd(0, layout.timeScale, layout.duration, 0x55C4);
    Put(mdia, Hdlr(layout.handler));
    Put(mdia, IsoBox("minf", minf));
    Bytes trak = Tkhd(0, layout.trackId, layout.matrix, layout.width, layout.height);
    Put(trak, IsoBox("mdia", mdia));
    return IsoBox("trak", trak);
}

Bytes UserText(const std::string& code, const std::string& text) {
    Bytes content;
    // Counts the text alone, without these 4 leading bytes, and must fit in 16 bits.
    PutBig(content, text.size(), 2);
    PutBig(content, 0x55C4, 2);
    Put(content, Text(text));
    return IsoBox(code, content);
}

Bytes PhoneMetadata(const std::vector<std::string>& keys, const std::vector<MetadataItem>& items) {
    Bytes keyList;
    PutBig(keyList, keys.size(), 4);
    for (const std::string& key : keys) {
        // The size counts itself and "mdta" as well: a 20-byte key gives 28.
        PutBig(keyList, 8 + key.size(), 4);
        Put(keyList, Text("mdta"));
        Put(keyList, Text(key));
    }
    Bytes list;
    for (const MetadataItem& item : items) {
        Bytes data;
        PutBig(data, item.type, 4);
        PutBig(data, 0, 4);
        Put(data, item.value);
        Bytes index;
        PutBig(index, item.index, 4);
        // The index serves as the box type: 1 becomes the bytes 00 00 00 01. Building the string
        // from iterators keeps those zeros. The index isn't checked against `keys`.
        Put(list, IsoBox(std::string(index.begin(), index.end()), IsoBox("data", data)));
    }
    Bytes meta = Hdlr("mdta");
    Put(meta, IsoFullBox("keys", 0, 0, keyList));
    Put(meta, IsoBox("ilst", list));
    return IsoBox("meta", meta);
}

Bytes XmpUuid(const std::string& packet) {
    Bytes content = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                     0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
    Put(content, Text(packet));
    return IsoBox("uuid", content);
}

Bytes QtFile(const std::string& brand, const std::vector<Bytes>& boxes) {
    Bytes file;
    if (!brand.empty()) {
        Bytes ftyp = Text(brand);
        PutBig(ftyp, 0x200, 4);
        // The brand appears twice, as major brand and as the one compatible brand, with the minor
        // version between.
        Put(ftyp, Text(brand));
        file = IsoBox("ftyp", ftyp);
    }
    for (const Bytes& box : boxes) Put(file, box);
    return file;
}

Bytes LargeBox(const std::string& type, const Bytes& content) {
    Bytes box;
    PutBig(box, 1, 4);
    Put(box, Text(type));
    // The 16 header bytes count too: 4 for the size field, 4 for the type, 8 for this number.
    // Content of 100 bytes gives 116.
    PutBig(box, 16 + content.size(), 8);
    Put(box, content);
    return box;
}

}  // namespace vkbtest
