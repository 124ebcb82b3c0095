// What an XMP packet adds to an Open that reads all the metadata: a
// sample JPEG opened as it is, and the same JPEG with an APP1 segment of a
// 10 KB packet behind its start-of-image marker, both through an English
// context with VKB_OPEN_ALL_METADATA. The files are written to a folder of
// their own under $TMPDIR (or /tmp) and opened by path, as korbu opens them.
//
//   vkb_metadata_bench --benchmark_counters_tabular=true
//
// On the 15-core build machine, release build: 6.6 us without the packet,
// 70.5 us with it (10.7x) while the XMP reader made a string per element,
// attribute, key lookup and item; 6.3 us and 60.5 us (9.6x) with its keys
// and texts built in reused buffers and held in one arena per packet;
// 5.8 us and 54.8 us (9.4x) with expat's hash salt drawn once per process
// and its parser kept by the context. Expat's own parse is most of what
// is left: 27 us of the 43 us of an Open of Nikon_D70.jpg.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

constexpr size_t kPacketBytes = 10 * 1024;

// A packet of an editor's kind: keywords, rating, titles, places, padded
// with more keywords to the size asked for.
std::string Packet(size_t size) {
    std::string packet =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
        "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
        "xmp:Rating='4' xmp:Label='Green' photoshop:City='Hamburg' photoshop:Country='Germany'>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Boats at dusk</rdf:li>"
        "<rdf:li xml:lang='de'>Boote am Abend</rdf:li></rdf:Alt></dc:title><dc:subject><rdf:Bag>";
    const std::string end =
        "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
    for (int n = 0; packet.size() + end.size() + 40 < size; ++n)
        packet += "<rdf:li>keyword " + std::to_string(n) + "</rdf:li>";
    return packet + end;
}

std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WriteFile(const std::string& folder, const std::string& name, const std::vector<char>& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The sample with an APP1 XMP segment right behind its first two bytes.
std::vector<char> WithPacket(const std::vector<char>& jpeg, const std::string& packet) {
    static const std::string kIdentifier("http://ns.adobe.com/xap/1.0/\0", 29);
    const size_t length = 2 + kIdentifier.size() + packet.size();
    std::string out(jpeg.data(), 2);
    out += "\xFF\xE1";
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    out += kIdentifier + packet;
    out.append(jpeg.data() + 2, jpeg.size() - 2);
    return {out.begin(), out.end()};
}

void OpenAllMetadata(benchmark::State& state, const std::string& path) {
    Context context(vkbContextCreate());
    const InitializeRequest request{u"vkb4enu.dll"};
    if (!context || vkbContextInitialize(context.get(), &request) != 0)
        return state.SkipWithError("no context");
    std::u16string wide = Wide(path);
    int32_t count = 0;
    for (auto _ : state) {
        count = vkbContextBegin(context.get(), VKB_CMD_OPEN | VKB_OPEN_ALL_METADATA, wide.data());
        if (count < 0) return state.SkipWithError("cannot read the file");
    }
    state.counters["entries"] = count;
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/vkb_metadata_bench.XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return 1;
    const std::vector<char> jpeg = ReadAll(std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg");
    if (jpeg.size() < 2) return 1;
    const std::string without = WriteFile(folder, "without_xmp.jpg", jpeg);
    const std::string with = WriteFile(folder, "with_xmp_10k.jpg", WithPacket(jpeg, Packet(kPacketBytes)));
    benchmark::RegisterBenchmark("open_all_metadata/without_xmp", OpenAllMetadata, without);
    benchmark::RegisterBenchmark("open_all_metadata/with_xmp_10k", OpenAllMetadata, with);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(without.c_str());
    std::remove(with.c_str());
    rmdir(folder.c_str());
    return 0;
}
