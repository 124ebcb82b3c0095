// The values a photographer reads off the sample photographs: exposure,
// aperture, focal length, ISO, flash, date and GPS position, as the cameras
// recorded them, and in number as an independent reader computes them from
// the same rationals.
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "vkbcore.h"

namespace {

// One unit for each byte, so the sample paths have to be ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Value texts of one file by (directory, tag), from the English module.
std::map<std::pair<uint32_t, uint16_t>, std::string> ValueTexts(const std::string& file) {
    // Runs once per process: the first call loads the module into the default context, and later
    // calls reuse both the module and the remembered result.
    static bool loaded = [] {
        const InitializeRequest request{u"vkb4enu.dll"};
        return vkbInitialize(&request) == 0;
    }();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return a map.
    EXPECT_TRUE(loaded);
    std::map<std::pair<uint32_t, uint16_t>, std::string> texts;
    const std::u16string path = Wide(std::string(VKB_SAMPLES_DIR) + "/" + file);
    const int32_t n = vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(path.c_str()));
    EnumerationRequest limits{512, 65536, 0};
    // Enumeration must report as many entries as Open did. Otherwise the map stays empty and the
    // callers' lookups find nothing.
    if (n <= 0 || vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != n) return texts;
    // Sized to the limits given above, 512 and 65536, and static to keep 64 KiB off the stack.
    // Each fetch overwrites them, so the text is copied into the map before the next one.
    static char name[512], value[65536];
    for (int32_t i = 0; i < n; ++i) {
        EntryRequest request{0, 0, 0, name, value};
        // Only a negative result is a failure. The last entry may carry a result of its own and
        // must still be stored.
        if (vkbBegin(VKB_CMD_NEXT_ENTRY, &request) < 0) break;
        // If a directory holds the same tag twice, the later entry replaces the earlier one.
        texts[{request.kind, request.tag}] = value;
    }
    return texts;
}

struct Recorded {
    const char* file;
    uint32_t kind;
    uint16_t tag;
    const char* text;
};

// What the cameras recorded, as one reads it off the camera's display.
const Recorded kRecorded[] = {
    {"Canon_40D.jpg", VKB_KIND_EXIF, 0x829A, "1/160 sec."},
    {"Canon_40D.jpg", VKB_KIND_EXIF, 0x829D, "F7.1"},
    {"Canon_40D.jpg", VKB_KIND_EXIF, 0x920A, "135.0 mm"},
    {"Canon_40D.jpg", VKB_KIND_EXIF, 0x8827, "100"},
    {"Canon_40D.jpg", VKB_KIND_EXIF, 0x9003, "2008:05:30 15:56:01"},
    {"Canon_40D.jpg", VKB_KIND_EXIF, 0x9204, "0.00"},
    {"Canon_40D.jpg", VKB_KIND_TIFF, 0x0110, "Canon EOS 40D"},
    {"Nikon_D70.jpg", VKB_KIND_TIFF, 0x010F, "NIKON CORPORATION"},
    {"Kodak_CX7530.jpg", VKB_KIND_EXIF, 0x829A, "1/250 sec."},
    {"Kodak_CX7530.jpg", VKB_KIND_EXIF, 0x829D, "F4.6"},
    {"Kodak_CX7530.jpg", VKB_KIND_EXIF, 0x920A, "16.8 mm"},
    {"Kodak_CX7530.jpg", VKB_KIND_GPS, 0x0001, "South latitude"},
    {"Kodak_CX7530.jpg", VKB_KIND_GPS, 0x0002, "0deg 22.278' 0\""},
    {"Kodak_CX7530.jpg", VKB_KIND_GPS, 0x0003, "East longitude"},
    {"Kodak_CX7530.jpg", VKB_KIND_GPS, 0x0004, "36deg 3.385' 0\""},
    {"Kodak_CX7530.jpg", VKB_KIND_GPS, 0x0000, "2.2.0.0 "},
};

TEST(SampleValuesTest, AsTheCamerasRecordedThem) {
    std::string file;
    std::map<std::pair<uint32_t, uint16_t>, std::string> texts;
    for (const Recorded& r : kRecorded) {
        // file starts empty, so the first row loads its sample. The rows are grouped by file, so
        // each sample is read once; a row out of its group would only cost another read.
        if (file != r.file) texts = ValueTexts(file = r.file);
        SCOPED_TRACE(std::string(r.file) + " tag " + std::to_string(r.tag));
        const auto it = texts.find({r.kind, r.tag});
        // Stops here when the entry is absent, because the next line reads through the iterator.
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->second, r.text);
    }
}

TEST(SampleValuesTest, FlashOfTheCanonNamesWhatHappened) {
    const auto texts = ValueTexts("Canon_40D.jpg");
    // Flash 9: fired, compulsory firing.
    const std::string flash = texts.at({VKB_KIND_EXIF, 0x9209});
    EXPECT_NE(flash.find("Compulsory flash firing"), std::string::npos) << flash;
    // Not covered by the check before it, as "firing" does not contain "fired".
    EXPECT_NE(flash.find("fired"), std::string::npos) << flash;
    // The text is made of several parts; neither a blank nor a comma may be left hanging after the
    // last.
    EXPECT_NE(flash.back(), ' ');
    EXPECT_NE(flash.back(), ',');
}

