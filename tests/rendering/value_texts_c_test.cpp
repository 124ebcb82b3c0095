// Value texts as a caller of the C interface reads them: a built JPEG
// opened in a context with one of the two modules, each entry's value text
// from NextEntry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

// Runs built files through the context calls and compares the texts that come back, as UTF-8. Each
// test writes a file, lists its entries with ValueTexts and picks single ones by kind and tag with
// ValueOf. ValueTexts uses a fresh context per call and keeps a fixed order: create, initialize
// with the module, open, begin the enumeration, then ask for one entry after another. The deleter
// lets a unique_ptr destroy the context on every way out.
struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};
using Context = std::unique_ptr<VkbContext, ContextDeleter>;

// Holds its own copy of the text, since the buffer it is read from is used again for the next
// entry.
struct Listed {
    uint32_t kind;
    uint16_t tag;
    std::string value;
};

// Every entry of the file at `path`, opened with `options`, as the module
// renders it.
std::vector<Listed> ValueTexts(const std::string& path, const char16_t* module, uint32_t options = 0) {
    Context context(vkbContextCreate());
    const InitializeRequest load{module};
    EXPECT_EQ(vkbContextInitialize(context.get(), &load), 0);
    // Widens char by char, which is right only for ASCII paths.
    std::u16string wide(path.begin(), path.end());
    // The options are bits joined to the command number, not a separate argument.
    EXPECT_GT(vkbContextBegin(context.get(), VKB_CMD_OPEN | options, wide.data()), 0);
    // The name and value buffers below have the same sizes, 512 and 65536; keep them in step.
    EnumerationRequest limits{512, 65536, 65536};
    const int32_t count = vkbContextBegin(context.get(), VKB_CMD_BEGIN_ENUMERATION, &limits);
    EXPECT_GT(count, 0);
    std::vector<Listed> listed;
    std::vector<char> name(512), value(65536);
    // Points into the two vectors, so they must not be resized while the loop runs.
    EntryRequest request{0, 0, 0, name.data(), value.data()};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = vkbContextBegin(context.get(), VKB_CMD_NEXT_ENTRY, &request);
        EXPECT_GE(r, 0);
        // EXPECT only records the failure, and ASSERT can't be used in a function that returns a
        // value. Without the break, the fields left from the previous entry would be listed again.
        if (r < 0) break;
        listed.push_back({request.kind, request.tag, value.data()});
    }
    return listed;
}

// The first match wins. When there is none, the test is marked as failed and an empty text is
// returned, so the caller's comparison still runs.
std::string ValueOf(const std::vector<Listed>& listed, uint32_t kind, uint16_t tag) {
    for (const Listed& entry : listed)
        if (entry.kind == kind && entry.tag == tag) return entry.value;
    ADD_FAILURE() << "no entry " << std::hex << tag;
    return {};
}

// A JPEG whose Exif directory holds what `fill` adds.
std::string ExifJpeg(const std::string& name, void (*fill)(Ifd&), Order order = Order::kLittle) {
    TiffBuilder tiff(order);
    Ifd& exif = tiff.NewIfd();
    // The link can be added while the directory is still empty, because offsets are worked out
    // only in Build.
    tiff.Ifd0().Ascii(0x010F, "Maker").Pointer(0x8769, exif);
    fill(exif);
    return WriteTempFile(name, WrapInJpeg(tiff.Build()));
}

// How one table row opens its file: the module to load and the option bits to add to the open
// command.
struct ModuleCase {
    const char16_t* module;
    uint32_t options;
};

