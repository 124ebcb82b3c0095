/*
 * Reads and writes whole files as raw bytes, turning stream and rename failures into CompileError.
 */
#include "output_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "compile_error.h"

namespace vkbrc {

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CompileError(path + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes the buffered bytes, so the check below also sees a write that fails only
        // now, such as on a full disk.
        out.close();
        if (!out) throw CompileError(path + ": cannot be written");
    }
    std::error_code ec;
    // Reached only after a complete write; until then an existing file at `path` keeps its old
    // content.
    std::filesystem::rename(temporary, path, ec);
    if (ec) throw CompileError(path + ": cannot be written: " + ec.message());
}

}  // namespace vkbrc
