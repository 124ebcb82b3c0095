/*
 * Turns an ICC profile into metadata entries: the block is cut to the size its header declares,
 * the header fields are reported, then four text tags are looked up in the tag table. Everything
 * goes through one ProfileReport, which builds an entry and hands it to the visitor at once, so
 * entries arrive in the order of the calls. The byte helpers do not check bounds, so their callers
 * must first prove that the bytes are there. Damage to the header, the table or a tag's position
 * becomes a warning entry, and what was reported before it stays.
 */
#include "parsing/icc_reader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "exif/tag_space.h"
#include "exif/tiff_types.h"
#include "parsing/icc_fields.h"

namespace vkb {

namespace {

// The caller must have checked that four bytes lie at `at`. Each byte is widened before its shift,
// because a byte promoted to int and shifted by 24 could reach the sign bit. 00 00 02 0C gives
// 524.
uint32_t Big32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

uint16_t Big16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// A four-character signature as text; a signature of zeros is none.
std::string Signature(std::span<const uint8_t> bytes, size_t at) {
    std::string text;
    // Zeros are noticed on the raw bytes, because in the text they are dots like other unprintable
    // bytes.
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t byte = bytes[at + i];
        any = any || byte != 0;
        // One character per byte keeps the text at four: 'R' 'G' 'B' 00 gives "RGB.", which does
        // not equal "RGB ".
        text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
    return any ? text : std::string();
}

// Text of a tag without the NULs and blanks that pad it.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
    return text;
}

// One code point as one to four bytes: a lead byte with the top bits, then six bits in each byte
// after it. U+00E9 gives C3 A9. The caller must not pass surrogates; Utf16BeToUtf8 replaces them
// first.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16BE as UTF-8; a surrogate without its pair becomes U+FFFD.
std::string Utf16BeToUtf8(std::span<const uint8_t> bytes) {
    std::string text;
    // An odd last byte has no partner and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = Big16(bytes, i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char32_t low = Big16(bytes, i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                // The step below passes the high half, the loop's own step the low one.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A high half with no low half after it moves on by one unit only, so the unit behind it
        // is still read for itself.
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
        AppendUtf8(text, unit);
    }
    return text;
}

// Stops at the first NUL, so bytes behind a terminator never reach the text. A Latin-1 byte is its
// own code point, which is why it can go to AppendUtf8 as it is.
std::string Latin1ToUtf8(std::span<const uint8_t> bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        if (byte == 0) break;
        AppendUtf8(text, byte);
    }
    return text;
}

// The text of a 'desc', 'mluc' or 'text' tag; empty for any other type or
// one whose parts lie outside the tag.
//
//   'desc' (textDescriptionType, version 2 profiles):
//     0 'desc' | 4 reserved | 8 ASCII length, NUL included | 12 ASCII ...
//   'mluc' (multiLocalizedUnicodeType, version 4):
//     0 'mluc' | 4 reserved | 8 records | 12 record size (12) | 16 records:
//     language (2) | country (2) | length (4) | offset from the tag (4); UTF-16BE
//   'text' (textType): 0 'text' | 4 reserved | 8 ASCII to the tag's end
// One text of a tag: of an 'mluc' record, its language and country
// ("de-DE") and its UTF-16 bytes; else the whole tag.
struct TagText {
    // Empty for 'desc' and 'text', which give one text at most; it is used just for the texts
    // after the first.
    std::string place;
    std::string text;
    // A view into the profile's bytes, valid only as long as they are.
    std::span<const uint8_t> bytes;
};

