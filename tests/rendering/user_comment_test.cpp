// A UNICODE UserComment is read in the order its byte order mark names, and
// without a mark in the byte order of the file it comes from.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interface/open_visitor.h"
#include "parsing/open_source.h"
#include "parsing/tiff_source.h"
#include "render_fixture.h"
#include "tiff_builder.h"

namespace {

using namespace vkbtest;
using vkb::ByteOrder;

// Checks that UTF-16 comment bytes come out as the right UTF-8 text. The first test passes
// hand-written bytes straight to Render, with the file's order as an option. The second builds a
// TIFF in each order, writes it to disk and opens it with OpenSource and OpenVisitor, so there the
// order has to come from the file itself.
constexpr uint16_t kUserComment = 0x9286;

// The length is passed because the bytes hold NULs: built from the pointer alone, the string would
// end after the 7 letters of "UNICODE". It also leaves out the literal's own terminator, so 8 code
// bytes and two units make 12.
std::string S(const char* bytes, size_t n) {
    return std::string(bytes, n);
}

TEST(UserCommentOrder, MarkOrFileOrderDecidesHowTheUnitsAreRead) {
    // A wrong order gives another character, not an error: the bytes 00 48 are U+0048 "H" read as
    // MM, but U+4800 read as II.
    const ByteOrder II = ByteOrder::kLittle, MM = ByteOrder::kBig;
    const struct {
        const char* what;
        ByteOrder file;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"no mark, II file", II, S("UNICODE\0H\0i\0", 12), "Hi"},
        {"no mark, MM file", MM, S("UNICODE\0\0H\0i", 12), "Hi"},
        {"no mark, MM file, Japanese", MM, S("UNICODE\0\x65\xe5\x67\x2c", 12), "\xe6\x97\xa5\xe6\x9c\xac"},
        {"no mark, MM file, surrogate pair", MM, S("UNICODE\0\xd8\x3d\xde\x00", 12), "\xf0\x9f\x98\x80"},
        {"no mark, MM file, up to the zero unit", MM, S("UNICODE\0\0a\0\0\0b", 14), "a"},
        {"no mark, MM file, odd last byte dropped", MM, S("UNICODE\0\0a\0", 11), "a"},
        {"no mark, MM file, trailing blanks trimmed", MM, S("UNICODE\0\0o\0k\0 \0 ", 16), "ok"},
        {"big-endian mark in an II file", II, S("UNICODE\0\xfe\xff\0H\0i", 14), "Hi"},
        {"little-endian mark in an MM file", MM, S("UNICODE\0\xff\xfeH\0i\0", 14), "Hi"},
        {"mark in the file's own order", MM, S("UNICODE\0\xfe\xff\0H\0i", 14), "Hi"},
        {"mark alone", MM, S("UNICODE\0\xfe\xff", 10), ""},
        {"mark cut to one byte", II, S("UNICODE\0\xfe", 9), ""},
        // Only the first unit can be a mark; later ones are characters.
        {"U+FEFF after the first unit", MM, S("UNICODE\0\0a\xfe\xff", 12), "a\xef\xbb\xbf"},
    };
    for (const auto& c : cases) {
        RenderOptions options;
        options.order = c.file;
        EXPECT_EQ(Render(kUserComment, vkb::kTypeUndefined, ByteValues(c.bytes), options), c.text) << c.what;
    }
}

// UTF-16 text in the given order, without a mark.
Bytes Unicode(const std::u16string& text, Order order) {
    // The eighth byte, 0, belongs to the character code; the text starts right behind it.
    Bytes bytes = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
    for (const char16_t unit : text) {
        const auto high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit);
        // For U+00FC this writes 00 FC in big-endian order and FC 00 in little-endian.
        bytes.push_back(order == Order::kBig ? high : low);
        bytes.push_back(order == Order::kBig ? low : high);
    }
    return bytes;
}

TEST(UserCommentOrder, AnOpenedFileTellsTheRendererItsByteOrder) {
    for (const Order order : {Order::kLittle, Order::kBig}) {
        TiffBuilder tiff(order);
        Ifd& exif = tiff.NewIfd();
        tiff.Ifd0().Pointer(0x8769, exif);
        exif.Undefined(kUserComment, Unicode(u"Gr\u00fc\u00dfe aus K\u00f6ln", order));
        const std::string path = WriteTempFile("comment.tif", tiff.Build());

        FakeTexts texts;
        vkb::EntryStore store;
        std::unique_ptr<vkb::ThumbnailCapture> record;
        auto valueText = std::make_unique<vkb::ValueText>();
        // The visitor gets bare pointers to texts and valueText, so both are declared before it
        // and outlive it.
        vkb::OpenVisitor visitor(&texts, 0, store, record, valueText.get());
        vkb::SourceFile file;
        vkb::ValueArray walkValues;
        ASSERT_EQ(vkb::OpenSource(file, walkValues, path, visitor, store), 0);
        // IFD0 and the Exif directory it points to. This has to be an ASSERT, because directory 1
        // is indexed next.
        ASSERT_EQ(store.DirectoryCount(), 2);
        const vkb::Entry& comment = store.directories[1].at(0);
        ASSERT_EQ(comment.tag, kUserComment);
        EXPECT_EQ(comment.value, "Gr\u00fc\u00dfe aus K\u00f6ln") << (order == Order::kBig ? "MM" : "II");
    }
}

}  // namespace
