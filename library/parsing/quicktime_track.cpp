#include "parsing/quicktime_track.h"

#include <optional>

#include "parsing/quicktime_box_fields.h"
#include "parsing/quicktime_values.h"

namespace vkb {

namespace {

constexpr uint32_t kVideoHandler = FourCc("vide");
constexpr uint32_t kSoundHandler = FourCc("soun");

// What one track's boxes said, gathered so that the handler, which lies
// deepest, can lead the track's entries.
struct TrackFacts {
    std::optional<uint32_t> handler;
    std::optional<uint32_t> trackId;
    std::optional<double> width, height;
    std::optional<uint16_t> rotation;
    std::optional<uint32_t> mediaTimeScale;
    std::optional<double> mediaDuration;
    std::optional<std::string> language;
    std::optional<uint32_t> codec;
    std::optional<uint32_t> constantDelta;  // the one sample delta of 'stts'
};

// The track header ('tkhd'), a FullBox:
//   version 0                    version 1
//   4 bytes creation time        8 bytes
//   4 bytes modification time    8 bytes
//   4 bytes track id             4 bytes
//   4 bytes reserved             4 bytes
//   4 bytes duration             8 bytes
//   8 bytes reserved, 2 layer, 2 alternate group, 2 volume, 2 reserved;
//   the matrix, 9 numbers of 4 bytes: a b u / c d v / x y w, a to d and
//   x, y in 16.16, u, v, w in 2.30;
//   4 bytes width, 4 bytes height, both 16.16.
void ReadTrackHeader(SourceFile& file, const Box& tkhd, TrackFacts& facts) {
    const BoxFields<96> fields(file, tkhd);
    BoundedReader reader = fields.Reader();
    const auto head = reader.ReadU32();
    if (!head) return;
    const bool wide = (*head >> 24) == 1;
    if (!ReadVersioned(reader, wide) || !ReadVersioned(reader, wide)) return;
    facts.trackId = reader.ReadU32();
    if (!reader.Read(4) || !ReadVersioned(reader, wide) || !reader.Read(16)) return;
    std::array<int32_t, 9> matrix{};
    for (int32_t& number : matrix) {
        const auto value = reader.ReadU32();
        if (!value) return;
        number = static_cast<int32_t>(*value);
    }
    const auto width = reader.ReadU32(), height = reader.ReadU32();
    if (!width || !height) return;
    facts.rotation = MatrixRotation(matrix[0], matrix[1], matrix[3], matrix[4]);
    facts.width = *width / 65536.0;
    facts.height = *height / 65536.0;
}

// The media header ('mdhd'), a FullBox:
//   version 0: 4 bytes creation, 4 modification, 4 time scale, 4 duration;
//   version 1: 8, 8, 4, 8; then 2 bytes language, 2 bytes quality.
void ReadMediaHeader(SourceFile& file, const Box& mdhd, TrackFacts& facts) {
    const BoxFields<36> fields(file, mdhd);
    BoundedReader reader = fields.Reader();
    const auto head = reader.ReadU32();
    if (!head) return;
    const bool wide = (*head >> 24) == 1;
    if (!ReadVersioned(reader, wide) || !ReadVersioned(reader, wide)) return;
    const auto timeScale = reader.ReadU32();
    const auto duration = ReadVersioned(reader, wide);
    const auto language = reader.ReadU16();
    if (!timeScale || !duration) return;
    facts.mediaTimeScale = *timeScale;
    if (*timeScale != 0) facts.mediaDuration = static_cast<double>(*duration) / *timeScale;
    if (language) facts.language = PackedLanguage(*language);
}

// The handler ('hdlr'), a FullBox: 4 bytes component type ('mhlr' in a
// QuickTime movie, 0 in MP4), 4 bytes handler type ('vide', 'soun', ...).
std::optional<uint32_t> ReadHandler(SourceFile& file, const Box& hdlr) {
    const BoxFields<12> fields(file, hdlr);
    return fields.Reader().U32At(8);
}

// The sample table ('stbl'): the type of the first sample entry of 'stsd'
// (FullBox, 4 bytes entry count, then the entries as boxes), and the time
// to sample box 'stts' (FullBox, 4 bytes entry count, then 4 bytes sample
// count and 4 bytes sample delta per entry).
void ReadSampleTable(SourceFile& file, const Box& stbl, BoxBudget& budget, TrackFacts& facts) {
    BoxCursor children(file, stbl, 0, budget);
    while (const auto box = children.Next()) {
        if (box->type == FourCc("stsd") && !facts.codec) {
            BoxCursor sampleEntries(file, *box, 8, budget);
            if (const auto first = sampleEntries.Next()) facts.codec = first->type;
        } else if (box->type == FourCc("stts") && !facts.constantDelta) {
            const BoxFields<16> fields(file, *box);
            const BoundedReader reader = fields.Reader();
            const auto count = reader.U32At(4), delta = reader.U32At(12);
            if (count && delta && *count == 1 && *delta != 0) facts.constantDelta = *delta;
        }
    }
}

void ReadMedia(SourceFile& file, const Box& mdia, BoxBudget& budget, TrackFacts& facts) {
    BoxCursor children(file, mdia, 0, budget);
    while (const auto box = children.Next()) {
        if (box->type == FourCc("mdhd")) {
            ReadMediaHeader(file, *box, facts);
        } else if (box->type == FourCc("hdlr") && !facts.handler) {
            // The media's own handler; 'minf' holds the data handler's.
            facts.handler = ReadHandler(file, *box);
        } else if (box->type == FourCc("minf")) {
            BoxCursor information(file, *box, 0, budget);
            if (const auto stbl = information.Find(FourCc("stbl")))
                ReadSampleTable(file, *stbl, budget, facts);
        }
    }
}

QuickTimeTag CodecTag(uint32_t handler) {
    if (handler == kVideoHandler) return kQtCompressorId;
    if (handler == kSoundHandler) return kQtAudioFormat;
    return kQtMetaFormat;
}

}  // namespace

// The movie header ('mvhd'), a FullBox:
//   version 0: 4 bytes creation, 4 modification, 4 time scale, 4 duration;
//   version 1: 8, 8, 4, 8; then the rate, volume, matrix, ..., not read.
void ReadMovieHeader(SourceFile& file, const Box& mvhd, QuickTimeEntries& entries) {
    const BoxFields<32> fields(file, mvhd);
    BoundedReader reader = fields.Reader();
    const auto head = reader.ReadU32();
    if (!head) return;
    const bool wide = (*head >> 24) == 1;
    const auto created = ReadVersioned(reader, wide);
    const auto modified = ReadVersioned(reader, wide);
    const auto timeScale = reader.ReadU32();
    const auto duration = ReadVersioned(reader, wide);
    if (!created || !modified || !timeScale || !duration) return;
    if (const auto text = QuickTimeDate(*created)) entries.Text(kQtCreateDate, *text);
    if (const auto text = QuickTimeDate(*modified)) entries.Text(kQtModifyDate, *text);
    entries.Long(kQtTimeScale, *timeScale);
    if (*timeScale != 0) entries.Real(kQtDuration, static_cast<double>(*duration) / *timeScale);
}

void ReadTrack(SourceFile& file, const Box& trak, BoxBudget& budget, QuickTimeEntries& entries) {
    TrackFacts facts;
    BoxCursor children(file, trak, 0, budget);
    while (const auto box = children.Next()) {
        if (box->type == FourCc("tkhd")) ReadTrackHeader(file, *box, facts);
        if (box->type == FourCc("mdia")) ReadMedia(file, *box, budget, facts);
    }
    if (!facts.handler) return;  // no media handler: nothing says what the track is
    entries.Text(kQtHandlerType, FourCcText(*facts.handler));
    if (facts.trackId) entries.Long(kQtTrackId, *facts.trackId);
    // Sound and metadata tracks have no picture: their size is 0.
    if (facts.width && facts.height && (*facts.width != 0 || *facts.height != 0)) {
        entries.Real(kQtImageWidth, *facts.width);
        entries.Real(kQtImageHeight, *facts.height);
        if (facts.rotation) entries.Short(kQtRotation, *facts.rotation);
    }
    if (facts.mediaTimeScale) entries.Long(kQtMediaTimeScale, *facts.mediaTimeScale);
    if (facts.mediaDuration) entries.Real(kQtMediaDuration, *facts.mediaDuration);
    if (facts.language) entries.Text(kQtMediaLanguageCode, *facts.language);
    if (facts.codec) entries.Text(CodecTag(*facts.handler), FourCcText(*facts.codec));
    if (*facts.handler == kVideoHandler && facts.constantDelta && facts.mediaTimeScale &&
        *facts.mediaTimeScale != 0)
        entries.Real(kQtVideoFrameRate, static_cast<double>(*facts.mediaTimeScale) / *facts.constantDelta);
}

}  // namespace vkb
