// The record of a file through the C interface: what each kind of file is
// called, why an Open failed, which members each part adds, the caller's
// buffer, and Open of bytes in memory, which must answer as Open of a path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace vkbtest {
namespace {

using nlohmann::json;

// Ends the context through the C interface whenever the pointer goes out of scope, so a context is
// destroyed even when a failed ASSERT returns early from a test.
struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};
using Context = std::unique_ptr<VkbContext, ContextDeleter>;

// With withModule false vkbContextInitialize is not called at all, and the context opens files
// with no module behind it. A failed initialization is only reported by EXPECT, so the test still
// goes on with the context.
Context MakeContext(bool withModule = true) {
    Context context(vkbContextCreate());
    if (withModule) {
        const InitializeRequest request{u"vkb4enu.dll"};
        EXPECT_EQ(vkbContextInitialize(context.get(), &request), 0);
    }
    return context;
}

// Widens the path one byte to one UTF-16 unit, which is right for ASCII paths alone, so test files
// need ASCII names. Options are or-ed into the command word. The answer is negative when the Open
// failed, otherwise zero or more.
int32_t Open(VkbContext* context, const std::string& path, uint32_t options = 0) {
    std::u16string wide(path.begin(), path.end());
    return vkbContextBegin(context, VKB_CMD_OPEN | options, wide.data());
}

// Asks twice: a null buffer of size 0 yields the length, then a buffer of exactly that length is
// filled, and both calls must answer the same size. An Open must have been tried on the context
// first, since without one the call answers -1 and there is no length to allocate.
std::string RecordText(VkbContext* context, uint32_t parts = VKB_RECORD_ALL) {
    const int64_t size = vkbContextRecord(context, parts, nullptr, 0);
    EXPECT_GE(size, 0);
    std::string text(static_cast<size_t>(size), '\0');
    EXPECT_EQ(vkbContextRecord(context, parts, text.data(), text.size()), size);
    return text;
}

// The parser throws on malformed text, so each test that reads a record this way also checks that
// it is well-formed JSON.
json Record(VkbContext* context, uint32_t parts = VKB_RECORD_ALL) {
    return json::parse(RecordText(context, parts));
}

