// The readers of metadata blocks on the committed blocks and on a packet at
// the XMP reader's size limit, through the Open's visitor into a store, as
// an Open with VKB_OPEN_ALL_METADATA reads them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "exif/entry_store.h"
#include "interface/open_visitor.h"
#include "parsing/xmp_limits.h"

namespace {

std::vector<uint8_t> Block(const char* name) {
    std::ifstream in(std::string(VKB_TEST_DATA_DIR) + "/metadata_readers/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Read(benchmark::State& state, vkb::MetadataFormat format, const std::vector<uint8_t>& bytes) {
    vkb::EntryStore store;
    std::unique_ptr<vkb::ThumbnailCapture> capture;
    for (auto _ : state) {
        store.Clear();
        vkb::OpenVisitor visitor{nullptr, 0, store, capture, nullptr, true};
        visitor.OnMetadataBlock({format, vkb::MetadataOrigin::kFile, bytes, {}});
        benchmark::DoNotOptimize(store.metadata.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Xmp(benchmark::State& state) {
    Read(state, vkb::MetadataFormat::kXmp, Block("full.xmp"));
}
void BM_Iptc(benchmark::State& state) {
    Read(state, vkb::MetadataFormat::kIptc, Block("iptc_utf8.iim"));
}
void BM_Icc(benchmark::State& state) {
    Read(state, vkb::MetadataFormat::kIccProfile, Block("v4_display.icc"));
}

// A packet of 16 MiB: keywords of 256 bytes, few enough elements (about
// 64,000) to be read to the end within the element limit.
void BM_XmpAtItsLimit(benchmark::State& state) {
    std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:subject><rdf:Bag>";
    const std::string item = "<rdf:li>" + std::string(256, 'k') + "</rdf:li>";
    const std::string end = "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>";
    while (packet.size() + item.size() + end.size() < vkb::kMaxXmpPacketBytes) packet += item;
    packet += end;
    Read(state, vkb::MetadataFormat::kXmp, std::vector<uint8_t>(packet.begin(), packet.end()));
}

BENCHMARK(BM_Xmp);
BENCHMARK(BM_Iptc);
BENCHMARK(BM_Icc);
BENCHMARK(BM_XmpAtItsLimit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
