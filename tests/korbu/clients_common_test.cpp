// What korbu and the viewer share (clients/common): numbers in the file's
// byte order, text for UTF-16 parameters, escaping for report requests, the
// frame size of a JPEG thumbnail, the raw value text and the staged file.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/html_escape.h"
#include "common/jpeg_frame.h"
#include "common/raw_value_text.h"
#include "common/staged_file.h"
#include "common/thumbnail_name.h"
#include "common/utf_text.h"
#include "korbu_run.h"
#include "tiff_builder.h"

namespace {

using vkbclient::ByteOrder;

// LoadUnsigned takes its width from the number of bytes it is given, so the table runs from four
// bytes down to none, and none gives 0. The three-byte row covers a width that no integer type
// has.
TEST(ClientsByteOrder, NumbersReadInEitherOrder) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t little;
        uint32_t big;
    } cases[] = {
        {{0x12}, 0x12, 0x12},
        {{0x12, 0x34}, 0x3412, 0x1234},
        {{0x12, 0x34, 0x56}, 0x563412, 0x123456},
        {{0x12, 0x34, 0x56, 0x78}, 0x78563412, 0x12345678},
        {{0xFF, 0xFF, 0xFF, 0xFE}, 0xFEFFFFFF, 0xFFFFFFFE},
        {{}, 0, 0},
    };
    // Both orders read the same bytes. For 0x12 0x34 0x56 the first byte is the lowest in
    // little-endian, giving 0x563412, and the highest in big-endian, giving 0x123456.
    for (const Case& c : cases) {
        EXPECT_EQ(vkbclient::LoadUnsigned(ByteOrder::kLittle, c.bytes), c.little);
        EXPECT_EQ(vkbclient::LoadUnsigned(ByteOrder::kBig, c.bytes), c.big);
    }
    const uint8_t two[] = {0xAB, 0xCD};
    EXPECT_EQ(vkbclient::Load16(ByteOrder::kBig, two), 0xABCD);
    EXPECT_EQ(vkbclient::Load16(ByteOrder::kLittle, two), 0xCDAB);
}

TEST(ClientsByteOrder, FieldsHoldingTheFilesBytesAreTurnedByTheirMark) {
    // A raw-mode record copies tag, type and count as the file holds them.
    const uint8_t tagBytes[] = {0x01, 0x0F};  // 0x010F big-endian, 0x0F01 little
    uint16_t field;
    // memcpy keeps the bytes in the order the file has them, so the number in field depends on the
    // machine. FieldValue has to allow for the machine's own order, and so the expected values
    // below hold on either kind.
    std::memcpy(&field, tagBytes, sizeof field);
    EXPECT_EQ(vkbclient::FieldValue(vkbclient::OrderOfMark(VKB_BYTE_ORDER_MM), field), 0x010F);
    EXPECT_EQ(vkbclient::FieldValue(vkbclient::OrderOfMark(VKB_BYTE_ORDER_II), field), 0x0F01);
    const uint8_t countBytes[] = {0x00, 0x00, 0x01, 0x02};
    uint32_t count;
    std::memcpy(&count, countBytes, sizeof count);
    // The bytes 00 00 01 02 are 258 when the highest comes first, and 0x02010000 when the lowest
    // does.
    EXPECT_EQ(vkbclient::FieldValue(ByteOrder::kBig, count), 0x0102u);
    EXPECT_EQ(vkbclient::FieldValue(ByteOrder::kLittle, count), 0x02010000u);
}

