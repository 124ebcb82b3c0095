// korbu's own share of a JSON line, per sample file: the entries are read
// once, then the summary is collected and the line written over and over,
// so that the library's Open is not in the figure. Beside it, the line as
// the JSON library's serializer escapes each text (the way korbu wrote its
// lines before the streaming writer), on the same entries.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "entry_reader.h"
#include "json_lines.h"
#include "samples.h"
#include "summary.h"
#include "vkbcore.h"

namespace {

struct Entries {
    std::vector<korbu::TextRow> text;
    std::vector<korbu::RawRow> raw;
};

bool LoadModule() {
    static const bool loaded = [] {
        const InitializeRequest request{u"vkb4enu.dll"};
        return vkbInitialize(&request) == 0;
    }();
    return loaded;
}

bool Read(const std::string& path, Entries& entries) {
    korbu::EntryReader reader;
    std::string error;
    return reader.Open(path, 0) > 0 && reader.ReadText(entries.text, error) >= 0 &&
           reader.ReadRaw(entries.raw, error) >= 0;
}

void StreamingLine(benchmark::State& state, const std::string& path) {
    Entries entries;
    if (!LoadModule() || !Read(path, entries)) return state.SkipWithError("cannot read the sample");
    korbu::Summary summary;
    korbu::LineBuffer line;
    const korbu::TagSelection all;
    for (auto _ : state) {
        line.Clear();
        summary.Collect(entries.text, entries.raw);
        korbu::AppendJsonLine(line, {path, 0, "ok", "jpeg", &entries.text, &entries.raw, &summary}, all);
        benchmark::DoNotOptimize(line.view().data());
    }
    state.counters["bytes"] = static_cast<double>(line.view().size());
}

// Each text put through nlohmann::json's dump with replacement of what is
// not UTF-8, the frame and numbers appended as before.
void SerializerLine(benchmark::State& state, const std::string& path) {
    Entries entries;
    if (!LoadModule() || !Read(path, entries)) return state.SkipWithError("cannot read the sample");
    std::string line;
    nlohmann::json holder = std::string();
    std::string& held = holder.get_ref<std::string&>();
    auto text = [&](std::string_view value) {
        held.assign(value);
        line += holder.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    for (auto _ : state) {
        line.clear();
        line += "{\"path\":";
        text(path);
        line += ",\"result\":{\"code\":0,\"message\":\"ok\"},\"entries\":[";
        for (size_t i = 0; i < entries.text.size(); ++i) {
            line += "{\"directory\":{\"name\":\"Tiff\",\"id\":";
            line += std::to_string(entries.text[i].kind);
            line += "},\"tag\":";
            line += std::to_string(entries.text[i].tag);
            line += ",\"name\":";
            text(entries.text[i].name);
            line += ",\"value\":";
            text(entries.text[i].value);
            line += ",\"raw\":\"";
            static constexpr char kDigits[] = "0123456789abcdef";
            for (const uint8_t b : entries.raw[i].bytes) {
                line += kDigits[b >> 4];
                line += kDigits[b & 0xF];
            }
            line += "\"},";
        }
        line += "]}\n";
        benchmark::DoNotOptimize(line.data());
    }
    state.counters["bytes"] = static_cast<double>(line.size());
}

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& path : SamplePaths()) {
        const std::string name = std::filesystem::path(path).filename().string();
        benchmark::RegisterBenchmark(("korbu_json_line/" + name).c_str(), StreamingLine, path);
        benchmark::RegisterBenchmark(("serializer_line/" + name).c_str(), SerializerLine, path);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
