#pragma once

// korbu run as a user runs it: standard output, standard error and exit
// status kept apart; and the summary line of a batch, read back.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "temp_folder.h"

namespace korbutest {

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The photographs among the samples, as -r finds them.
inline size_t SampleCount() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(VKB_SAMPLES_DIR)) {
        const std::string ext = e.path().extension().string();
        n += ext == ".jpg" || ext == ".tiff";
    }
    return n;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A folder of a batch with broken files among good ones: good.jpg (a
// sample, 50 entries), cut.jpg (its first 20 bytes), text.jpg, empty.jpg,
// and notes.txt, which -r skips by its name.
inline void WriteBrokenBatch(const std::string& dir) {
    const std::string samples = VKB_SAMPLES_DIR;
    std::filesystem::copy_file(samples + "/Canon_40D.jpg", dir + "/good.jpg");
    std::ofstream(dir + "/cut.jpg", std::ios::binary) << Slurp(samples + "/Nikon_D70.jpg").substr(0, 20);
    std::ofstream(dir + "/text.jpg") << "not a photograph\n";
    std::ofstream(dir + "/empty.jpg");
    std::ofstream(dir + "/notes.txt") << "skipped by name\n";
}

// How korbu is started: `arguments` and `environment` (NAME=value words)
// are put on a shell command line as they stand; standard output goes to
// `stdoutPath` when one is given (it is then not read back), and
// `fileSizeLimit` bytes, when not 0, is the largest file korbu may write
// (RLIMIT_FSIZE).
struct Launch {
    std::string arguments;
    std::string environment;
    std::string stdoutPath;
    rlim_t fileSizeLimit = 0;
};

inline Run Korbu(const Launch& launch) {
    const TempFolder outputs;
    const std::string out = outputs.path() + "/out", err = outputs.path() + "/err";
    const std::string command = launch.environment + " " + std::string(VKB_KORBU) + " " + launch.arguments +
                                " >" + (launch.stdoutPath.empty() ? out : launch.stdoutPath) + " 2>" + err +
                                " </dev/null";
    Run run;
    const pid_t child = ::fork();
    if (child == 0) {
        if (launch.fileSizeLimit != 0) {
            const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (launch.stdoutPath.empty()) run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
}

inline Run Korbu(const std::string& arguments, const std::string& environment = "") {
    return Korbu(Launch{arguments, environment, {}, 0});
}

// The counts of a batch's summary line, the last line of standard error:
// "korbu: 3 files read, 0 failed, 1 skipped, 150 entries, 0.02 s[, 2 without
// thumbnail][, 1 without Exif]".
struct Summary {
    uint64_t read = 0;
    uint64_t failed = 0;
    uint64_t skipped = 0;
    uint64_t entries = 0;
    uint64_t withoutThumbnail = 0;
    uint64_t withoutExif = 0;
};

namespace detail {

inline std::vector<std::string_view> Pieces(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (size_t at; (at = text.find(separator)) != std::string_view::npos;) {
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + separator.size());
    }
    pieces.push_back(text);
    return pieces;
}

// `piece` is a number and then `unit`, exactly.
inline bool Count(std::string_view piece, std::string_view unit, uint64_t& count) {
    if (!piece.ends_with(unit)) return false;
    const std::string_view digits = piece.substr(0, piece.size() - unit.size());
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    return ec == std::errc() && !digits.empty() && end == digits.data() + digits.size();
}

inline bool Seconds(std::string_view piece) {
    if (piece.size() < 3 || !piece.ends_with(" s")) return false;
    for (const char c : piece.substr(0, piece.size() - 2))
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

}  // namespace detail

// The summary of standard error `err`; nothing when its last line is not one.
inline std::optional<Summary> ReadSummary(const std::string& err) {
    const std::vector<std::string> lines = Lines(err);
    if (lines.empty() || !lines.back().starts_with("korbu: ")) return std::nullopt;
    const std::vector<std::string_view> pieces =
        detail::Pieces(std::string_view(lines.back()).substr(7), ", ");
    if (pieces.size() < 5 || pieces.size() > 7) return std::nullopt;
    Summary s;
    using detail::Count;
    const bool read = Count(pieces[0], " files read", s.read)
                          ? s.read != 1
                          : Count(pieces[0], " file read", s.read) && s.read == 1;
    if (!read || !Count(pieces[1], " failed", s.failed) || !Count(pieces[2], " skipped", s.skipped) ||
        !Count(pieces[3], " entries", s.entries) || !detail::Seconds(pieces[4]))
        return std::nullopt;
    // The optional counts, each at most once and in this order.
    size_t next = 5;
    if (next < pieces.size() && Count(pieces[next], " without thumbnail", s.withoutThumbnail)) ++next;
    if (next < pieces.size() && Count(pieces[next], " without Exif", s.withoutExif)) ++next;
    if (next != pieces.size()) return std::nullopt;
    return s;
}

}  // namespace korbutest