TEST(ClientsUtf, Utf8BecomesUtf16AndWhatIsNotUtf8BecomesTheReplacementCharacter) {
    EXPECT_EQ(vkbclient::Utf8ToUtf16("photo.jpg"), u"photo.jpg");
    // Three-byte sequences become one UTF-16 unit each. The four-byte one, U+1F4F7, lies above
    // 0xFFFF and becomes the surrogate pair D83D DCF7.
    EXPECT_EQ(vkbclient::Utf8ToUtf16("\xE5\x86\x99\xE7\x9C\x9F/\xF0\x9F\x93\xB7.jpg"),
              u"写真/\U0001F4F7.jpg");
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xFFb"
    // would be one escape, not a byte and a letter. The bad byte costs one replacement character,
    // and the b after it is kept.
    EXPECT_EQ(vkbclient::Utf8ToUtf16("a\xFF"
                                     "b"),
              u"a\uFFFDb");
    // A sequence cut off by the end of the text gives one replacement character for its two bytes
    // together, not one for each.
    EXPECT_EQ(vkbclient::Utf8ToUtf16("cut \xE5\x86"), u"cut \uFFFD");
    EXPECT_EQ(vkbclient::Utf8ToUtf16(""), u"");
}

TEST(ClientsHtmlEscape, ReplacesTheFourMarkupCharactersAndKeepsTheRest) {
    // Text that already looks escaped is escaped again: "&amp;" becomes "&amp;amp;", so a caller
    // must escape only once. The apostrophe stays as it is, so the result does not suit an
    // attribute in single quotes.
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"IMG_0001.JPG", "IMG_0001.JPG"},
        {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
        {"&amp;", "&amp;amp;"},
        {"it's -1.00 | ^ ~", "it's -1.00 | ^ ~"},
        {"\xE5\x86\x99\xE7\x9C\x9F", "\xE5\x86\x99\xE7\x9C\x9F"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vkbclient::EscapeHtml(c.text), c.escaped) << c.text;
}

// A stream of SOI and the given segments: marker byte, payload (the length
// field is written).
std::vector<uint8_t> Stream(const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& segments) {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    for (const auto& [marker, payload] : segments) {
        out.push_back(0xFF);
        out.push_back(marker);
        // The length field counts its own two bytes: the nine bytes from Frame give 11, written
        // 0x00 0x0B. Two bytes hold at most 65535, so a payload may have no more than 65533.
        const size_t length = payload.size() + 2;
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

// A frame header payload: precision 8, `height` lines, `width` samples, one component.
std::vector<uint8_t> Frame(uint16_t width, uint16_t height) {
    // Height goes before width in the payload, the reverse of the parameters: Frame(160, 120)
    // gives 8, 0, 120, 0, 160 and then the component.
    return {8,
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width),
            1,
            1,
            0x11,
            0};
}

// Frame markers lie between 0xC0 and 0xCF, but 0xC4, 0xC8 and 0xCC in that range are something
// else. The rows for 0xC8 and 0xCC carry frame-like payloads of 2x2 and 1x1, so taking either for
// a frame would give a wrong size instead of 3x4. The scan marker 0xDA ends the search even with
// such a payload.
TEST(ClientsJpegFrame, FindsTheFrameHeaderPastOtherSegments) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        // Both numbers are 32 bits wide because 0xFFFF must come out as 65535 and not as a
        // negative number. Width and height differ in each row that has a size, so swapping them
        // would show.
        std::optional<std::pair<int32_t, int32_t>> size;  // width, height
    } cases[] = {
        {"a baseline frame", Stream({{0xC0, Frame(160, 120)}}), std::pair{160, 120}},
        {"after APP0, DQT and DHT",
         Stream({{0xE0, {'J', 'F', 'I', 'F', 0}},
                 {0xDB, std::vector<uint8_t>(65)},
                 {0xC4, std::vector<uint8_t>(30)},
                 {0xC2, Frame(640, 480)}}),
         std::pair{640, 480}},
        {"largest numbers", Stream({{0xC1, Frame(0xFFFF, 0xFFFE)}}), std::pair{0xFFFF, 0xFFFE}},
        {"DAC and JPG are not frames",
         Stream({{0xCC, Frame(1, 1)}, {0xC8, Frame(2, 2)}, {0xC3, Frame(3, 4)}}), std::pair{3, 4}},
        {"no frame before the scan", Stream({{0xDB, std::vector<uint8_t>(65)}, {0xDA, Frame(5, 5)}}),
         std::nullopt},
        {"no frame before the end", Stream({{0xD9, {}}}), std::nullopt},
        {"no start of image", std::vector<uint8_t>{0xFF, 0xC0, 0x00, 0x0B, 8, 0, 1, 0, 1}, std::nullopt},
        {"empty", std::vector<uint8_t>{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<vkbclient::ImageSize> size = vkbclient::JpegFrameSize(c.stream);
        // This has to be an ASSERT: past it, a found size means that c.size holds one too, so the
        // lines below may dereference it.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->first);
            EXPECT_EQ(size->height, c.size->second);
        }
    }
    const std::optional<vkbclient::ImageSize> tiny = vkbclient::JpegFrameSize(vkbtest::TinyJpeg());
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 8);
    EXPECT_EQ(tiny->height, 8);
}

