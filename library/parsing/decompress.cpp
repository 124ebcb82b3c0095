#include "parsing/decompress.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/system_library.h"

namespace vkb {

namespace {

// The functions of zlib and Brotli's decoder, typed from their headers.
// Few files keep their Exif compressed, so the libraries are opened by the
// first payload that needs one; when one is not installed, its payloads
// cannot be read (kBroken), and the rest of the file is.
struct ZlibCalls {
    decltype(&::inflateInit_) initialize = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateEnd) inflateEnd = nullptr;
};

struct BrotliCalls {
    decltype(&::BrotliDecoderCreateInstance) createInstance = nullptr;
    decltype(&::BrotliDecoderDecompressStream) decompressStream = nullptr;
    decltype(&::BrotliDecoderDestroyInstance) destroyInstance = nullptr;
};

#define VKB_STRINGIFY2(x) #x
#define VKB_STRINGIFY(x) VKB_STRINGIFY2(x)

const ZlibCalls* Zlib() {
    static const ZlibCalls calls = [] {
        ZlibCalls c;
        void* library = OpenSystemLibrary("libz.so." VKB_STRINGIFY(ZLIB_VER_MAJOR));
        if (!FindFunction(library, "inflateInit_", c.initialize) ||
            !FindFunction(library, "inflate", c.inflate) ||
            !FindFunction(library, "inflateEnd", c.inflateEnd))
            return ZlibCalls{};
        return c;
    }();
    return calls.inflate ? &calls : nullptr;
}

const BrotliCalls* Brotli() {
    static const BrotliCalls calls = [] {
        BrotliCalls c;
        // Brotli's decoder has kept soname 1 since its first release.
        void* library = OpenSystemLibrary("libbrotlidec.so.1");
        if (!FindFunction(library, "BrotliDecoderCreateInstance", c.createInstance) ||
            !FindFunction(library, "BrotliDecoderDecompressStream", c.decompressStream) ||
            !FindFunction(library, "BrotliDecoderDestroyInstance", c.destroyInstance))
            return BrotliCalls{};
        return c;
    }();
    return calls.decompressStream ? &calls : nullptr;
}

// Compressed input is read through this much at a time.
constexpr size_t kInputPiece = 16 * 1024;
// Output room is given this much at first and doubled as the stream needs it.
constexpr size_t kFirstOutput = 64 * 1024;

// Room for more output: doubled, up to one byte past the limit, which tells
// a stream that ends at the limit from one that would go on.
void GrowOutput(std::vector<uint8_t>& out, size_t limit) {
    out.resize(std::min(limit + 1, std::max(kFirstOutput, 2 * out.size())));
}

// Feeds the `size` bytes at `position` of the source to `step` one piece at
// a time; `step` takes a piece (empty once the input is spent) and says
// whether to go on.
template <typename Step>
void FeedPieces(SourceFile& file, uint64_t position, uint64_t size, Step step) {
    std::array<uint8_t, kInputPiece> piece;
    for (;;) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(piece.size(), size));
        const size_t got = wanted ? file.ReadAt(position, std::span(piece).first(wanted)) : 0;
        position += got;
        size -= got;
        if (!step(std::span<const uint8_t>(piece.data(), got))) return;
        if (got == 0) return;
    }
}

}  // namespace

Decompressed InflateZlib(SourceFile& file, uint64_t position, uint64_t size, size_t limit,
                         std::vector<uint8_t>& out) {
    out.clear();
    const ZlibCalls* zlib = Zlib();
    if (zlib == nullptr) return Decompressed::kBroken;
    z_stream stream{};
    if (zlib->initialize(&stream, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
        return Decompressed::kBroken;
    std::unique_ptr<z_stream, decltype(&::inflateEnd)> guard(&stream, zlib->inflateEnd);

    GrowOutput(out, limit);
    Decompressed result = Decompressed::kBroken;
    FeedPieces(file, position, size, [&](std::span<const uint8_t> piece) {
        stream.next_in = const_cast<Bytef*>(piece.data());
        stream.avail_in = static_cast<uInt>(piece.size());
        do {
            if (stream.total_out == out.size()) GrowOutput(out, limit);
            stream.next_out = out.data() + stream.total_out;
            stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
            const uInt inputBefore = stream.avail_in;
            const uLong outputBefore = stream.total_out;
            const int r = zlib->inflate(&stream, Z_NO_FLUSH);
            // Before the end is taken: a stream that ends one byte past the
            // limit has filled the room kept to tell it.
            if (stream.total_out > limit) {
                result = Decompressed::kTooLarge;
                return false;
            }
            if (r == Z_STREAM_END) {
                result = Decompressed::kDone;
                return false;
            }
            if (r != Z_OK && r != Z_BUF_ERROR) return false;
            // A step that neither takes input nor gives output would repeat
            // for ever: with input left, the stream is broken.
            if (stream.avail_in == inputBefore && stream.total_out == outputBefore) return false;
        } while (stream.avail_in > 0);
        return !piece.empty();
    });
    out.resize(result == Decompressed::kDone ? stream.total_out : 0);
    return result;
}

Decompressed DecompressBrotli(SourceFile& file, uint64_t position, uint64_t size, size_t limit,
                              std::vector<uint8_t>& out) {
    out.clear();
    const BrotliCalls* brotli = Brotli();
    if (brotli == nullptr) return Decompressed::kBroken;
    BrotliDecoderState* state = brotli->createInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return Decompressed::kBroken;
    std::unique_ptr<BrotliDecoderState, decltype(&::BrotliDecoderDestroyInstance)> guard(
        state, brotli->destroyInstance);

    GrowOutput(out, limit);
    size_t written = 0;
    Decompressed result = Decompressed::kBroken;
    FeedPieces(file, position, size, [&](std::span<const uint8_t> piece) {
        const uint8_t* next_in = piece.data();
        size_t avail_in = piece.size();
        for (;;) {
            if (written == out.size()) GrowOutput(out, limit);
            uint8_t* next_out = out.data() + written;
            size_t avail_out = out.size() - written;
            const BrotliDecoderResult r =
                brotli->decompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
            written = out.size() - avail_out;
            if (written > limit) {
                result = Decompressed::kTooLarge;
                return false;
            }
            if (r == BROTLI_DECODER_RESULT_SUCCESS) {
                result = Decompressed::kDone;
                return false;
            }
            if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return !piece.empty();
            // An error, or a call that asks for room it has: nothing more comes.
            if (r != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT || written < out.size()) return false;
        }
    });
    out.resize(result == Decompressed::kDone ? written : 0);
    return result;
}

}  // namespace vkb
