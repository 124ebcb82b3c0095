// Maker notes through the C interface: without VKB_OPEN_ALL_METADATA an
// Open counts and enumerates the Exif entries as it always did, the
// default context reading no note at all; with it the note's entries come
// after them, named in the module's language; a context's record has them
// either way. And a HEIF file's turn of its image in the record's summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

const std::string kFolder = std::string(VKB_TEST_DATA_DIR) + "/makernotes/";

struct Seen {
    uint32_t kind;
    uint16_t tag;
    std::string name, value;
    bool operator==(const Seen&) const = default;
};

template <typename Begin>
std::vector<Seen> Enumerate(int32_t count, Begin begin) {
    std::vector<Seen> seen;
    std::vector<char> name(512), value(65536);
    EnumerationRequest limits{512, 65536, 0};
    if (begin(VKB_CMD_BEGIN_ENUMERATION, &limits) != count) return {};
    for (int32_t i = 0; i < count; ++i) {
        EntryRequest request{0, 0, 0, name.data(), value.data()};
        begin(VKB_CMD_NEXT_ENTRY, &request);
        seen.push_back({request.kind, request.tag, name.data(), value.data()});
    }
    return seen;
}

VkbContext* ContextWith(const char16_t* module) {
    VkbContext* context = vkbContextCreate();
    const InitializeRequest request{module};
    EXPECT_EQ(vkbContextInitialize(context, &request), 0);
    return context;
}

int32_t OpenOn(VkbContext* context, const std::string& path, uint32_t options) {
    std::u16string wide(path.begin(), path.end());
    return vkbContextBegin(context, VKB_CMD_OPEN | options, wide.data());
}

size_t Count(const std::vector<Seen>& seen, uint32_t kind) {
    size_t n = 0;
    for (const Seen& s : seen) n += s.kind == kind;
    return n;
}

TEST(MakerNoteOpen, TheExifEntriesAloneUnlessAskedFor) {
    const InitializeRequest english{u"vkb4enu.dll"};
    ASSERT_EQ(vkbInitialize(&english), 0);
    for (const char* name : {"canon.jpg", "nikon.jpg", "olympus.jpg", "apple.jpg", "nef_like.nef"}) {
        SCOPED_TRACE(name);
        const std::string path = kFolder + name;
        std::u16string wide(path.begin(), path.end());
        const auto begin = [](uint32_t command, void* request) { return vkbBegin(command, request); };

        const int32_t exif = vkbBegin(VKB_CMD_OPEN, wide.data());
        ASSERT_GT(exif, 0);
        const std::vector<Seen> plain = Enumerate(exif, begin);
        EXPECT_EQ(Count(plain, VKB_KIND_MAKER_NOTE), 0u);

        const int32_t all = vkbBegin(VKB_CMD_OPEN | VKB_OPEN_ALL_METADATA, wide.data());
        const std::vector<Seen> every = Enumerate(all, begin);
        ASSERT_GT(all, exif);
        // The Exif entries first, the same as without the option.
        EXPECT_EQ(std::vector<Seen>(every.begin(), every.begin() + exif), plain);
        for (size_t i = static_cast<size_t>(exif); i < every.size(); ++i)
            EXPECT_TRUE(every[i].kind == VKB_KIND_MAKER_NOTE ||
                        every[i].kind == VKB_KIND_MAKER_NOTE_EQUIPMENT ||
                        every[i].kind == VKB_KIND_SUB_IMAGES)
                << every[i].kind;

        // A context keeps a record, so it reads the note; its count is the Exif's still.
        VkbContext* context = ContextWith(u"vkb4enu.dll");
        EXPECT_EQ(OpenOn(context, path, 0), exif);
        EXPECT_EQ(OpenOn(context, path, VKB_OPEN_ALL_METADATA), all);
        std::string record(static_cast<size_t>(vkbContextRecord(context, VKB_RECORD_ENTRIES, nullptr, 0)),
                           '\0');
        vkbContextRecord(context, VKB_RECORD_ENTRIES, record.data(), record.size());
        EXPECT_EQ(nlohmann::json::parse(record)["entries"].size(), static_cast<size_t>(all));
        OpenOn(context, path, 0);
        record.resize(static_cast<size_t>(vkbContextRecord(context, VKB_RECORD_ENTRIES, nullptr, 0)));
        vkbContextRecord(context, VKB_RECORD_ENTRIES, record.data(), record.size());
        EXPECT_EQ(nlohmann::json::parse(record)["entries"].size(), static_cast<size_t>(all));
        vkbContextDestroy(context);
    }
}

