// vkbrc: compiles the sources of one language folder into a module file,
// and writes the header of the built modules' checksums.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "checksum_header.h"
#include "compile_error.h"
#include "module_content.h"
#include "module_source.h"
#include "platform/crc32_bzip2.h"

namespace {

const char* const kUsage =
    "Usage: vkbrc --out MODULE FOLDER\n"
    "       vkbrc --checksum-header HEADER NAME=MODULE...\n"
    "\n"
    "The first form compiles the sources of a language folder (module.txt,\n"
    "*.str, form_<id>.html) into MODULE. The second writes HEADER with the\n"
    "constant kModuleChecksumNAME, the CRC-32/BZIP2 of MODULE, per pair.\n";

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw vkbrc::CompileError(path + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes through a temporary file, so that a failed build leaves no half
// module behind.
void WriteFile(const std::string& path, const void* data, size_t size) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.close();
        if (!out) throw vkbrc::CompileError(path + ": cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) throw vkbrc::CompileError(path + ": cannot be written: " + ec.message());
}

int Compile(const std::string& out, const std::string& folder) {
    const vkbrc::ModuleContent content = vkbrc::ReadModuleFolder(folder);
    const std::vector<uint8_t> module = vkbrc::WriteModule(content);
    WriteFile(out, module.data(), module.size());
    return 0;
}

int Checksums(const std::string& out, const std::vector<std::string>& pairs) {
    std::vector<vkbrc::ChecksumItem> items;
    for (const std::string& pair : pairs) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0)
            throw vkbrc::CompileError("'" + pair + "' is not NAME=MODULE");
        const std::string path = pair.substr(eq + 1);
        const std::vector<uint8_t> bytes = ReadBytes(path);
        items.push_back({pair.substr(0, eq), std::filesystem::path(path).filename().string(),
                         vkb::Crc32Bzip2(bytes)});
    }
    const std::string header = vkbrc::ChecksumHeader(items);
    WriteFile(out, header.data(), header.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "--out") return Compile(args[1], args[2]);
        if (args.size() >= 3 && args[0] == "--checksum-header")
            return Checksums(args[1], {args.begin() + 2, args.end()});
        if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const vkbrc::CompileError& e) {
        std::fprintf(stderr, "vkbrc: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vkbrc: %s\n", e.what());
    }
    return 1;
}
