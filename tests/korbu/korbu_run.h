#pragma once

// korbu run as a user runs it: standard output, standard error and exit
// status kept apart.

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// `arguments` (and `environment`, NAME=value words) are put on a shell
// command line as they stand.
inline Run Korbu(const std::string& arguments, const std::string& environment = "") {
    static int serial = 0;
    const std::string base = ::testing::TempDir() + "korbu-run-" + std::to_string(::getpid()) + "-" +
                             std::to_string(serial++);
    const std::string command =
        environment + " " + std::string(VKB_KORBU) + " " + arguments + " >" + base + ".out 2>" + base + ".err </dev/null";
    Run run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(base + ".out");
    run.err = Slurp(base + ".err");
    ::unlink((base + ".out").c_str());
    ::unlink((base + ".err").c_str());
    return run;
}

}  // namespace korbutest