// The independent reader's value of a rational entry, as a number.
double PeerRational(ExifData* data, ExifIfd ifd, ExifTag tag, int index = 0) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    // NAN makes EXPECT_NEAR fail, since no comparison with it holds. A value that only our side
    // has is therefore reported instead of passing.
    if (entry == nullptr) return NAN;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    if (entry->format == EXIF_FORMAT_SRATIONAL) {
        // A rational is two 32-bit numbers, 8 bytes, so index 2, the seconds of a GPS position,
        // starts at byte 16.
        const ExifSRational r = exif_get_srational(entry->data + 8 * index, order);
        // The numerator is made a double first; in whole numbers 1/160 would be 0. A zero
        // denominator gives NAN.
        return r.denominator ? double(r.numerator) / r.denominator : NAN;
    }
    const ExifRational r = exif_get_rational(entry->data + 8 * index, order);
    return r.denominator ? double(r.numerator) / r.denominator : NAN;
}

// Every entry of these tags in every JPEG sample agrees in number with the
// peer's rationals, to the precision the text shows.
TEST(SampleValuesTest, NumbersAgreeWithAnIndependentReader) {
    const char* files[] = {"Canon_40D.jpg",
                           "Canon_40D_photoshop_import.jpg",
                           "Fujifilm_FinePix_E500.jpg",
                           "Kodak_CX7530.jpg",
                           "Nikon_D70.jpg",
                           "Olympus_C8080WZ.jpg",
                           "Ricoh_Caplio_RR330.jpg",
                           "long_description.jpg"};
    // Counts the values compared over all the files, for the check at the end.
    int compared = 0;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const auto texts = ValueTexts(file);
        ExifData* data = exif_data_new_from_file((std::string(VKB_SAMPLES_DIR) + "/" + file).c_str());
        ASSERT_NE(data, nullptr);
        // Returns a pointer into texts, or null when the file has no such entry; the comparison is
        // then skipped.
        auto text = [&](uint32_t kind, uint16_t tag) -> const std::string* {
            const auto it = texts.find({kind, tag});
            return it == texts.end() ? nullptr : &it->second;
        };
        // FNumber "F7.1": one decimal below 10, none above.
        if (const std::string* t = text(VKB_KIND_EXIF, 0x829D)) {
            const double v = PeerRational(data, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER);
            // The + 1 skips the 'F', so "F7.1" is read as 7.1. The tolerance is half of the last
            // digit shown, 0.05 or 0.5, with a little added for rounding in floating point.
            EXPECT_NEAR(std::atof(t->c_str() + 1), v, v < 10 ? 0.051 : 0.51) << *t;
            ++compared;
        }
        // FocalLength "135.0 mm".
        if (const std::string* t = text(VKB_KIND_EXIF, 0x920A)) {
            // atof stops at the blank before the unit, so "135.0 mm" is read as 135.
            EXPECT_NEAR(std::atof(t->c_str()), PeerRational(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH),
                        0.051)
                << *t;
            ++compared;
        }
        // ExposureBiasValue "-0.33".
        if (const std::string* t = text(VKB_KIND_EXIF, 0x9204)) {
            // Two decimals are shown, so half of the last digit is 0.005: "-0.33" passes for -1/3,
            // which is 0.0033 away.
            EXPECT_NEAR(std::atof(t->c_str()),
                        PeerRational(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE), 0.0051)
                << *t;
            ++compared;
        }
        // ExposureTime "1/160 sec." or "2 sec.".
        if (const std::string* t = text(VKB_KIND_EXIF, 0x829A)) {
            const double v = PeerRational(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME);
            // For a fraction the number after "1/" is compared with the reciprocal: "1/160 sec."
            // gives 160, and 1 / 0.00625 is 160. The casts drop decimals instead of rounding, so
            // 0.3 seconds, with a reciprocal of 3.33, would have to read "1/3".
            if (t->rfind("1/", 0) == 0)
                EXPECT_EQ(std::atoi(t->c_str() + 2), static_cast<int>(1 / v)) << *t;
            else
                EXPECT_EQ(std::atoi(t->c_str()), static_cast<int>(v)) << *t;
            ++compared;
        }
        // GPS latitude and longitude: degrees, minutes and seconds.
        for (const auto& [tag, peerTag] : {std::pair{uint16_t{0x0002}, EXIF_TAG_GPS_LATITUDE},
                                           std::pair{uint16_t{0x0004}, EXIF_TAG_GPS_LONGITUDE}}) {
            const std::string* t = text(VKB_KIND_GPS, tag);
            if (t == nullptr) continue;
            double degrees = 0, minutes = 0, seconds = 0;
            // All three numbers must be read: "0deg 22.278' 0"" gives 0, 22.278 and 0. The closing
            // quote is not part of the count that sscanf returns.
            ASSERT_EQ(std::sscanf(t->c_str(), "%lfdeg %lf' %lf\"", &degrees, &minutes, &seconds), 3) << *t;
            // The GPS tags are plain numbers in libexif, hence the cast. Degrees, minutes and
            // seconds are compared one by one with rationals 0, 1 and 2, within half of the third
            // decimal.
            EXPECT_NEAR(degrees, PeerRational(data, EXIF_IFD_GPS, static_cast<ExifTag>(peerTag), 0), 0.0005);
            EXPECT_NEAR(minutes, PeerRational(data, EXIF_IFD_GPS, static_cast<ExifTag>(peerTag), 1), 0.0005);
            EXPECT_NEAR(seconds, PeerRational(data, EXIF_IFD_GPS, static_cast<ExifTag>(peerTag), 2), 0.0005);
            ++compared;
        }
        // Releases the reader's data once this file's comparisons are done; the next file loads
        // its own.
        exif_data_unref(data);
    }
    // Absent entries are skipped without a word, so this floor keeps the test from passing when
    // hardly anything was compared.
    EXPECT_GE(compared, 20);
}

}  // namespace