TEST(ClientsJpegFrame, FillBytesAndMarkersWithoutLengthAreSteppedOver) {
    // After SOI come two fill bytes, the marker 0xD0, then the marker 0x01. Neither marker has a
    // length field. Reading one after 0xD0 would take 0xFF 0x01 as 65281 and run far past the end.
    std::vector<uint8_t> stream = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0x01};
    const std::vector<uint8_t> frame = Stream({{0xC0, Frame(9, 7)}});
    // The first two bytes are left out because Stream begins with an SOI and this stream already
    // has its own.
    stream.insert(stream.end(), frame.begin() + 2, frame.end());
    const auto size = vkbclient::JpegFrameSize(stream);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 9);
    EXPECT_EQ(size->height, 7);
}

TEST(ClientsJpegFrame, BrokenStreamsGiveNoSizeAndReadNothingOutside) {
    const std::vector<uint8_t> good = Stream({{0xE1, std::vector<uint8_t>(20)}, {0xC0, Frame(160, 120)}});
    // Every cut of a good stream: a size only once the frame's numbers are in.
    for (size_t n = 0; n < good.size(); ++n) {
        // Each cut is copied into a vector of its own, so a read beyond n leaves the buffer
        // instead of quietly finding the rest of the good stream.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const auto size = vkbclient::JpegFrameSize(cut);
        // SOI takes 2 bytes and the 0xE1 segment 24, so the frame starts at offset 26. Marker,
        // length, precision, height and width are 9 more, so the size is known from 35 bytes on.
        // The cuts of 35 to 38 bytes lack the end of the frame segment and still give a size.
        EXPECT_EQ(size.has_value(), n >= 26 + 9) << n;
    }
    // The second and third streams go on with what would read as a 1x1 frame. A parser that
    // carried on past the bad length or the missing 0xFF could return that size, so no size shows
    // that it stopped.
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"a length past the end", {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0, 0}},
        {"a length below its own two bytes",
         {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0xFF, 0xC0, 0, 11, 8, 0, 1, 0, 1}},
        {"a segment that does not start with 0xFF", {0xFF, 0xD8, 0x00, 0xC0, 0, 11, 8, 0, 1, 0, 1}},
        {"nothing but fill bytes", std::vector<uint8_t>(1 << 20, 0xFF)},
    };
    // The first two bytes are set to SOI for the sake of the last stream, which is 0xFF
    // throughout. Without it that stream would be turned down at its start, and the run of fill
    // bytes would not be reached.
    for (Case& c : cases) {
        c.stream[0] = 0xFF;
        c.stream[1] = 0xD8;
        EXPECT_FALSE(vkbclient::JpegFrameSize(c.stream)) << c.what;
    }
}

