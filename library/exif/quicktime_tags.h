#pragma once

// The entries of a video's QuickTime directory (kIfdQuickTime), by the
// number each carries as its tag and the English key the record gives it.
// The language modules name them at kQuickTimeNameIdBase plus the number
// (langres/*/quicktime_tags.str); a metadata key that no row names (a
// phone's own "com.apple.quicktime.*" keys beyond these) is an entry of
// number 0 whose key is the key's own text.

#include <cstdint>
#include <string_view>

namespace vkb {

enum QuickTimeTag : uint16_t {
    kQtOtherKey = 0,  // a metadata key without a row of its own
    // The movie header ('mvhd').
    kQtCreateDate = 1,
    kQtModifyDate = 2,
    kQtTimeScale = 3,
    kQtDuration = 4,
    // Each track, in the file's order; its handler comes first, so that
    // the entries that follow belong to it.
    kQtHandlerType = 16,
    kQtTrackId = 17,
    kQtImageWidth = 18,
    kQtImageHeight = 19,
    kQtRotation = 20,
    kQtMediaTimeScale = 21,
    kQtMediaDuration = 22,
    kQtMediaLanguageCode = 23,
    kQtCompressorId = 24,  // the sample entry of a video track
    kQtAudioFormat = 25,   // of a sound track
    kQtMetaFormat = 26,    // of any other track
    kQtVideoFrameRate = 27,
    // User data ('udta') and the item lists, and the metadata keys that
    // say the same.
    kQtGpsCoordinates = 48,  // an ISO 6709 string
    kQtMake = 49,
    kQtModel = 50,
    kQtSoftware = 51,
    kQtContentCreateDate = 52,  // '\xA9day'
    kQtCreationDate = 53,       // com.apple.quicktime.creationdate, with its offset
    kQtContentIdentifier = 54,  // the Live Photo pair's identifier
    kQtEncoder = 55,            // '\xA9too'
    kQtTitle = 56,
    kQtComment = 57,
};

// The modules keep the names at this id plus the number: a range above the
// RW2 names (0xF001 to 0xF0FD) and below the value texts (65240 and up),
// which no tag of the image directories uses.
inline constexpr uint16_t kQuickTimeNameIdBase = 0xF100;
inline constexpr uint16_t kQuickTimeNameIdEnd = 0xF200;

struct QuickTimeTagRow {
    QuickTimeTag tag;
    std::string_view key;
};

// The English keys; langres/enu/quicktime_tags.str holds the same names
// (entry_key.cpp checks that the two agree).
inline constexpr QuickTimeTagRow kQuickTimeTags[] = {
    {kQtCreateDate, "CreateDate"},
    {kQtModifyDate, "ModifyDate"},
    {kQtTimeScale, "TimeScale"},
    {kQtDuration, "Duration"},
    {kQtHandlerType, "HandlerType"},
    {kQtTrackId, "TrackID"},
    {kQtImageWidth, "ImageWidth"},
    {kQtImageHeight, "ImageHeight"},
    {kQtRotation, "Rotation"},
    {kQtMediaTimeScale, "MediaTimeScale"},
    {kQtMediaDuration, "MediaDuration"},
    {kQtMediaLanguageCode, "MediaLanguageCode"},
    {kQtCompressorId, "CompressorID"},
    {kQtAudioFormat, "AudioFormat"},
    {kQtMetaFormat, "MetaFormat"},
    {kQtVideoFrameRate, "VideoFrameRate"},
    {kQtGpsCoordinates, "GPSCoordinates"},
    {kQtMake, "Make"},
    {kQtModel, "Model"},
    {kQtSoftware, "Software"},
    {kQtContentCreateDate, "ContentCreateDate"},
    {kQtCreationDate, "CreationDate"},
    {kQtContentIdentifier, "ContentIdentifier"},
    {kQtEncoder, "Encoder"},
    {kQtTitle, "Title"},
    {kQtComment, "Comment"},
};

constexpr std::string_view QuickTimeKey(QuickTimeTag tag) {
    for (const QuickTimeTagRow& row : kQuickTimeTags)
        if (row.tag == tag) return row.key;
    return {};
}

}  // namespace vkb
