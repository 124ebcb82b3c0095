// What one context costs in memory beyond the entries of its open file.
//
//   vkb_context_memory
//
// Every allocation of the process is counted: malloc and its kin are
// replaced here, and the library's allocations come here too (also those of
// the C++ runtime linked inside it). The figures are bytes handed out as
// malloc_usable_size tells them, not pages touched. For each sample, with
// the English module loaded: Open with the thumbnail, a text enumeration,
// the thumbnail fetched, a CSV and an HTML report written; then the entries
// and thumbnail freed. A context's own cost is what it holds once its
// entries are freed (the working areas kept for the next Open), and at its
// peak during a command, less the entries it held then. The caller's
// records are made before counting starts.
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "samples.h"
#include "vkbcore.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<int64_t> live{0};
std::atomic<int64_t> peak{0};

void* Counted(void* p) {
    if (p == nullptr) return p;
    const int64_t now = live += static_cast<int64_t>(malloc_usable_size(p));
    int64_t high = peak.load();
    while (now > high && !peak.compare_exchange_weak(high, now)) {}
    return p;
}

void Uncount(void* p) {
    if (p != nullptr) live -= static_cast<int64_t>(malloc_usable_size(p));
}

int64_t Live() {
    return live.load();
}
// The peak from now on.
void ResetPeak() {
    peak = live.load();
}
int64_t Peak() {
    return peak.load();
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
    return Counted(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) {
    return Counted(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) {
    Uncount(p);
    return Counted(__libc_realloc(p, size));
}
void* memalign(size_t alignment, size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) {
    return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = Counted(__libc_memalign(alignment, size));
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    Uncount(p);
    __libc_free(p);
}
}

namespace {

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

struct Figures {
    int64_t held = 0;      // after the commands, entries and thumbnail freed
    int64_t peakOwn = 0;   // the highest of (live - entries) during the commands
    int64_t openPeak = 0;  // the same during the Open alone
    int64_t entries = 0;   // what the open file's entries and thumbnail held
};

// The caller's side of the commands, made once, before anything is counted.
struct Records {
    char name[512];
    char value[65536];
    uint8_t thumbnail[65536];
    CsvReportRequest csv;
    HtmlReportRequest html;
};

// The commands over one photo; the context's figures relative to `base`.
Figures Measure(VkbContext* context, const std::string& photo, const std::string& folder, int64_t base,
                Records& r) {
    Figures f;
    std::u16string path(photo.begin(), photo.end());
    path.reserve(512);
    // An Open before the measured one, so that the staging store holds the
    // room it keeps from one file to the next (part of the context's cost).
    vkbContextBegin(context, VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, path.data());
    ResetPeak();
    const int32_t n = vkbContextBegin(context, VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, path.data());
    const int64_t openPeak = Peak();

    ResetPeak();
    EnumerationRequest limits{512, 65536, 0};
    vkbContextBegin(context, VKB_CMD_BEGIN_ENUMERATION, &limits);
    for (int32_t i = 0; i < n; ++i) {
        EntryRequest entry{0, 0, 0, r.name, r.value};
        vkbContextBegin(context, VKB_CMD_NEXT_ENTRY, &entry);
    }
    ThumbnailRequest ask{0, 0, nullptr};
    if (vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &ask) == 0 && ask.size > 0 &&
        ask.size <= static_cast<int32_t>(sizeof r.thumbnail)) {
        ThumbnailRequest fetch{0, ask.size, r.thumbnail};
        vkbContextBegin(context, VKB_CMD_GET_THUMBNAIL, &fetch);
    }
    std::memset(&r.csv, 0, sizeof r.csv);
    Put(r.csv.folder, folder);
    Put(r.csv.fileName, "report.csv");
    vkbContextBegin(context, VKB_CMD_WRITE_REPORT | VKB_STYLE_CSV | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8),
                    &r.csv);
    HtmlFormRequest form{64000, 1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494}};
    vkbContextBegin(context, VKB_CMD_LOAD_HTML_TEMPLATE, &form);
    std::memset(&r.html, 0, sizeof r.html);
    Put(r.html.folder, folder);
    Put(r.html.fileName, "page.htm");
    for (int k = 0; k < 25; ++k) r.html.layout[k] = k + 1;
    r.html.layoutCount = 25;
    vkbContextBegin(
        context, VKB_CMD_WRITE_REPORT | VKB_STYLE_HTML | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8), &r.html);
    const int64_t commandsPeak = Peak();
    const int64_t afterCommands = Live();

    vkbContextBegin(context, VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, nullptr);
    const int64_t cleared = Live();
    // What the Clear gave back: the entries and thumbnail the Open published.
    // (Not opened - cleared: the first commands of a context keep room they
    // made, a report's text for one, which is the context's own.)
    f.entries = afterCommands - cleared;
    f.held = cleared - base;
    // While the entries of this file were held (the Open's peak also holds
    // the staging store, which becomes them), they are not the context's.
    f.peakOwn = std::max(openPeak, commandsPeak) - base - f.entries;
    f.openPeak = openPeak - base - f.entries;
    return f;
}

}  // namespace

int main() {
    char folder[] = "/tmp/vkb-memory-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    // The caller's own allocations, and stdout's buffer, before counting.
    auto records = std::make_unique<Records>();
    const std::vector<std::string> photos = SamplePaths();
    std::printf("memory of one context, counted by malloc (bytes)\n");

    const int64_t start = Live();
    VkbContext* context = vkbContextCreate();
    if (context == nullptr) return 1;
    const int64_t made = Live();
    const InitializeRequest module{u"vkb4enu.dll"};
    if (vkbContextInitialize(context, &module) != 0) {
        std::fprintf(stderr, "vkb4enu.dll not found next to the library\n");
        return 1;
    }
    const int64_t withModule = Live();

    // A second context loading the same module: what sharing leaves it.
    VkbContext* second = vkbContextCreate();
    const int64_t beforeSecond = Live();
    vkbContextInitialize(second, &module);
    const int64_t secondModule = Live() - beforeSecond;
    vkbContextDestroy(second);

    std::printf(
        "context made: %lld bytes; English module: %lld bytes, shared (a second context loading it adds "
        "%lld)\n",
        static_cast<long long>(made - start), static_cast<long long>(withModule - made),
        static_cast<long long>(secondModule));
    std::printf("%-34s %10s %12s %22s %18s\n", "sample", "entries", "held after", "Open's peak less entries",
                "peak less entries");
    int64_t worstHeld = 0, worstPeak = 0;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& photo : photos) {
            const Figures f = Measure(context, photo, folder, withModule, *records);
            worstHeld = std::max(worstHeld, f.held);
            worstPeak = std::max(worstPeak, f.peakOwn);
            if (round == 1)
                std::printf("%-34s %10lld %12lld %22lld %18lld\n",
                            std::filesystem::path(photo).filename().c_str(),
                            static_cast<long long>(f.entries), static_cast<long long>(f.held),
                            static_cast<long long>(f.openPeak), static_cast<long long>(f.peakOwn));
        }
    }
    std::printf(
        "a context costs at most %lld bytes (%.1f KiB) beyond its module and its open file's entries, "
        "%lld bytes (%.1f KiB) at its peak\n",
        static_cast<long long>(worstHeld), worstHeld / 1024.0, static_cast<long long>(worstPeak),
        worstPeak / 1024.0);
    vkbContextDestroy(context);
    std::printf("destroyed: %lld bytes left of what the contexts held (the module registry's entry)\n",
                static_cast<long long>(Live() - start));
    std::filesystem::remove_all(folder);
    return 0;
}
