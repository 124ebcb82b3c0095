// Per sample file, all in one run on one machine:
// - floor: what any reader pays, open the file, read 64 KiB, close it;
// - vkb_open_raw: Open plus a raw enumeration of every entry (no module),
//   beside libexif_load, libexif's parse with a walk over the raw entries;
// - vkb_open_text: Open with the English module plus a text enumeration of
//   every entry (name and value text), beside libexif_text
//   (exif_data_new_from_file, exif_entry_get_value of every entry) and
//   exiv2_print (ImageFactory::open, readMetadata, print() of every
//   Exifdatum). Ours also names every entry, which the other two skip.
// - the same two for the container files of tests/data, which hold the
//   Exif of Canon_40D.jpg: a HEIC and the others against that JPEG.
// - vkb_open_text_thumbnail: what a viewer does for each file, Open with
//   the module and the thumbnail, a text enumeration, the thumbnail fetched.
// VKB_BENCH_FILES=FOLDER adds the files of FOLDER to the samples.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libexif/exif-data.h>
#include <unistd.h>

#include <cstring>
#include <exiv2/exiv2.hpp>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

namespace {

// Loads the English module, or unloads it, before a benchmark's loop.
bool UseModule(bool loaded) {
    // Module state belongs to the whole process, not to one benchmark, so it is remembered here
    // across calls. The framework may call a benchmark function several times while it settles on
    // an iteration count; only a call that changes the mode reaches the library.
    static bool isLoaded = false;
    if (loaded == isLoaded) return true;
    const std::u16string name = loaded ? u"vkb4enu.dll" : u"";
    const InitializeRequest request{name.c_str()};
    if (vkbInitialize(&request) != 0) return false;
    // Recorded only after the library has accepted the request, so a failed switch is tried again
    // by the next caller.
    isLoaded = loaded;
    return true;
}

// The path is widened and the buffer allocated before the loop, so the figure holds only the
// library calls: Open, start of enumeration, then one call per entry.
void VkbOpenRaw(benchmark::State& state, const std::string& path) {
    if (!UseModule(false)) return state.SkipWithError("module not unloaded");
    const std::u16string wide = Wide(path);
    // Room for the record's fixed part plus a value of 65536 bytes, the same limit the enumeration
    // request below states. The two numbers must change together.
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536);
    EnumerationRequest limits{0, 0, 65536};
    int64_t entries = 0;
    for (auto _ : state) {
        const int32_t n = vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(wide.c_str()));
        // Open returns the entry count, and the enumeration must announce the same one, since the
        // loop below makes exactly n calls. A count of zero ends the benchmark just as a negative
        // result does.
        if (n <= 0 || vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != n) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("open failed");
            break;
        }
        for (int32_t i = 0; i < n; ++i) vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data());
        benchmark::DoNotOptimize(record.data());
        entries += n;
    }
    // The total is divided by the number of iterations: 3 rounds over 50 entries sum to 150 and
    // are reported as 50.
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

