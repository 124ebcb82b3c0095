#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "writers/report_encoding.h"
#include "platform/staged_file.h"

namespace vkb {

// Writes one report text to its file in the encoding asked for. Used as
// OpenForWrite, one WriteString, Close. The file takes its name only when
// Close succeeds, so a report that could not be written whole leaves no file
// behind (nor changes one of the same name).
class CTextFile {
public:
    ~CTextFile() = default;  // an unclosed file is discarded

    // Creates the file (replacing one of the same name on Close) and writes
    // the byte order mark if the encoding parameter asks for one. 0, or the
    // errno of the failure (EINVAL for an encoding without bytes, refused
    // before any file is made); then no file remains open.
    int OpenForWrite(const std::string& path, uint32_t encodingParameter);

    // Writes the text in the encoding in force; the number of bytes written
    // for it (a mark not counted), or -1 when a write failed.
    int64_t WriteString(std::string_view text);

    // Closes the file. False when any byte, the close or the naming failed.
    bool Close();

    TextEncoding encoding() const { return encoding_; }

private:
    bool writeBom_ = false;
    TextEncoding encoding_ = kEncodingNone;
    std::unique_ptr<StagedFile> file_;
};

}  // namespace vkb
