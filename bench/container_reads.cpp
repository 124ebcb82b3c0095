// What the box readers read of a file, beside what they must: the system's
// reads and the bytes they delivered (SourceFile::Reads) for
//   (a) a video of 2 GiB (sparse: the 'ftyp' and 'moov' of a real small MP4
//       around 2 GiB of media data that is never written), whose 'moov'
//       stands last: it must cost what its 'moov' costs, at most 1 MiB and
//       a few dozen reads;
//   (b) a phone's HEIC, a grid of 48 tiles, with the Exif of
//       samples/Canon_40D.jpg as its item after the meta box (at the start
//       of the media data, or after the tiles), beside that JPEG itself:
//       the reads of each, and, under Google Benchmark, the time of an Open
//       with the thumbnail, a text enumeration and the thumbnail through
//       the C interface.
//
//   build/bin/vkb_container_reads [--benchmark_filter=...]
//
// The files are written into $TMPDIR (else /tmp) and removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "exif/entry_store.h"
#include "exif/value_array.h"
#include "parsing/directory_walk.h"
#include "parsing/open_source.h"
#include "platform/source_file.h"
#include "samples.h"
#include "vkbcore.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutBig(Bytes& out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
Bytes Box(const std::string& type, const Bytes& content) {
    Bytes box;
    PutBig(box, 8 + content.size(), 4);
    Put(box, Text(type));
    Put(box, content);
    return box;
}
Bytes FullBox(const std::string& type, uint8_t version, const Bytes& content) {
    Bytes fields;
    PutBig(fields, uint32_t{version} << 24, 4);
    Put(fields, content);
    return Box(type, fields);
}

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string TempPath(const std::string& name) {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/vkb_bench_" + name;
}

void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The top-level box of `type` of a file, whole.
Bytes TopBox(const Bytes& file, const std::string& type) {
    for (size_t at = 0; at + 8 <= file.size();) {
        const uint32_t size =
            uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | file[at + 2] << 8 | file[at + 3];
        if (size < 8 || at + size > file.size()) break;
        if (std::memcmp(file.data() + at + 4, type.data(), 4) == 0)
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                         file.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return {};
}

// (a) 'ftyp', an 'mdat' of 2 GiB by its 64-bit size, never written (the
// file is sparse), then 'moov'.
std::string MakeLongVideo() {
    const Bytes fixture = ReadAll(VKB_TEST_DATA_DIR "/video/mp4_rotation_location.mp4");
    const Bytes ftyp = TopBox(fixture, "ftyp"), moov = TopBox(fixture, "moov");
    constexpr uint64_t kMediaBytes = uint64_t{2} << 30;
    Bytes head = ftyp;
    PutBig(head, 1, 4);
    Put(head, Text("mdat"));
    PutBig(head, 16 + kMediaBytes, 8);
    const std::string path = TempPath("long_video.mp4");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::pwrite(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()) ||
        ::pwrite(fd, moov.data(), moov.size(), static_cast<off_t>(head.size() + kMediaBytes)) !=
            static_cast<ssize_t>(moov.size()))
        std::perror(path.c_str());
    ::close(fd);
    return path;
}

// The TIFF structure of a JPEG's Exif segment.
Bytes ExifOf(const Bytes& jpeg) {
    for (size_t at = 2; at + 4 <= jpeg.size();) {
        const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == 0xE1 && std::memcmp(jpeg.data() + at + 4, "Exif\0\0", 6) == 0)
            return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at + 10),
                         jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        at += 2 + length;
    }
    return {};
}

