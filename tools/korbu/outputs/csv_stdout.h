#pragma once

// --csv -: the library writes each CSV report into a private temporary
// folder, and korbu copies it to standard output, so that the stream is
// exactly the report files the library makes.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "outputs/report_command.h"

namespace korbu {

// Why a report's copy to standard output failed, for the errno of the
// refused write.
std::string CsvCopyFailure(int error);

class CsvStdout {
public:
    // A fresh temporary folder; nullopt and `error` when none can be made.
    static std::optional<CsvStdout> Create(std::string& error);
    CsvStdout(CsvStdout&& other) noexcept : folder_(std::move(other.folder_)) { other.folder_.clear(); }
    CsvStdout(const CsvStdout&) = delete;
    CsvStdout& operator=(const CsvStdout&) = delete;
    ~CsvStdout();  // removes the folder

    // The CSV report of the file `context` has open, copied to `out`; false
    // and `error` when the library could not write it or it could not be
    // copied; `code` then learns the library's code, 0 when it was the copy
    // that failed. One folder serves one thread: the reports of two files
    // of the same name would meet in it.
    bool Write(const ReportFacts& facts, uint32_t encodingParameter, std::FILE* out, std::string& error,
               LibraryContext context, int32_t& code);

private:
    explicit CsvStdout(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

}  // namespace korbu
