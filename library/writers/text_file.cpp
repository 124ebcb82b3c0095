#include "writers/text_file.h"

namespace vkb {

int CTextFile::OpenForWrite(const std::string& path, uint32_t encodingParameter) {
    const EncodingChoice choice = ChooseEncoding(encodingParameter);
    m_encoding = choice.encoding;
    m_writeBom = choice.writeBom;

    auto file = std::make_unique<StagedFile>();
    if (const int cause = file->Create(path); cause != 0) {
        m_encoding = kEncodingNone;
        m_writeBom = false;
        return cause;
    }
    m_pFile = std::move(file);
    if (m_writeBom) m_pFile->Write(ByteOrderMark(m_encoding));  // a failure shows at Close
    return 0;
}

int64_t CTextFile::WriteString(std::string_view text) {
    if (!m_pFile) return -1;
    const std::string bytes = EncodeText(text, m_encoding);
    if (!m_pFile->Write(bytes)) return -1;
    return static_cast<int64_t>(bytes.size());
}

bool CTextFile::Close() {
    const bool written = m_pFile && m_pFile->Commit();
    m_pFile.reset();
    m_encoding = kEncodingNone;
    m_writeBom = false;
    return written;
}

}  // namespace vkb