// The stream is a temporary that ends with its statement, so the file is flushed and closed before
// its path is returned. A second call with the same name overwrites the first file; removing it is
// left to the caller.
std::string TempFile(const std::string& name, const Bytes& bytes) {
    const std::string path = (std::filesystem::temp_directory_path() / ("vkb_record_" + name)).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A file that cannot be opened gives no bytes, not an error.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A literal becomes a view that ends before its terminating NUL, so no terminator gets into the
// file's bytes.
Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Only lengthens: the six bytes of "GIF89a" become 64 with 58 zeros behind them, while input
// already longer than size keeps its length, because the resize goes to the larger of the two.
Bytes Padded(Bytes bytes, size_t size = 64) {
    bytes.resize(std::max(bytes.size(), size), 0);
    return bytes;
}

// A TIFF file whose first directory holds the given entries.
Bytes Tiff(void (*fill)(Ifd&), Bytes headerExtra = {}, Order order = Order::kLittle) {
    // The entries go into IFD0 before Build lays out the file. The header extra is set only when
    // given, as for the CR2 case, whose eight bytes begin with 'C', 'R' and 2.
    TiffBuilder tiff(order);
    fill(tiff.Ifd0());
    if (!headerExtra.empty()) tiff.SetHeaderExtra(headerExtra);
    return tiff.Build();
}

// Overwrites the number after the byte order mark, 42 in a plain TIFF, and leaves the rest alone,
// offsets included. ORF and RW2 are TIFF structures that differ in these two bytes. The input must
// hold at least four bytes.
Bytes WithVersion(Bytes tiff, uint8_t low, uint8_t high) {
    tiff[2] = low;
    tiff[3] = high;
    return tiff;
}

// A PNG of its header chunk and its end alone: no place for Exif.
Bytes PngWithoutExif() {
    // The eight bytes of the PNG signature, then a chunk length of 13 and the type IHDR, whose
    // data follows in the next insert.
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Thirteen bytes of header data (1 by 1 pixel, 8 bits, colour type 2) and four zero bytes in
    // the place of the chunk's CRC.
    png.insert(png.end(), {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0, 0, 0, 0, 0});
    png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return png;
}

// One Make entry is enough for a wrapped file to open with a positive result, and this maker's
// name points to no raw format.
Bytes SmallExif() {
    TiffBuilder tiff;
    tiff.Ifd0().Ascii(0x010F, "Maker");
    return tiff.Build();
}

// Raw formats built on TIFF are told apart by more than the maker: NIKON alone stays "tiff", and
// becomes "nef" once a SubIFDs entry (0x014A) stands beside it. Sony's case adds NewSubfileType,
// Pentax's adds Compression 65535. Containers without Exif must still be named although their Open
// fails with -103.
TEST(Record, EveryKindOfFileIsNamed) {
    const Bytes exif = SmallExif();
    const struct {
        const char* what;
        Bytes file;
        const char* container;
        int32_t result;  // 1: entries, else the Open's code
    } cases[] = {
        {"JPEG", WrapInJpeg(exif), "jpeg", 1},
        {"JPEG without Exif, no scan", {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xD9}, "jpeg", -103},
        {"JPEG without Exif, with a scan",
         {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xDA, 0, 2, 0xFF, 0xD9},
         "jpeg",
         -103},
        {"TIFF", Tiff([](Ifd& d) { d.Ascii(0x010F, "Maker"); }), "tiff", 1},
        {"TIFF of a raw maker without raw data", Tiff([](Ifd& d) { d.Ascii(0x010F, "NIKON"); }), "tiff", 1},
        {"DNG", Tiff([](Ifd& d) {
             // DNGVersion, here 1.4.0.0. The case has no Make entry, so this tag by itself must be
             // enough for the name.
             d.Byte(0xC612, {1, 4, 0, 0});
         }),
         "dng", 1},
        {"NEF", Tiff([](Ifd& d) { d.Ascii(0x010F, "NIKON CORPORATION").Long(0x014A, {8}); }), "nef", 1},
        {"ARW", Tiff([](Ifd& d) { d.Ascii(0x010F, "SONY").Long(0x00FE, {1}); }), "arw", 1},
        {"PEF", Tiff([](Ifd& d) { d.Ascii(0x010F, "PENTAX Corporation").Short(0x0103, {65535}); }), "pef", 1},
        {"SRW", Tiff([](Ifd& d) { d.Ascii(0x010F, "SAMSUNG").Long(0x014A, {8}); }), "srw", 1},
        {"CR2", Tiff([](Ifd& d) { d.Ascii(0x010F, "Canon"); }, {'C', 'R', 2, 0, 0, 0, 0, 0}), "cr2", 1},
        {"ORF", WithVersion(Tiff([](Ifd& d) { d.Ascii(0x010F, "OLYMPUS"); }), 'R', 'O'), "orf", 1},
        {"RW2", WithVersion(Tiff([](Ifd& d) { d.Ascii(0x010F, "Panasonic"); }), 0x55, 0), "rw2", 1},
        {"HEIF", WrapInHeif(OffsetPrefixed(exif)), "heif", 1},
        {"AVIF", WrapInHeif(OffsetPrefixed(exif), {.brand = "avif"}), "avif", 1},
        {"PNG", WrapInPng(exif), "png", 1},
        {"PNG without Exif", PngWithoutExif(), "png", -103},
        {"WebP", WrapInWebp(exif), "webp", 1},
        {"JPEG XL", WrapInJxl(OffsetPrefixed(exif)), "jxl", 1},
        {"JPEG XL codestream", {0xFF, 0x0A, 0, 0, 0, 0}, "jxl", -103},
        {"MP4", Padded({0, 0, 0, 20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', '2'}),
         "mp4", -103},
        {"MOV", Padded({0, 0, 0, 20, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0, 0, 2, 0, 'q', 't', ' ', ' '}),
         "mov", -103},
        {"MOV without a file-type box",
         Padded({0, 0, 0, 8, 'w', 'i', 'd', 'e', 0, 0, 0, 8, 'm', 'd', 'a', 't'}), "mov", -103},
        {"PSD", Padded(Text("8BPS\0\1")), "psd", -103},
        {"RAF", Padded(Text("FUJIFILMCCD-RAW 0201")), "raf", -103},
        {"CRW", Padded({'I', 'I', 0x1A, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'}), "crw", -103},
        {"JPEG 2000", Padded({0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}), "jp2", -103},
        {"GIF", Padded(Text("GIF89a")), "gif", -103},
        {"text", Text("neither photograph nor video\n"), "unknown", -103},
    };
    // One context serves the whole table, so each Open follows another file's and anything left
    // over from that file would show in the next record.
    const Context context = MakeContext();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempFile("kind", c.file);
        const int32_t opened = Open(context.get(), path);
        // A 1 in the table is a mark for success, not a count: the number of entries is not
        // compared.
        if (c.result == 1)
            EXPECT_GT(opened, 0);
        else
            EXPECT_EQ(opened, c.result);
        const json record = Record(context.get());
        EXPECT_EQ(record.value("container", ""), c.container);
        // The record's code is 0 for a successful Open, whatever positive number the call
        // returned, and the negative code itself for a failed one.
        EXPECT_EQ(record["result"]["code"], opened < 0 ? opened : 0);
        // A failed Open's record has no summary and no entries of the file
        // before it.
        if (opened < 0) {
            // Indexing a const json by a key it lacks is undefined, so a failed Open's record must
            // still carry both members, only empty.
            EXPECT_TRUE(record["entries"].empty());
            EXPECT_TRUE(record["summary"].empty());
            EXPECT_FALSE(record.contains("byte_order"));
        }
        std::filesystem::remove(path);
    }
}

// Compares whole messages, the article before the format's name and the code in brackets included.
// Code -103 covers three wordings: a format that is read but holds no Exif, one that is only
// recognized, and one that is not known. A damaged TIFF header inside an Exif segment is another
// matter and gives -102.
TEST(Record, FailedOpensSayWhy) {
    const Context context = MakeContext();
    const struct {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"PNG without Exif", PngWithoutExif(), "is a PNG file without Exif data (error -103)"},
        {"JPEG XL codestream", {0xFF, 0x0A, 0, 0}, "is a JPEG XL file without Exif data (error -103)"},
        {"JPEG without Exif", {0xFF, 0xD8, 0xFF, 0xD9}, "is a JPEG file without Exif data (error -103)"},
        // The kinds that are named but not read, each by what it is, with
        // the article its name is spoken with.
        {"MP4", Padded({0, 0, 0, 16, 'f', 't', 'y', 'p', 'm', 'p', '4', '2', 0, 0, 0, 0}),
         "is an MP4 video without Exif data (error -103)"},
        {"MOV", Padded({0, 0, 0, 20, 'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0, 0, 2, 0, 'q', 't', ' ', ' '}),
         "is a QuickTime MOV video without Exif data (error -103)"},
        {"PSD", Padded(Text("8BPS")), "is a Photoshop PSD file, which korbu does not read (error -103)"},
        {"RAF", Padded(Text("FUJIFILMCCD-RAW 0201")),
         "is a Fujifilm RAF file, which korbu does not read (error -103)"},
        {"CRW", Padded({'I', 'I', 0x1A, 0, 0, 0, 'H', 'E', 'A', 'P', 'C', 'C', 'D', 'R'}),
         "is a Canon CRW file, which korbu does not read (error -103)"},
        {"MRW", Padded({0, 'M', 'R', 'M', 0, 0, 0, 0}),
         "is a Minolta MRW file, which korbu does not read (error -103)"},
        {"X3F", Padded(Text("FOVb")), "is a Sigma X3F file, which korbu does not read (error -103)"},
        {"JPEG 2000", Padded({0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A}),
         "is a JPEG 2000 file, which korbu does not read (error -103)"},
        {"GIF", Padded(Text("GIF89a")), "is a GIF file, which korbu does not read (error -103)"},
        {"BMP", Padded({'B', 'M', 64, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}),
         "is a BMP file, which korbu does not read (error -103)"},
        {"AVI", Padded({'R', 'I', 'F', 'F', 0x38, 0, 0, 0, 'A', 'V', 'I', ' '}),
         "is an AVI file, which korbu does not read (error -103)"},
        {"text", Text("plain text\n"), "is not a photograph of a format that is read (error -103)"},
        {"bad TIFF header", WrapInJpeg({'X', 'X', 0, 42, 0, 0, 0, 8}),
         "its Exif segment holds no valid TIFF header (error -102)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TempFile("why", c.file);
        Open(context.get(), path);
        EXPECT_EQ(Record(context.get())["result"]["message"], c.message);
        std::filesystem::remove(path);
    }
    // The words after the colon are the system's own text for the error, as a POSIX host gives it
    // in English.
    Open(context.get(), "/nonexistent/photo.jpg");
    const json missing = Record(context.get());
    EXPECT_EQ(missing["result"]["message"], "cannot be opened: No such file or directory (error -1)");
    EXPECT_FALSE(missing.contains("container"));  // not even its first bytes were read
    // The temporary folder serves as a path that exists and yet is no file.
    Open(context.get(), std::filesystem::temp_directory_path().string());
    EXPECT_EQ(Record(context.get())["result"]["message"], "cannot be opened: Is a directory (error -1)");
}

// The result member is there whichever parts are asked for, and the container part brings
// byte_order with it. Asking for 0 is the same as asking for everything.
TEST(Record, PartsChooseTheMembers) {
    const Context context = MakeContext();
    const std::string path = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";
    ASSERT_GT(Open(context.get(), path), 0);
    const struct {
        uint32_t parts;
        std::vector<std::string> members;
    } cases[] = {
        {VKB_RECORD_ALL, {"path", "result", "container", "byte_order", "summary", "entries"}},
        {0, {"path", "result", "container", "byte_order", "summary", "entries"}},
        {VKB_RECORD_SUMMARY, {"result", "summary"}},
        {VKB_RECORD_CONTAINER, {"result", "container", "byte_order"}},
        {VKB_RECORD_ENTRIES, {"result", "entries"}},
        {VKB_RECORD_PATH | VKB_RECORD_SUMMARY, {"path", "result", "summary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        const json record = Record(context.get(), c.parts);
        std::vector<std::string> members;
        for (const auto& [name, value] : record.items()) members.push_back(name);
        // Both lists are sorted, so the set of names is compared and not their order in the text.
        // The wanted names are copied first because the table is const.
        std::sort(members.begin(), members.end());
        std::vector<std::string> wanted = c.members;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(members, wanted);
    }
    // Entries carry their bytes only with RAW.
    EXPECT_FALSE(Record(context.get(), VKB_RECORD_ENTRIES)["entries"][0].contains("raw"));
    const json whole = Record(context.get());
    // Two hex digits a byte: 43 61 6e 6f 6e are the five letters, and the final 00 is the
    // terminator, which belongs to the raw bytes.
    EXPECT_EQ(whole["entries"][0]["raw"], "43616e6f6e00");  // "Canon"
    EXPECT_EQ(whole["entries"][0]["key"], "Make");
    EXPECT_EQ(whole["summary"]["model"], "Canon EOS 40D");
}

// The returned size never counts a terminator and is the same whether or not the buffer was large
// enough, so a caller can ask, allocate and ask again.
TEST(Record, TheCallersBufferIsWrittenOnlyWhenTheRecordFits) {
    const Context context = MakeContext();
    EXPECT_EQ(vkbContextRecord(context.get(), VKB_RECORD_ALL, nullptr, 0), -1);  // nothing opened yet
    EXPECT_EQ(vkbContextRecord(nullptr, VKB_RECORD_ALL, nullptr, 0), -1);
    ASSERT_GT(Open(context.get(), std::string(VKB_SAMPLES_DIR) + "/Kodak_CX7530.jpg"), 0);
    const int64_t size = vkbContextRecord(context.get(), VKB_RECORD_ALL, nullptr, 0);
    ASSERT_GT(size, 100);
    // One byte longer than the record and filled with 'x', so that a stray write shows, even one
    // just past the record's end.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x');
    EXPECT_EQ(vkbContextRecord(context.get(), VKB_RECORD_ALL, buffer.data(), static_cast<uint64_t>(size - 1)),
              size);
    EXPECT_EQ(buffer[0], 'x');  // too small: nothing written
    EXPECT_EQ(vkbContextRecord(context.get(), VKB_RECORD_ALL, buffer.data(), static_cast<uint64_t>(size)),
              size);
    EXPECT_EQ(buffer[0], '{');
    EXPECT_EQ(buffer[static_cast<size_t>(size)], 'x');  // no room for a terminator: none written
    // With one byte to spare a terminator is added, yet the answer stays the record's own length.
    EXPECT_EQ(vkbContextRecord(context.get(), VKB_RECORD_ALL, buffer.data(), buffer.size()), size);
    EXPECT_EQ(buffer[static_cast<size_t>(size)], '\0');
    // Reads the buffer as a C string, which relies on the terminator written by the call above.
    // The record must be a single line.
    EXPECT_EQ(std::string_view(buffer.data()).find('\n'), std::string_view::npos);
}

// Names and value texts come from the module, while keys and the summary are made without it, so
// they must be there in a context that never loaded one.
TEST(Record, WithoutAModuleEntriesHaveNeitherNamesNorValues) {
    const Context context = MakeContext(false);
    ASSERT_GE(Open(context.get(), std::string(VKB_SAMPLES_DIR) + "/Nikon_D70.jpg"), 0);
    const json record = Record(context.get());
    // An assertion that stops the test, because the lines below index the first entry.
    ASSERT_FALSE(record["entries"].empty());
    EXPECT_FALSE(record["entries"][0].contains("name"));
    EXPECT_FALSE(record["entries"][0].contains("value"));
    EXPECT_EQ(record["entries"][0]["key"], "Make");
    EXPECT_EQ(record["summary"]["make"], "NIKON CORPORATION");
}

std::vector<std::string> PhotoFiles() {
    std::vector<std::string> paths;
    // The folders of tests/data (the maker notes' fixtures) too.
    for (const char* folder : {VKB_SAMPLES_DIR, VKB_TEST_DATA_DIR})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                paths.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting makes each run go through the files alike.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Asks for the size with a null buffer, then again with a buffer of that size. No bytes come back
// when the request fails or the size is zero, so two contexts without a thumbnail compare equal.
Bytes Thumbnail(VkbContext* context) {
    ThumbnailRequest request{0, 0, nullptr};
    if (vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &request) < 0 || request.size <= 0) return {};
    Bytes bytes(static_cast<size_t>(request.size));
    request.buffer = bytes.data();
    vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &request);
    return bytes;
}

TEST(Record, OpenOfBytesInMemoryAnswersAsOpenOfTheFile) {
    // Two contexts, because both records of a file must be available at once for the comparison.
    const Context byPath = MakeContext(), inMemory = MakeContext();
    // Bytes in memory have no path, so that member is left out of the texts that are compared;
    // everything else must match character for character.
    const uint32_t parts = VKB_RECORD_ALL & ~VKB_RECORD_PATH;
    for (const std::string& path : PhotoFiles()) {
        SCOPED_TRACE(path);
        const int32_t opened = Open(byPath.get(), path, VKB_CAPTURE_THUMBNAIL);
        Bytes bytes = ReadFile(path);
        EXPECT_EQ(vkbContextOpenMemory(inMemory.get(), bytes.data(), bytes.size(), VKB_CAPTURE_THUMBNAIL),
                  opened);
        // The bytes are the caller's again once the call returns.
        std::fill(bytes.begin(), bytes.end(), 0xEE);
        // Asked for only after the caller's bytes were overwritten with 0xEE: a context still
        // reading from that buffer would give a different record here, or a different thumbnail on
        // the next line.
        EXPECT_EQ(RecordText(inMemory.get(), parts), RecordText(byPath.get(), parts));
        EXPECT_EQ(Thumbnail(inMemory.get()), Thumbnail(byPath.get()));
        EXPECT_FALSE(Record(inMemory.get()).contains("path"));
    }
    // A null pointer with a length is a bad argument and gives -1, but with length 0 it stands for
    // an empty file, which is merely not Exif. A null context is refused with -1 before an empty
    // input matters.
    EXPECT_EQ(vkbContextOpenMemory(inMemory.get(), nullptr, 10, 0), -1);
    EXPECT_EQ(vkbContextOpenMemory(inMemory.get(), nullptr, 0, 0), VKB_E_NOT_EXIF);
    EXPECT_EQ(vkbContextOpenMemory(nullptr, "", 0, 0), -1);
}

}  // namespace
}  // namespace vkbtest