// The raw value text is bounded by the bytes delivered and by its 65535
// characters, whatever the count claims.
TEST(ClientsRawValueText, CostAndLengthAreBoundedWhateverTheCountClaims) {
    const std::vector<uint8_t> padded(65536, 0);  // a raw copy: zero-padded to the area
    struct Case {
        const char* what;
        uint16_t type;
        uint32_t count;
        // How many bytes of padded the entry gets, apart from what count claims. Four bytes of
        // type 3, at two bytes a value, make "0,0" although the count is 4294967295.
        size_t bytes;
        std::string text;
    } cases[] = {
        {"no size, largest count", 0, 0xFFFFFFFFu, 0, "(4294967295 values of type 0)"},
        {"no size, one value", 200, 1, 0, "(1 value of type 200)"},
        {"no size, no values", 0, 0, 0, ""},
        {"a count past the delivered bytes", 3, 0xFFFFFFFFu, 4, "0,0"},
    };
    for (const Case& c : cases) {
        const vkbclient::RawEntry entry{ByteOrder::kLittle, 1, c.type, c.count, {padded.data(), c.bytes}};
        EXPECT_EQ(vkbclient::RawValueText(entry), c.text) << c.what;
    }
    // A full area of BYTEs: 65536 items of "0x0," do not fit; the text is cut
    // at 65535 characters, in an item, and loses its last one, like the
    // value texts.
    const vkbclient::RawEntry bytes{ByteOrder::kBig, 1, 1, 0xFFFFFFFFu, padded};
    const std::string text = vkbclient::RawValueText(bytes);
    // The cut at 65535 characters leaves 16383 whole items of four characters, 65532 in all, and
    // "0x0". Dropping the last character leaves 65534, ending in "0x".
    EXPECT_EQ(text.size(), 65534u);
    EXPECT_EQ(text.substr(text.size() - 10), "0x0,0x0,0x");
}

class ClientsStagedFile : public ::testing::Test {
protected:
    // Lists whatever is in the folder, so a staged file left behind under any name makes the
    // comparison fail. The names are sorted because directory_iterator gives them in no set order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay above dir_, which refers to its path: members are initialised in the order they
    // are declared.
    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
    const std::vector<uint8_t> bytes_ = {'n', 'e', 'w'};
};

TEST_F(ClientsStagedFile, GivesTheTargetItsNameOnlyWhenWhole) {
    vkbclient::StagedFile file;
    ASSERT_EQ(file.Create(dir_ + "/t.bin"), 0);
    ASSERT_EQ(file.Write(bytes_), 0);
    // Written but not committed: the target does not exist yet.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/t.bin"));
    ASSERT_EQ(file.Commit(), 0);
    EXPECT_EQ(korbutest::Slurp(dir_ + "/t.bin"), "new");
    // The target is the only name left, so the commit leaves no second file beside it.
    EXPECT_EQ(Names(), std::vector<std::string>{"t.bin"});

    // Discarded (or destroyed) before the commit: the old file stays.
    {
        vkbclient::StagedFile discarded;
        ASSERT_EQ(discarded.Create(dir_ + "/t.bin"), 0);
        // Ten bytes of other content, so that any of it reaching the target would show. The
        // closing brace destroys the object without a Commit, which must leave "new" in place and
        // remove what was staged.
        ASSERT_EQ(discarded.Write(std::vector<uint8_t>(10, 'x')), 0);
    }
    EXPECT_EQ(korbutest::Slurp(dir_ + "/t.bin"), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"t.bin"});
}

TEST_F(ClientsStagedFile, RefusesTargetsItCannotReplaceAndLeavesNothing) {
    std::filesystem::create_directories(dir_ + "/folder");
    struct Case {
        std::string target;
        // The errno value that WriteFileStaged returns; 0 would be success. An empty target counts
        // as a folder and gives EISDIR, as does a folder's name with or without a slash at its
        // end.
        int error;
    } cases[] = {
        {dir_ + "/folder", EISDIR},
        {dir_ + "/folder/", EISDIR},
        {dir_ + "/missing/t.bin", ENOENT},
        {"", EISDIR},
    };
    for (const Case& c : cases) EXPECT_EQ(vkbclient::WriteFileStaged(c.target, bytes_), c.error) << c.target;
    EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
    // Names looks only at the top level, so the inside of the folder is checked separately for
    // anything staged there.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/folder"));
    // Commit without a Create before it returns EBADF.
    vkbclient::StagedFile never;
    EXPECT_EQ(never.Commit(), EBADF);
}

