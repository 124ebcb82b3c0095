// Throughput of contexts side by side: N threads, each with a context of its
// own and the English module (one shared copy), each opening the samples in
// turn: Open with the thumbnail, a text enumeration of every entry, the
// thumbnail fetched. items_per_second is files per second over all threads,
// by wall time; the ratio of the N-thread figure to the one-thread figure
// is how well contexts scale on this machine's cores.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

namespace {

const std::vector<std::u16string>& WidePaths() {
    static const std::vector<std::u16string> paths = [] {
        std::vector<std::u16string> wide;
        for (const std::string& path : SamplePaths()) wide.push_back(Wide(path));
        return wide;
    }();
    return paths;
}

void ContextsOverSamples(benchmark::State& state) {
    const auto& paths = WidePaths();
    VkbContext* context = vkbContextCreate();
    const InitializeRequest module{u"vkb4enu.dll"};
    if (context == nullptr || vkbContextInitialize(context, &module) != 0) {
        vkbContextDestroy(context);
        return state.SkipWithError("no context, or vkb4enu.dll not found next to the library");
    }
    std::vector<char> name(512), value(65536);
    std::vector<uint8_t> thumbnail(65536);
    EnumerationRequest limits{512, 65536, 0};
    // Each thread starts at another sample, so that they do not all read
    // the same file at the same moment.
    size_t next = static_cast<size_t>(state.thread_index());
    int64_t entries = 0;
    for (auto _ : state) {
        char16_t* path = const_cast<char16_t*>(paths[next++ % paths.size()].c_str());
        const int32_t n = vkbContextBegin(context, VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, path);
        if (n <= 0 || vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits) != n) {
            state.SkipWithError("open failed");
            break;
        }
        for (int32_t i = 0; i < n; ++i) {
            EntryRequest request{0, 0, 0, name.data(), value.data()};
            vkbContextBegin(context, VKB_CMD_NEXT_ENTRY, &request);
        }
        ThumbnailRequest ask{0, 0, nullptr};
        if (vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &ask) == 0 && ask.size > 0 &&
            ask.size <= static_cast<int32_t>(thumbnail.size())) {
            ThumbnailRequest fetch{0, ask.size, thumbnail.data()};
            vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &fetch);
        }
        benchmark::DoNotOptimize(value.data());
        entries += n;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
    vkbContextDestroy(context);
}

BENCHMARK(ContextsOverSamples)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
