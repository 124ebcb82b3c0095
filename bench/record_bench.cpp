// The record's share of a JSON line, per sample file: the file is opened
// once, then its record made over and over in each of its forms (the whole
// line, without raw bytes, the summary with the container facts), so that
// the Open is not in the figure. Beside it, Open alone and Open with the
// whole record, as korbu --json pays them per file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

namespace {

struct ContextDeleter {
    void operator()(VkbContext* context) const { vkbContextDestroy(context); }
};
using Context = std::unique_ptr<VkbContext, ContextDeleter>;

Context EnglishContext() {
    Context context(vkbContextCreate());
    const InitializeRequest request{u"vkb4enu.dll"};
    if (context && vkbContextInitialize(context.get(), &request) != 0) context.reset();
    return context;
}

void RecordOnly(benchmark::State& state, const std::string& path, uint32_t parts) {
    Context context = EnglishContext();
    std::u16string wide = Wide(path);
    if (!context || vkbContextBegin(context.get(), VKB_CMD_OPEN, wide.data()) < 0)
        return state.SkipWithError("cannot read the sample");
    std::vector<char> buffer(1 << 20);
    int64_t size = 0;
    uint32_t round = 0;
    for (auto _ : state) {
        // A second call for the same parts hands out the record made by the
        // first: a bit that asks for nothing alternates, so that every round
        // makes the record anew.
        const uint32_t asked = (round++ & 1) != 0 ? parts | 0x80000000u : parts;
        size = vkbContextRecord(context.get(), asked, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void OpenAndRecord(benchmark::State& state, const std::string& path, bool record) {
    Context context = EnglishContext();
    std::u16string wide = Wide(path);
    if (!context) return state.SkipWithError("no context");
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        if (vkbContextBegin(context.get(), VKB_CMD_OPEN, wide.data()) < 0)
            return state.SkipWithError("cannot read the sample");
        if (record)
            benchmark::DoNotOptimize(
                vkbContextRecord(context.get(), VKB_RECORD_ALL, buffer.data(), buffer.size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& path : BenchPaths()) {
        const std::string name = std::filesystem::path(path).filename().string();
        benchmark::RegisterBenchmark(("record_all/" + name).c_str(), RecordOnly, path, VKB_RECORD_ALL);
        benchmark::RegisterBenchmark(("record_without_raw/" + name).c_str(), RecordOnly, path,
                                     VKB_RECORD_ALL & ~VKB_RECORD_RAW);
        benchmark::RegisterBenchmark(("record_summary/" + name).c_str(), RecordOnly, path,
                                     VKB_RECORD_SUMMARY | VKB_RECORD_CONTAINER | VKB_RECORD_PATH);
        benchmark::RegisterBenchmark(("open/" + name).c_str(), OpenAndRecord, path, false);
        benchmark::RegisterBenchmark(("open_and_record/" + name).c_str(), OpenAndRecord, path, true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
