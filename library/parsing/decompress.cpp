#include "parsing/decompress.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace vkb {

namespace {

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
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return Decompressed::kBroken;
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, inflateEnd);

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
            const int r = inflate(&stream, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                result = Decompressed::kDone;
                return false;
            }
            if (stream.total_out > limit) {
                result = Decompressed::kTooLarge;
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
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return Decompressed::kBroken;
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> guard(
        state, BrotliDecoderDestroyInstance);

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
                BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
            written = out.size() - avail_out;
            if (r == BROTLI_DECODER_RESULT_SUCCESS) {
                result = Decompressed::kDone;
                return false;
            }
            if (written > limit) {
                result = Decompressed::kTooLarge;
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
