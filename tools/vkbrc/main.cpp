// vkbrc: compiles the sources of one language folder into a module file,
// and writes the headers generated from the modules: their checksums and
// the slot sizes of their page templates.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "checksum_header.h"
#include "compile_error.h"
#include "form_sections_header.h"
#include "module_content.h"
#include "module_source.h"
#include "output_file.h"
#include "tag_names_header.h"
#include "platform/crc32_bzip2.h"

namespace {

const char* const kUsage =
    "Usage: vkbrc --out MODULE FOLDER\n"
    "       vkbrc --checksum-header HEADER NAME=MODULE...\n"
    "       vkbrc --form-sections-header HEADER NAME=FOLDER...\n"
    "       vkbrc --tag-names-header HEADER NAME=STRINGS...\n"
    "\n"
    "The first form compiles the sources of a language folder (module.txt,\n"
    "*.str, form_<id>.html) into MODULE. The second writes HEADER with the\n"
    "constant kModuleChecksumNAME, the CRC-32/BZIP2 of MODULE, per pair. The\n"
    "third writes HEADER with the slot sizes of every form_<id>.html of each\n"
    "FOLDER, looked up by NAME, after compiling the folder as the first does.\n"
    "The fourth writes HEADER with the table kEnglish<NAME>Names of the ids and\n"
    "names of each string source STRINGS (a tags.str), per pair.\n";

// "NAME=VALUE" split in two; throws CompileError naming `form` otherwise.
std::pair<std::string, std::string> SplitPair(const std::string& pair, const char* form) {
    // Only the first '=' separates, so "A=b=c" gives "A" and "b=c". "A=" passes with an empty
    // value, while "=b" is refused because the name goes into the generated header.
    const auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) throw vkbrc::CompileError("'" + pair + "' is not " + form);
    return {pair.substr(0, eq), pair.substr(eq + 1)};
}

// The whole module is built in memory before the output is touched, so a fault in the sources,
// which throws, leaves an earlier module file as it was.
int Compile(const std::string& out, const std::string& folder) {
    const std::vector<uint8_t> module = vkbrc::WriteModule(vkbrc::ReadModuleFolder(folder));
    vkbrc::WriteWholeFile(out, module.data(), module.size());
    return 0;
}

// Items keep the order of the command line. The header is written once, after the last pair, so
// one bad pair or unreadable module leaves the previous header in place.
int Checksums(const std::string& out, const std::vector<std::string>& pairs) {
    std::vector<vkbrc::ChecksumItem> items;
    for (const std::string& pair : pairs) {
        const auto [name, path] = SplitPair(pair, "NAME=MODULE");
        // Only the last part of the path goes into the header, which therefore does not change
        // with the build directory: "build/x.bin" is shown as "x.bin". The checksum covers the
        // complete file.
        items.push_back({name, std::filesystem::path(path).filename().string(),
                         vkb::Crc32Bzip2(vkbrc::ReadWholeFile(path))});
    }
    const std::string header = vkbrc::ChecksumHeader(items);
    vkbrc::WriteWholeFile(out, header.data(), header.size());
    return 0;
}

// Runs the same folder reader as Compile and keeps only the slot sizes. The sizes in the header
// thus come from the same compilation as the module's forms, and any source error in the folder
// stops this command too, even one in its strings.
int FormSections(const std::string& out, const std::vector<std::string>& pairs) {
    std::vector<vkbrc::FormSectionsItem> items;
    for (const std::string& pair : pairs) {
        const auto [name, folder] = SplitPair(pair, "NAME=FOLDER");
        items.push_back({name, std::filesystem::path(folder).filename().string(),
                         vkbrc::ReadModuleFolder(folder).formSlotSizes});
    }
    const std::string header = vkbrc::FormSectionsHeader(items);
    vkbrc::WriteWholeFile(out, header.data(), header.size());
    return 0;
}

int TagNames(const std::string& out, const std::vector<std::string>& pairs) {
    std::vector<vkbrc::TagNamesTable> tables;
    for (const std::string& pair : pairs) {
        const auto [name, source] = SplitPair(pair, "NAME=STRINGS");
        const std::vector<uint8_t> bytes = vkbrc::ReadWholeFile(source);
        vkbrc::ModuleContent content;
        // The parser gets a view into bytes, which must stay alive during the call. The names end
        // up in the content's own strings, so they can outlive this turn of the loop. A fresh
        // content for each pair keeps the ids of one source apart from those of the next.
        vkbrc::ParseStringSource({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, source,
                                 content);
        const std::filesystem::path path(source);
        // The folder is kept with the file name, so "langres/enu/tags.str" is shown as
        // "enu/tags.str" and sources with equal file names in different folders can be told apart.
        tables.push_back({name, path.parent_path().filename().string() + "/" + path.filename().string(),
                          std::move(content.strings)});
    }
    const std::string header = vkbrc::TagNamesHeader(tables);
    vkbrc::WriteWholeFile(out, header.data(), header.size());
    return 0;
}

}  // namespace

// Exit status is 0 when the output was written or help was asked for, 1 when the work failed with
// an exception, and 2 when the arguments match no form.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "--out") return Compile(args[1], args[2]);
        // Three arguments are the least that name a header and one pair. An option without pairs
        // falls through to the usage text rather than writing an empty header.
        if (args.size() >= 3 && args[0] == "--checksum-header")
            return Checksums(args[1], {args.begin() + 2, args.end()});
        if (args.size() >= 3 && args[0] == "--form-sections-header")
            return FormSections(args[1], {args.begin() + 2, args.end()});
        if (args.size() >= 3 && args[0] == "--tag-names-header")
            return TagNames(args[1], {args.begin() + 2, args.end()});
        if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const std::exception& e) {
        // CompileError among them: its text names the file and line.
        std::fprintf(stderr, "vkbrc: %s\n", e.what());
    }
    // Reached only from the catch block, as every path through the try block returns.
    return 1;
}