// A pipe named through /proc/self/fd, and a node with /dev/null's numbers
// (where mknod is allowed): written into, nothing staged, still what they
// were.
TEST_F(ClientsStagedFile, WritesIntoATargetThatIsNotARegularFile) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // ends[1] is the writing end. The three bytes fit in the pipe's buffer, so the write finishes
    // although nothing has read from it yet.
    const std::string pipe = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(vkbclient::WriteFileStaged(pipe, bytes_), 0);
    char got[8] = {};
    // Nothing in the pipe is a failure, not a wait.
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    // Asks for up to 8 bytes and must get exactly the 3 written. The zeros already in got end the
    // string for the comparison below.
    EXPECT_EQ(::read(ends[0], got, sizeof got), 3);
    EXPECT_STREQ(got, "new");
    ::close(ends[0]);
    ::close(ends[1]);

    const std::string node = dir_ + "/null";
    // Making a device node usually needs privileges. Without them the test is reported as skipped,
    // but the pipe checks above have already run.
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not allowed here (" << std::strerror(errno) << ")";
    EXPECT_EQ(vkbclient::WriteFileStaged(node, bytes_), 0);
    struct stat about;
    ASSERT_EQ(::stat(node.c_str(), &about), 0);
    // A staged file renamed over the node would have left a regular file here. The type and the
    // device numbers together show that the node itself was written into.
    EXPECT_TRUE(S_ISCHR(about.st_mode));
    EXPECT_EQ(about.st_rdev, makedev(1, 3));
    EXPECT_EQ(Names(), std::vector<std::string>{"null"});
}

// What korbu and the viewer name a thumbnail: by its bytes, by the kind
// only when the bytes are neither JPEG nor TIFF.
TEST(ClientsThumbnailName, FollowsTheBytesAndOnlyThenTheKind) {
    using vkbclient::ImageFormat;
    struct Case {
        const char* what;
        // The kind decides the extension only when the format is unknown: 6 gives .jpg, while 1
        // and 7 give .tif. So FF D8 00 with kind 6 is named .jpg although its format is kUnknown.
        uint32_t kind;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        const char* extension;
    } cases[] = {
        {"JPEG", 6, {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::kJpeg, ".jpg"},
        {"JPEG declared uncompressed", 1, {0xFF, 0xD8, 0xFF}, ImageFormat::kJpeg, ".jpg"},
        {"JPEG without a Compression entry", 0, {0xFF, 0xD8, 0xFF, 0xDB}, ImageFormat::kJpeg, ".jpg"},
        {"TIFF, little-endian", 1, {'I', 'I', 0x2A, 0x00}, ImageFormat::kTiff, ".tif"},
        {"TIFF, big-endian, declared JPEG", 6, {'M', 'M', 0x00, 0x2A}, ImageFormat::kTiff, ".tif"},
        {"SOI without a marker after it", 6, {0xFF, 0xD8, 0x00}, ImageFormat::kUnknown, ".jpg"},
        {"a TIFF order mark without 42", 1, {'I', 'I', 0x2B, 0x00}, ImageFormat::kUnknown, ".tif"},
        {"nothing", 7, {}, ImageFormat::kUnknown, ".tif"},
    };
    for (const Case& c : cases) {
        // The format comes from the bytes alone. JPEG needs FF D8 and another FF, and TIFF needs
        // its order mark followed by 42 in that same order.
        EXPECT_EQ(vkbclient::FormatOfImage(c.bytes), c.format) << c.what;
        EXPECT_STREQ(vkbclient::ThumbnailExtension(c.kind, c.bytes), c.extension) << c.what;
    }
}

}  // namespace