// The texts of a 'desc', 'mluc' or 'text' tag, the one a single text is
// taken from first: of 'mluc' records the en-US one, else the first
// English, else the first. None for any other type, and no record whose
// text lies outside the tag.
std::vector<TagText> TagTexts(std::span<const uint8_t> tag) {
    if (tag.size() < 12) return {};
    const std::string type = Signature(tag, 0);
    if (type == "desc") {
        const uint32_t length = Big32(tag, 8);
        // The length is compared with what is left, not added to 12, so a huge value cannot wrap
        // around.
        if (length > tag.size() - 12) return {};
        return {{"", Trimmed(Latin1ToUtf8(tag.subspan(12, length))), tag}};
    }
    if (type == "text") return {{"", Trimmed(Latin1ToUtf8(tag.subspan(8))), tag}};
    if (type != "mluc" || tag.size() < 16) return {};
    const uint32_t records = Big32(tag, 8), recordSize = Big32(tag, 12);
    // Dividing avoids a product of two numbers from the file that could overflow, and recordSize
    // is at least 12 by then. A tag of 40 bytes has room for (40 - 16) / 12 = 2 records. Larger
    // records are accepted, and their size is the step from one to the next.
    if (recordSize < 12 || records == 0 || records > (tag.size() - 16) / recordSize) return {};
    std::vector<TagText> texts;
    size_t chosen = 0;
    int rank = 0;
    for (uint32_t i = 0; i < records; ++i) {
        const size_t at = 16 + size_t{i} * recordSize;
        const uint32_t length = Big32(tag, at + 4), offset = Big32(tag, at + 8);
        // A record that points outside the tag is left out, and the others are still read.
        if (offset > tag.size() || length > tag.size() - offset) continue;
        const bool english = tag[at] == 'e' && tag[at + 1] == 'n';
        const bool us = english && tag[at + 2] == 'U' && tag[at + 3] == 'S';
        const int score = us ? 3 : english ? 2 : 1;
        // Only a higher score replaces the choice, so the first of equals wins: fr-FR, en-GB,
        // en-US score 1, 2, 3 and the third is taken. The index is that in `texts`, taken before
        // the push, since skipped records have no place there.
        if (score > rank) {
            rank = score;
            chosen = texts.size();
        }
        std::string place;
        for (size_t c = 0; c < 4; ++c) {
            if (c == 2) place += '-';
            place += tag[at + c] >= 0x20 && tag[at + c] < 0x7F ? static_cast<char>(tag[at + c]) : '?';
        }
        texts.push_back(
            {place, Trimmed(Utf16BeToUtf8(tag.subspan(offset, length))), tag.subspan(offset, length)});
    }
    // Moves the chosen text to the front and keeps the order of the rest: fr, de, en with 2 chosen
    // becomes en, fr, de. If every record was skipped, `chosen` is still 0 and the empty vector is
    // left alone.
    if (chosen != 0)
        std::rotate(texts.begin(), texts.begin() + static_cast<ptrdiff_t>(chosen),
                    texts.begin() + static_cast<ptrdiff_t>(chosen) + 1);
    return texts;
}

std::string ClassText(const std::string& signature) {
    struct Row {
        std::string_view signature, text;
    };
    constexpr Row kClasses[] = {
        {"scnr", "Input Device Profile"},
        {"mntr", "Display Device Profile"},
        {"prtr", "Output Device Profile"},
        {"link", "DeviceLink Profile"},
        {"spac", "ColorSpace Conversion Profile"},
        {"abst", "Abstract Profile"},
        {"nmcl", "NamedColor Profile"},
    };
    for (const Row& row : kClasses)
        if (row.signature == signature) return std::string(row.text);
    // An unknown signature is shown as it stands; an empty one stays empty, so that Add drops the
    // field.
    return signature;
}

std::string PlatformText(const std::string& signature) {
    struct Row {
        std::string_view signature, text;
    };
    // The blank in "SGI " counts: a signature that is not empty has four characters, and a row of
    // three would never match.
    constexpr Row kPlatforms[] = {
        {"APPL", "Apple Computer Inc."},
        {"MSFT", "Microsoft Corporation"},
        {"SGI ", "Silicon Graphics Inc."},
        {"SUNW", "Sun Microsystems Inc."},
    };
    for (const Row& row : kPlatforms)
        if (row.signature == signature) return std::string(row.text);
    return signature;
}

std::string IntentText(uint32_t intent) {
    // The intent's number is the index, so the order of these texts must not change. A number past
    // 3 is shown in decimal.
    constexpr std::string_view kIntents[] = {"Perceptual", "Media-Relative Colorimetric", "Saturation",
                                             "ICC-Absolute Colorimetric"};
    return intent < std::size(kIntents) ? std::string(kIntents[intent]) : std::to_string(intent);
}

// The remainder holds the result to two digits whatever the field contains: 7 gives "07", 123
// gives "23".
std::string TwoDigits(uint32_t value) {
    std::string text = std::to_string(value % 100);
    return text.size() == 1 ? "0" + text : text;
}