TEST(MakerNoteOpen, NamesInTheModulesLanguage) {
    struct Case {
        const char16_t* module;
        const char* name;
    };
    for (const Case& c : {Case{u"vkb4enu.dll", "LensModel"}, Case{u"vkb4jpn.dll", "レンズモデル"}}) {
        VkbContext* context = ContextWith(c.module);
        const int32_t n = OpenOn(context, kFolder + "olympus.jpg", VKB_OPEN_ALL_METADATA);
        const auto seen = Enumerate(n, [context](uint32_t command, void* request) {
            return vkbContextBegin(context, command, request);
        });
        const Seen* lens = nullptr;
        for (const Seen& s : seen)
            if (s.kind == VKB_KIND_MAKER_NOTE_EQUIPMENT && s.tag == 0x0203) lens = &s;
        ASSERT_NE(lens, nullptr);
        EXPECT_EQ(lens->name, c.name);
        EXPECT_EQ(lens->value, "OLYMPUS M.12-40mm F2.8");
        vkbContextDestroy(context);
    }
}

// A phone's HEIC: no Orientation in its Exif, the turn in the primary
// item's 'irot' (three quarters anticlockwise: Exif's 6).
TEST(MakerNoteOpen, AHeifFilesTurnIsItsOrientation) {
    using namespace vkbtest;
    TiffBuilder tiff(Order::kBig);
    tiff.Ifd0().Ascii(0x010F, "Apple").Ascii(0x0110, "iPhone 13");
    vkbtest::HeifLayout layout;
    layout.ilocVersion = 1;
    layout.constructionMethod = 1;  // the Exif in 'idat': the boxes added to 'meta' move nothing
    Bytes heic = WrapInHeif(OffsetPrefixed(tiff.Build()), layout);
    Bytes pitm;
    PutBig(pitm, 1, 2);
    Bytes ipma;
    PutBig(ipma, 1, 4);
    PutBig(ipma, 1, 2);
    ipma.insert(ipma.end(), {2, 0x01, 0x82});
    Bytes iprp = IsoBox("ipco", [] {
        Bytes ipco = IsoFullBox("ispe", 0, 0, Bytes(8, 0));
        const Bytes irot = IsoBox("irot", {3});
        ipco.insert(ipco.end(), irot.begin(), irot.end());
        return ipco;
    }());
    const Bytes association = IsoFullBox("ipma", 0, 0, ipma);
    iprp.insert(iprp.end(), association.begin(), association.end());
    Bytes added = IsoFullBox("pitm", 0, 0, pitm);
    const Bytes properties = IsoBox("iprp", iprp);
    added.insert(added.end(), properties.begin(), properties.end());
    // 'meta' follows 'ftyp': its content grows by the boxes added at its end.
    const size_t metaAt =
        (size_t{heic[0]} << 24) | (size_t{heic[1]} << 16) | (size_t{heic[2]} << 8) | heic[3];
    const size_t metaSize = (size_t{heic[metaAt]} << 24) | (size_t{heic[metaAt + 1]} << 16) |
                            (size_t{heic[metaAt + 2]} << 8) | heic[metaAt + 3];
    heic.insert(heic.begin() + static_cast<std::ptrdiff_t>(metaAt + metaSize), added.begin(), added.end());
    Bytes size;
    PutBig(size, metaSize + added.size(), 4);
    std::copy(size.begin(), size.end(), heic.begin() + static_cast<std::ptrdiff_t>(metaAt));

    VkbContext* context = ContextWith(u"vkb4enu.dll");
    ASSERT_EQ(vkbContextOpenMemory(context, heic.data(), heic.size(), 0), 2);
    std::string record(static_cast<size_t>(vkbContextRecord(context, VKB_RECORD_SUMMARY, nullptr, 0)), '\0');
    vkbContextRecord(context, VKB_RECORD_SUMMARY, record.data(), record.size());
    EXPECT_EQ(nlohmann::json::parse(record)["summary"]["orientation"], 6) << record;
    vkbContextDestroy(context);
}

}  // namespace
