#include "writers/text_file.h"

#include <cerrno>

#include "platform/text_encoding.h"

namespace vkb {

int CTextFile::OpenForWrite(const std::string& path, uint32_t encodingParameter) {
    if (!IsDefinedEncoding(encodingParameter)) return EINVAL;
    const EncodingChoice choice = ChooseEncoding(encodingParameter);
    encoding_ = choice.encoding;
    writeBom_ = choice.writeBom;

    auto file = std::make_unique<StagedFile>();
    // The encoding is stored before Create runs, so a failure has to set it back to none.
    if (const int cause = file->Create(path); cause != 0) {
        encoding_ = kEncodingNone;
        writeBom_ = false;
        return cause;
    }
    file_ = std::move(file);
    if (writeBom_) file_->Write(ByteOrderMark(encoding_));  // a failure shows at Close
    return 0;
}

int64_t CTextFile::WriteString(std::string_view text) {
    if (!file_) return -1;
    // A page is the largest text the library holds: one in UTF-8 already, as
    // nearly every page is, is written as it stands, without a copy.
    if ((encoding_ == kEncodingUtf8 || encoding_ == kEncodingAnsi) && IsValidUtf8(text)) {
        if (!file_->Write(text)) return -1;
        return static_cast<int64_t>(text.size());
    }
    const std::string bytes = EncodeText(text, encoding_);
    if (!file_->Write(bytes)) return -1;
    return static_cast<int64_t>(bytes.size());
}

bool CTextFile::Close() {
    // With no file open the test stops short of Commit and Close returns false.
    const bool written = file_ && file_->Commit();
    file_.reset();
    encoding_ = kEncodingNone;
    writeBom_ = false;
    return written;
}

}  // namespace vkb