// (b) A phone's HEIC: 48 HEVC tiles of `tileBytes` each behind one grid
// item (its descriptor in 'idat'), the Exif item describing it, and the
// properties a phone writes; the Exif's bytes stand first in 'mdat', right
// behind the meta box, or after the tiles.
std::string MakePhoneHeic(const Bytes& tiff, bool exifFirst, const std::string& name) {
    constexpr uint32_t kTiles = 48, kGrid = 49, kExif = 50;
    constexpr size_t kTileBytes = 40000;
    Bytes exif;
    PutBig(exif, 6, 4);
    Put(exif, Text(std::string("Exif\0\0", 6)));
    Put(exif, tiff);

    const auto meta = [&](uint64_t mdatContent) {
        Bytes iinf;
        PutBig(iinf, kExif, 2);
        for (uint32_t id = 1; id <= kExif; ++id) {
            Bytes infe;
            infe.reserve(9);
            PutBig(infe, id, 2);
            PutBig(infe, 0, 2);
            for (const char c : std::string_view(id <= kTiles ? "hvc1" : id == kGrid ? "grid" : "Exif"))
                infe.push_back(static_cast<uint8_t>(c));
            infe.push_back(0);
            Put(iinf, FullBox("infe", 2, infe));
        }
        Bytes dimg;
        PutBig(dimg, kGrid, 2);
        PutBig(dimg, kTiles, 2);
        for (uint32_t id = 1; id <= kTiles; ++id) PutBig(dimg, id, 2);
        Bytes cdsc;
        PutBig(cdsc, kExif, 2);
        PutBig(cdsc, 1, 2);
        PutBig(cdsc, kGrid, 2);
        Bytes iref = Box("dimg", dimg);
        Put(iref, Box("cdsc", cdsc));
        Bytes ispe;
        PutBig(ispe, 512, 4);
        PutBig(ispe, 512, 4);
        Bytes ipco = Box("hvcC", Bytes(110, 0x42));
        Put(ipco, FullBox("ispe", 0, ispe));
        Put(ipco, Box("colr", Bytes(560, 0x11)));  // an ICC profile, as phones embed
        Put(ipco, FullBox("irot", 0, {}));
        Bytes ipma;
        PutBig(ipma, kGrid, 4);
        for (uint32_t id = 1; id <= kGrid; ++id) {
            PutBig(ipma, id, 2);
            ipma.push_back(2);
            ipma.push_back(0x81);
            ipma.push_back(0x02);
        }
        Bytes iprp = Box("ipco", ipco);
        Put(iprp, FullBox("ipma", 0, ipma));
        // Version 1, offsets and lengths of 4 bytes, no base offset.
        Bytes iloc;
        PutBig(iloc, 0x4400, 2);
        PutBig(iloc, kExif, 2);
        const uint64_t tilesAt = mdatContent + (exifFirst ? exif.size() : 0);
        const uint64_t exifAt = exifFirst ? mdatContent : mdatContent + kTiles * kTileBytes;
        for (uint32_t id = 1; id <= kExif; ++id) {
            PutBig(iloc, id, 2);
            PutBig(iloc, id == kGrid ? 1 : 0, 2);  // the grid's descriptor lies in 'idat'
            PutBig(iloc, 0, 2);
            PutBig(iloc, 1, 2);
            if (id <= kTiles) {
                PutBig(iloc, tilesAt + (id - 1) * kTileBytes, 4);
                PutBig(iloc, kTileBytes, 4);
            } else if (id == kGrid) {
                PutBig(iloc, 0, 4);
                PutBig(iloc, 8, 4);
            } else {
                PutBig(iloc, exifAt, 4);
                PutBig(iloc, exif.size(), 4);
            }
        }
        Bytes hdlr(4, 0);
        Put(hdlr, Text("pict"));
        hdlr.resize(hdlr.size() + 13, 0);
        Bytes pitm;
        PutBig(pitm, kGrid, 2);
        Bytes content = FullBox("hdlr", 0, hdlr);
        Put(content, FullBox("pitm", 0, pitm));
        Put(content, FullBox("iinf", 0, iinf));
        Put(content, FullBox("iref", 0, iref));
        Put(content, Box("iprp", iprp));
        Put(content, FullBox("iloc", 1, iloc));
        Put(content, Box("idat", {0, 0, 5, 7, 0, 0, 0x0F, 0xC0}));
        return FullBox("meta", 0, content);
    };
    Bytes ftyp = Text("heic");
    PutBig(ftyp, 0, 4);
    Put(ftyp, Text("mif1heicMiHE"));
    Bytes file = Box("ftyp", ftyp);
    const size_t metaSize = meta(0).size();
    Put(file, meta(file.size() + metaSize + 8));
    Bytes mdat;
    if (exifFirst) Put(mdat, exif);
    for (uint32_t t = 0; t < kTiles; ++t) mdat.resize(mdat.size() + kTileBytes, static_cast<uint8_t>(t));
    if (!exifFirst) Put(mdat, exif);
    Put(file, Box("mdat", mdat));
    const std::string path = TempPath(name);
    Write(path, file);
    return path;
}

