// Open plus a raw enumeration of every entry, per sample file, beside the
// same job done by libexif and beside the floor of any reader: open the
// file, read 64 KiB, close it. All in one run, on one machine.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libexif/exif-data.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

namespace {

void VkbOpenRaw(benchmark::State& state, const std::string& path) {
    const std::u16string wide = Wide(path);
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + 65536);
    EnumerationRequest limits{0, 0, 65536};
    int64_t entries = 0;
    for (auto _ : state) {
        const int32_t n = vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(wide.c_str()));
        if (n <= 0 || vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits) != n) {
            state.SkipWithError("open failed");
            break;
        }
        for (int32_t i = 0; i < n; ++i) vkbBegin(VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE, record.data());
        benchmark::DoNotOptimize(record.data());
        entries += n;
    }
    state.counters["entries"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

void CountEntry(ExifEntry* entry, void* user) {
    auto* sum = static_cast<uint64_t*>(user);
    *sum += entry->tag + entry->size + (entry->size ? entry->data[0] : 0);
}

void CountContent(ExifContent* content, void* user) { exif_content_foreach_entry(content, CountEntry, user); }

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
    for (const std::string& path : SamplePaths()) {
        const std::string name = std::filesystem::path(path).filename().string();
        benchmark::RegisterBenchmark(("floor/" + name).c_str(), Floor, path);
        benchmark::RegisterBenchmark(("vkb_open_raw/" + name).c_str(), VkbOpenRaw, path);
        if (name.ends_with(".jpg"))  // libexif reads JPEG files only
            benchmark::RegisterBenchmark(("libexif_load/" + name).c_str(), LibexifLoad, path);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