TEST(ValueTextsThroughTheInterface, ExposureTimes) {
    const std::string path = ExifJpeg("exposure_times.jpg", [](Ifd& exif) {
        // 2/782 is reduced to 1/391. The shutter speed is an APEX value, so 1/2 means 2 to the
        // power of -0.5, about 0.707 seconds, shown as 0.7.
        exif.Rational(0x829A, {{2, 782}}).SRational(0x9201, {{1, 2}});
    });
    // The unit is the same in both languages.
    const struct {
        ModuleCase with;
        const char* exposure;
        const char* shutter;
    } cases[] = {
        {{u"vkb4enu.dll", 0}, "1/391 sec.", "0.7 sec."},
        {{u"vkb4jpn.dll", 0}, "1/391 sec.", "0.7 sec."},
        {{u"vkb4enu.dll", VKB_NO_UNITS}, "1/391", "0.7"},
    };
    for (const auto& c : cases) {
        const auto listed = ValueTexts(path, c.with.module, c.with.options);
        EXPECT_EQ(ValueOf(listed, VKB_KIND_EXIF, 0x829A), c.exposure);
        EXPECT_EQ(ValueOf(listed, VKB_KIND_EXIF, 0x9201), c.shutter);
    }
    const std::string tenths = ExifJpeg("exposure_tenths.jpg", [](Ifd& exif) {
        // 6/10 has no whole-number form 1/n, so a decimal is expected here instead of a fraction.
        exif.Rational(0x829A, {{6, 10}});
    });
    EXPECT_EQ(ValueOf(ValueTexts(tenths, u"vkb4enu.dll"), VKB_KIND_EXIF, 0x829A), "0.6 sec.");
    EXPECT_EQ(ValueOf(ValueTexts(tenths, u"vkb4enu.dll", VKB_NO_UNITS), VKB_KIND_EXIF, 0x829A), "0.6");
}

// UTF-16LE, whatever the file's order.
Bytes Utf16Le(std::u16string_view text) {
    Bytes bytes;
    for (const char16_t unit : text) {
        // Low byte first: U+00E9 becomes E9 00.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    // A zero unit ends the text.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

TEST(ValueTextsThroughTheInterface, WindowsTextsInEitherByteOrder) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        // BYTE values have no byte order of their own, so the same bytes go into both files and
        // must read the same, even in the big-endian one.
        tiff.Ifd0()
            .Byte(0x9C9B, Utf16Le(u"Sunset at the lake"))
            .Byte(0x9C9C, Utf16Le(u"caf\u00e9 \u2615"))
            .Byte(0x9C9F, Utf16Le(u"\u5915\u713c\u3051"));
        const std::string path = WriteTempFile("windows_texts.jpg", WrapInJpeg(tiff.Build()));
        for (const char16_t* module : {u"vkb4enu.dll", u"vkb4jpn.dll"}) {
            const auto listed = ValueTexts(path, module);
            // The kind is TIFF, not EXIF, because these tags sit in IFD0.
            EXPECT_EQ(ValueOf(listed, VKB_KIND_TIFF, 0x9C9B), "Sunset at the lake");
            EXPECT_EQ(ValueOf(listed, VKB_KIND_TIFF, 0x9C9C), "caf\xc3\xa9 \xe2\x98\x95");
            EXPECT_EQ(ValueOf(listed, VKB_KIND_TIFF, 0x9C9F), "\xe5\xa4\x95\xe7\x84\xbc\xe3\x81\x91");
        }
    }
}

TEST(ValueTextsThroughTheInterface, SubjectDistanceInfinity) {
    const std::string path = ExifJpeg("subject_distance.jpg", [](Ifd& exif) {
        exif.Rational(0x9206, {{0xFFFFFFFFu, 1}});
    });
    // The word is not a unit, so VKB_NO_UNITS must leave it in place; only the module's language
    // changes it.
    const struct {
        ModuleCase with;
        const char* text;
    } cases[] = {
        {{u"vkb4enu.dll", 0}, "Infinity"},
        {{u"vkb4enu.dll", VKB_NO_UNITS}, "Infinity"},
        {{u"vkb4jpn.dll", 0}, "\xe7\x84\xa1\xe9\x99\x90\xe9\x81\xa0"},
        {{u"vkb4jpn.dll", VKB_NO_UNITS}, "\xe7\x84\xa1\xe9\x99\x90\xe9\x81\xa0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueOf(ValueTexts(path, c.with.module, c.with.options), VKB_KIND_EXIF, 0x9206), c.text);

    // Over 0 it is a number, as before.
    const std::string overZero = ExifJpeg("subject_distance_0.jpg", [](Ifd& exif) {
        exif.Rational(0x9206, {{0xFFFFFFFFu, 0}});
    });
    // The numerator 0xFFFFFFFF itself, 4294967295 in decimal, is shown with the unit.
    EXPECT_EQ(ValueOf(ValueTexts(overZero, u"vkb4enu.dll"), VKB_KIND_EXIF, 0x9206), "4294967295.0 m");
}

}  // namespace
}  // namespace vkbtest