// "YYYY:MM:DD HH:MM:SS", as Exif writes its dates.
std::string DateText(std::span<const uint8_t> bytes) {
    // The header's date starts at byte 24 as six 16-bit numbers; a year of 0 counts as no date.
    // The numbers 2024, 3, 5, 9, 30, 0 give "2024:03:05 09:30:00".
    const uint16_t year = Big16(bytes, 24);
    if (year == 0) return {};
    std::string text = std::to_string(year);
    for (size_t i = 1; i < 6; ++i) {
        text += i < 3 ? ':' : i == 3 ? ' ' : ':';
        text += TwoDigits(Big16(bytes, 24 + i * 2));
    }
    return text;
}

// Gives the entries their common shape, the ICC directory and big-endian order. It keeps a pointer
// and a reference, so both must outlive it; without texts the entries are still reported, just
// with no name looked up.
class ProfileReport {
public:
    ProfileReport(const TextSource* texts, DirectoryVisitor& visitor) : texts_(texts), visitor_(visitor) {}

    void Add(IccField field, const std::string& value, std::span<const uint8_t> raw,
             uint16_t type = kTypeUndefined) {
        // An empty value means the field is not set. Signatures of zeros, a missing date and an ID
        // of zeros all disappear here, so callers need no tests of their own.
        if (value.empty()) return;
        MetadataEntry entry;
        entry.directory = kIfdIccProfile;
        entry.order = ByteOrder::kBig;
        entry.type = type;
        // The count is in values of the type: four raw bytes are 1 LONG but 4 of UNDEFINED.
        entry.count =
            type == kTypeLong ? static_cast<uint32_t>(raw.size() / 4) : static_cast<uint32_t>(raw.size());
        entry.key = KeyOf(field);
        if (texts_ != nullptr)
            if (const auto name =
                    texts_->FindText(static_cast<uint16_t>(kIccNameIdBase + static_cast<int>(field))))
                entry.name = *name;
        entry.value = value;
        entry.raw = raw;
        visitor_.OnMetadataEntry(entry);
    }

    // Another language's text of a field, as KEY-PLACE, named NAME (PLACE).
    void AddAlternative(IccField field, const std::string& place, const std::string& value,
                        std::span<const uint8_t> raw) {
        if (value.empty()) return;
        // The place keeps this key apart from the main text's; two records of the same place would
        // still share a key.
        const std::string key = std::string(KeyOf(field)) + "-" + place;
        std::string name;
        if (texts_ != nullptr)
            if (const auto base =
                    texts_->FindText(static_cast<uint16_t>(kIccNameIdBase + static_cast<int>(field))))
                name = std::string(*base) + " (" + place + ")";
        MetadataEntry entry;
        entry.directory = kIfdIccProfile;
        entry.order = ByteOrder::kBig;
        entry.type = kTypeUndefined;
        entry.count = static_cast<uint32_t>(raw.size());
        entry.key = key;
        entry.name = name;
        entry.value = value;
        entry.raw = raw;
        visitor_.OnMetadataEntry(entry);
    }

    void Warn(const std::string& why) {
        // The raw bytes point into this local string, which lives until Add, and with it the
        // visitor's call, has returned.
        const std::string note = "ICC profile damaged: " + why;
        Add(IccField::kWarning, note, {reinterpret_cast<const uint8_t*>(note.data()), note.size()},
            kTypeAscii);
    }

private:
    const TextSource* texts_;
    DirectoryVisitor& visitor_;
};

