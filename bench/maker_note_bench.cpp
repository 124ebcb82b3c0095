// What reading the maker note costs an Open, per camera file, through a
// context with the English module:
// - vkb_default: the default context (vkbBegin), which keeps no record and
//   reads no metadata beyond the Exif directories;
// - vkb_context: a context's Open without options (it keeps a record, so it
//   reads the maker note and the SubIFDs for it);
// - vkb_all_metadata: the same with VKB_OPEN_ALL_METADATA, which also
//   counts and enumerates them.
// Each Open is followed by a text enumeration of every entry it counts.
// The files: the samples with a maker note, then the maker-note fixtures of
// tests/data/makernotes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

namespace {

std::vector<std::string> CameraFiles() {
    std::vector<std::string> paths = {std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg",
                                      std::string(VKB_SAMPLES_DIR) + "/Nikon_D70.jpg",
                                      std::string(VKB_SAMPLES_DIR) + "/Fujifilm_FinePix_E500.jpg"};
    for (const char* name : {"canon.jpg", "nikon.jpg", "olympus.jpg", "apple.jpg", "nef_like.nef"})
        paths.push_back(std::string(VKB_TEST_DATA_DIR) + "/makernotes/" + name);
    return paths;
}

VkbContext* EnglishContext() {
    VkbContext* context = vkbContextCreate();
    const InitializeRequest request{u"vkb4enu.dll"};
    if (context != nullptr && vkbContextInitialize(context, &request) != 0) {
        vkbContextDestroy(context);
        return nullptr;
    }
    return context;
}

// Opens and enumerates through `begin`, a context's vkbContextBegin or the default's.
template <typename Begin>
void OpenAndEnumerate(benchmark::State& state, const std::string& path, uint32_t options, Begin begin) {
    const std::u16string wide = Wide(path);
    std::vector<char> name(512), value(65536);
    EnumerationRequest limits{512, 65536, 0};
    int64_t entries = 0;
    for (auto _ : state) {
        const int32_t n = begin(VKB_CMD_OPEN | options, const_cast<char16_t*>(wide.c_str()));
        if (n <= 0 || begin(VKB_CMD_BEGIN_ENUMERATION, &limits) != n) {
            state.SkipWithError("open failed");
            break;
        }
        for (int32_t i = 0; i < n; ++i) {
            EntryRequest request{0, 0, 0, name.data(), value.data()};
            begin(VKB_CMD_NEXT_ENTRY, &request);
        }
        benchmark::DoNotOptimize(value.data());
        entries += n;
    }
    state.counters["entries"] =
        benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

// The default context's module, loaded once: each benchmark runs its
// function several times.
bool DefaultModuleLoaded() {
    static const bool loaded = [] {
        const InitializeRequest request{u"vkb4enu.dll"};
        return vkbInitialize(&request) == 0;
    }();
    return loaded;
}

void Default(benchmark::State& state, const std::string& path) {
    if (!DefaultModuleLoaded()) return state.SkipWithError("vkb4enu.dll not found next to the library");
    OpenAndEnumerate(state, path, 0, [](uint32_t command, void* r) { return vkbBegin(command, r); });
}

void OnContext(benchmark::State& state, const std::string& path, uint32_t options) {
    VkbContext* context = EnglishContext();
    if (context == nullptr) return state.SkipWithError("no context with the English module");
    OpenAndEnumerate(state, path, options,
                     [context](uint32_t command, void* r) { return vkbContextBegin(context, command, r); });
    vkbContextDestroy(context);
}

const bool kRegistered = [] {
    for (const std::string& path : CameraFiles()) {
        if (!std::filesystem::exists(path)) continue;
        const std::string file = std::filesystem::path(path).filename().string();
        benchmark::RegisterBenchmark(("vkb_default/" + file).c_str(), Default, path);
        benchmark::RegisterBenchmark(("vkb_context/" + file).c_str(), OnContext, path, 0u);
        benchmark::RegisterBenchmark(("vkb_all_metadata/" + file).c_str(), OnContext, path,
                                     static_cast<uint32_t>(VKB_OPEN_ALL_METADATA));
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