// Open is asked for no thumbnail here, unlike in the raw benchmark, so capturing one is not part
// of this figure.
void VkbOpenText(benchmark::State& state, const std::string& path) {
    if (!UseModule(true)) return state.SkipWithError("vkb4enu.dll not found next to the library");
    const std::u16string wide = Wide(path);
    std::vector<char> name(512), value(65536);
    EnumerationRequest limits{512, 65536, 0};
    int64_t entries = 0;
    for (auto _ : state) {
        const int32_t n = vkbBegin(VKB_CMD_OPEN, const_cast<char16_t*>(wide.c_str()));
        if (n <= 0 || vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != n) {
            state.SkipWithError("open failed");
            break;
        }
        for (int32_t i = 0; i < n; ++i) {
            // Built anew for each entry, so every call starts from the same zeroed fields and the
            // same two buffers; the texts of the previous entry are not kept.
            EntryRequest request{0, 0, 0, name.data(), value.data()};
            vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
        }
        benchmark::DoNotOptimize(value.data());
        entries += n;
    }
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

void VkbOpenTextThumbnail(benchmark::State& state, const std::string& path) {
    if (!UseModule(true)) return state.SkipWithError("vkb4enu.dll not found next to the library");
    const std::u16string wide = Wide(path);
    std::vector<char> name(512), value(65536);
    std::vector<uint8_t> thumbnail(65536);
    EnumerationRequest limits{512, 65536, 0};
    int64_t entries = 0;
    for (auto _ : state) {
        const int32_t n = vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(wide.c_str()));
        if (n <= 0 || vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != n) {
            state.SkipWithError("open failed");
            break;
        }
        for (int32_t i = 0; i < n; ++i) {
            EntryRequest request{0, 0, 0, name.data(), value.data()};
            vkbBegin(VKB_CMD_NEXT_ENTRY, &request);
        }
        // The first request passes no buffer and only learns the size. The second is made when
        // that size is above zero and fits the 65536 bytes allocated above; otherwise the round
        // goes on without a fetch and still counts its entries.
        ThumbnailRequest ask{0, 0, nullptr};
        if (vkbBegin(VKB_CMD_GET_THUMBNAIL, &ask) == 0 && ask.size > 0 &&
            ask.size <= static_cast<int32_t>(thumbnail.size())) {
            ThumbnailRequest fetch{0, ask.size, thumbnail.data()};
            vkbBegin(VKB_CMD_GET_THUMBNAIL, &fetch);
        }
        benchmark::DoNotOptimize(value.data());
        entries += n;
    }
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

// What one walk over a file's entries gathers. The text buffer is scratch space reused by each
// entry, and a longer value is cut to fit it; summing the lengths gives the formatted texts a use.
struct ValueSink {
    char text[1024];
    uint64_t length = 0;
    int64_t entries = 0;
};

void EntryValue(ExifEntry* entry, void* user) {
    auto* sink = static_cast<ValueSink*>(user);
    sink->length += std::strlen(exif_entry_get_value(entry, sink->text, sizeof sink->text));
    ++sink->entries;
}

// Middle step of libexif's two-level walk, from data to contents to entries; the sink's pointer
// passes through untouched.
void ContentValues(ExifContent* content, void* user) {
    exif_content_foreach_entry(content, EntryValue, user);
}

void LibexifText(benchmark::State& state, const std::string& path) {
    int64_t entries = 0;
    for (auto _ : state) {
        ExifData* data = exif_data_new_from_file(path.c_str());
        if (data == nullptr) {
            state.SkipWithError("libexif found no data");
            break;
        }
        ValueSink sink;
        exif_data_foreach_content(data, ContentValues, &sink);
        benchmark::DoNotOptimize(sink.length);
        entries += sink.entries;
        // The caller owns the loaded data, so it is released in each round, and its release is
        // part of the measured cost.
        exif_data_unref(data);
    }
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

// The image is created and destroyed within each round, so its cleanup is timed as well.
void Exiv2Print(benchmark::State& state, const std::string& path) {
    int64_t entries = 0;
    for (auto _ : state) {
        try {
            auto image = Exiv2::ImageFactory::open(path);
            image->readMetadata();
            uint64_t length = 0;
            for (const Exiv2::Exifdatum& datum : image->exifData()) {
                length += datum.print().size();
                ++entries;
            }
            benchmark::DoNotOptimize(length);
        } catch (const std::exception& e) {
            // Exiv2 reports failure by throwing. Caught here, an unreadable file fails its own
            // benchmark and the remaining ones still run.
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

// Touches each raw entry without formatting it. An entry with tag 274, size 2 and first byte 1
// adds 277; the size is checked first because an empty entry has no byte to read.
void CountEntry(ExifEntry* entry, void* user) {
    auto* sum = static_cast<uint64_t*>(user);
    *sum += entry->tag + entry->size + (entry->size ? entry->data[0] : 0);
}

void CountContent(ExifContent* content, void* user) {
    exif_content_foreach_entry(content, CountEntry, user);
}

void LibexifLoad(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        ExifData* data = exif_data_new_from_file(path.c_str());
        if (data == nullptr) {
            state.SkipWithError("libexif found no data");
            break;
        }
        uint64_t sum = 0;
        exif_data_foreach_content(data, CountContent, &sum);
        benchmark::DoNotOptimize(sum);
        exif_data_unref(data);
    }
}

void Floor(benchmark::State& state, const std::string& path) {
    std::vector<uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Exiv2's warnings would otherwise be printed inside the timed loop and between the lines of
    // the report.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    for (const std::string& path : BenchPaths()) {
        const std::string name = std::filesystem::path(path).filename().string();
        // The comparison is case-sensitive: a file ending in ".JPG" gets no libexif benchmarks.
        const bool jpeg = name.ends_with(".jpg");  // libexif reads JPEG files only
        // Registration copies both the temporary name and the path, so neither has to outlive this
        // loop.
        benchmark::RegisterBenchmark(("floor/" + name).c_str(), Floor, path);
        benchmark::RegisterBenchmark(("vkb_open_raw/" + name).c_str(), VkbOpenRaw, path);
        if (jpeg) benchmark::RegisterBenchmark(("libexif_load/" + name).c_str(), LibexifLoad, path);
        // Benchmarks run in the order registered by default, so the module is unloaded for a
        // file's raw run and loaded again for its text runs; UseModule does this before the timing
        // starts.
        benchmark::RegisterBenchmark(("vkb_open_text/" + name).c_str(), VkbOpenText, path);
        benchmark::RegisterBenchmark(("vkb_open_text_thumbnail/" + name).c_str(), VkbOpenTextThumbnail, path);
        if (jpeg) benchmark::RegisterBenchmark(("libexif_text/" + name).c_str(), LibexifText, path);
        benchmark::RegisterBenchmark(("exiv2_print/" + name).c_str(), Exiv2Print, path);
    }
    for (const char* name : {"canon_40d_heifenc.heic", "canon_40d.avif", "canon_40d.png", "canon_40d.webp",
                             "canon_40d.jxl", "canon_40d_cjxl.jxl"}) {
        const std::string path = std::string(VKB_TEST_DATA_DIR) + "/" + name;
        benchmark::RegisterBenchmark((std::string("vkb_open_raw/") + name).c_str(), VkbOpenRaw, path);
        benchmark::RegisterBenchmark((std::string("vkb_open_text/") + name).c_str(), VkbOpenText, path);
    }
    // Reads the command line's flags, such as the name filter, and so must come before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