std::string HexText(std::span<const uint8_t> bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Bytes that are all zero give an empty text, so a profile ID that was not computed leaves no
    // entry.
    bool any = false;
    for (const uint8_t byte : bytes) {
        any = any || byte != 0;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return any ? text : std::string();
}

// Reads at fixed offsets up to byte 99 without a check, so `p` must hold the whole header.
void ReadHeader(std::span<const uint8_t> p, ProfileReport& report) {
    report.Add(IccField::kProfileSize, std::to_string(Big32(p, 0)), p.subspan(0, 4), kTypeLong);
    report.Add(IccField::kProfileCmmType, Signature(p, 4), p.subspan(4, 4));
    // The major number is a full byte, the other two share the next one: 04 30 gives "4.3.0".
    report.Add(IccField::kProfileVersion,
               std::to_string(p[8]) + "." + std::to_string(p[9] >> 4) + "." + std::to_string(p[9] & 0xF),
               p.subspan(8, 4));
    report.Add(IccField::kProfileClass, ClassText(Signature(p, 12)), p.subspan(12, 4));
    report.Add(IccField::kColorSpaceData, Signature(p, 16), p.subspan(16, 4));
    report.Add(IccField::kProfileConnectionSpace, Signature(p, 20), p.subspan(20, 4));
    report.Add(IccField::kProfileDateTime, DateText(p), p.subspan(24, 12));
    report.Add(IccField::kProfileFileSignature, Signature(p, 36), p.subspan(36, 4));
    report.Add(IccField::kPrimaryPlatform, PlatformText(Signature(p, 40)), p.subspan(40, 4));
    report.Add(IccField::kDeviceManufacturer, Signature(p, 48), p.subspan(48, 4));
    report.Add(IccField::kDeviceModel, Signature(p, 52), p.subspan(52, 4));
    report.Add(IccField::kRenderingIntent, IntentText(Big32(p, 64)), p.subspan(64, 4), kTypeLong);
    report.Add(IccField::kProfileCreator, Signature(p, 80), p.subspan(80, 4));
    report.Add(IccField::kProfileId, HexText(p.subspan(84, 16)), p.subspan(84, 16));
}

struct TextTag {
    std::string_view signature;
    IccField field;
};
// The entries come in this order, whatever the order of the tag table.
constexpr TextTag kTextTags[] = {
    {"desc", IccField::kProfileDescription},
    {"cprt", IccField::kProfileCopyright},
    {"dmnd", IccField::kDeviceMfgDesc},
    {"dmdd", IccField::kDeviceModelDesc},
};

}  // namespace

void ReadIccProfile(std::span<const uint8_t> bytes, const TextSource* texts, DirectoryVisitor& visitor) {
    ProfileReport report(texts, visitor);
    if (bytes.size() < kIccHeaderSize) return report.Warn("shorter than its header");
    // The profile ends where its header says, unless the block is shorter.
    const uint32_t declared = Big32(bytes, 0);
    // A declared size below the header's or beyond the block is ignored and the whole block is
    // used. With 600 bytes and 560 declared, no tag may reach into the last 40.
    const std::span<const uint8_t> profile =
        declared >= kIccHeaderSize && declared <= bytes.size() ? bytes.first(declared) : bytes;
    ReadHeader(profile, report);
    if (profile.size() < kIccHeaderSize + 4) return report.Warn("no tag table");
    const uint32_t count = Big32(profile, kIccHeaderSize);
    report.Add(IccField::kTagCount, std::to_string(count), profile.subspan(kIccHeaderSize, 4), kTypeLong);
    // The count is reported before it is judged, so a damaged one still shows.
    if (count > kMaxIccTags) return report.Warn("a table of " + std::to_string(count) + " tags");
    // At least 132 bytes are known to be there, so the subtraction cannot wrap. Ten tags need 120
    // more, a profile of 252 bytes.
    if (uint64_t{count} * 12 > profile.size() - kIccHeaderSize - 4)
        return report.Warn("its tag table runs past the profile's end");
    // Kept until the end, so that the warning follows all the texts; only the first damaged tag is
    // named.
    std::string damage;
    for (const TextTag& wanted : kTextTags) {
        for (uint32_t i = 0; i < count; ++i) {
            const size_t row = kIccHeaderSize + 4 + size_t{i} * 12;
            if (Signature(profile, row) != wanted.signature) continue;
            const uint32_t offset = Big32(profile, row + 4), size = Big32(profile, row + 8);
            if (offset > profile.size() || size > profile.size() - offset) {
                if (damage.empty())
                    damage = "tag '" + std::string(wanted.signature) + "' runs past the profile's end";
                break;
            }
            const std::span<const uint8_t> tag = profile.subspan(offset, size);
            const std::vector<TagText> found = TagTexts(tag);
            // The first text under the field's key, the other languages'
            // after it as KEY-LANGUAGE-COUNTRY (ProfileDescription-de-DE).
            for (size_t t = 0; t < found.size(); ++t) {
                if (t == 0)
                    report.Add(wanted.field, found[t].text, tag);
                else
                    report.AddAlternative(wanted.field, found[t].place, found[t].text, found[t].bytes);
            }
            // The first row with the signature decides, even if its tag gave no text; later
            // duplicates are not looked at.
            break;
        }
    }
    if (!damage.empty()) report.Warn(damage);
}

}  // namespace vkb