// The reads of one Open through the readers, Exif and metadata wanted.
struct AllOfIt : vkb::DirectoryVisitor {
    bool WantsMetadata() const override { return true; }
    void OnMetadataEntry(const vkb::MetadataEntry&) override { ++entries; }
    int entries = 0;
};

void PrintReads(const char* what, const std::string& path) {
    vkb::SourceFile file;
    vkb::ValueArray values;
    vkb::EntryStore store;
    AllOfIt visitor;
    const int32_t result = vkb::OpenSource(file, values, path, visitor, store);
    // Close has forgotten the size; the counts stay until the next Open.
    std::printf(
        "%-44s %12llu bytes in file  result %4d  exif %3d  quicktime %3d  reads %3llu  bytes read %8llu\n",
        what, static_cast<unsigned long long>(std::filesystem::file_size(path)), result,
        store.ExifEntryCount(), visitor.entries, static_cast<unsigned long long>(file.Reads().calls),
        static_cast<unsigned long long>(file.Reads().bytes));
}

// Open with the thumbnail, every entry as text, and the thumbnail.
void OpenEnumerateThumbnail(benchmark::State& state, const std::string& path) {
    VkbContext* context = vkbContextCreate();
    const InitializeRequest module{u"vkb4enu.dll"};
    vkbContextInitialize(context, &module);
    std::u16string wide = Wide(path);
    std::vector<char> name(512), value(65536);
    std::vector<uint8_t> thumbnail(1 << 20);
    const EnumerationRequest limits{512, 65536, 65536};
    for (auto _ : state) {
        const int32_t n = vkbContextBegin(context, VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, wide.data());
        if (n <= 0) {
            state.SkipWithError("open failed");
            break;
        }
        vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, const_cast<EnumerationRequest*>(&limits));
        for (int32_t i = 0; i < n; ++i) {
            EntryRequest request{0, 0, 0, name.data(), value.data()};
            vkbContextBegin(context, VKB_CMD_NEXT_ENTRY, &request);
        }
        ThumbnailRequest request{static_cast<uint32_t>(thumbnail.size()), 0, thumbnail.data()};
        benchmark::DoNotOptimize(vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &request));
    }
    vkbContextDestroy(context);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string jpeg = VKB_SAMPLES_DIR "/Canon_40D.jpg";
    const Bytes tiff = ExifOf(ReadAll(jpeg));
    const std::string video = MakeLongVideo();
    const std::string heicFirst = MakePhoneHeic(tiff, true, "phone_exif_first.heic");
    const std::string heicLast = MakePhoneHeic(tiff, false, "phone_exif_last.heic");
    // The JPEG with image data of a phone's size behind its Exif: its head
    // read is as long as the HEIC's.
    const std::string jpegLarge = TempPath("phone_size.jpg");
    {
        Bytes bytes = ReadAll(jpeg);
        bytes.insert(bytes.end() - 2, size_t{2} << 20, 0x55);
        Write(jpegLarge, bytes);
    }

    PrintReads("video of 2 GiB, 'moov' last", video);
    PrintReads("phone HEIC, Exif behind the meta box", heicFirst);
    PrintReads("phone HEIC, Exif after the tiles", heicLast);
    PrintReads("the JPEG of the same Exif", jpeg);
    PrintReads("that JPEG, 2 MiB of image data behind", jpegLarge);

    benchmark::RegisterBenchmark("OpenEnumerateThumbnail/jpeg", OpenEnumerateThumbnail, jpeg);
    benchmark::RegisterBenchmark("OpenEnumerateThumbnail/jpeg_phone_size", OpenEnumerateThumbnail, jpegLarge);
    benchmark::RegisterBenchmark("OpenEnumerateThumbnail/heic_exif_first", OpenEnumerateThumbnail, heicFirst);
    benchmark::RegisterBenchmark("OpenEnumerateThumbnail/heic_exif_last", OpenEnumerateThumbnail, heicLast);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::getenv("VKB_BENCH_KEEP") == nullptr)
        for (const std::string& path : {video, heicFirst, heicLast, jpegLarge}) std::filesystem::remove(path);
    return 0;
}
