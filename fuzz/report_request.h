// Report requests filled from a fuzz input, field by field in a fixed
// order; where the input ends, the rest of the record stays zero. The
// folder (and the thumbnail source, chosen from the caller's list) are the
// target's: only names inside its scratch folder are ever written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "vkbcore.h"

namespace vkb_fuzz {

// A text field: a length byte, then that many bytes and a NUL (cut to the
// field); the length 255 fills the whole field and leaves no NUL at all.
template <size_t N>
void FillField(char (&field)[N], InputReader& in) {
    const uint8_t length = in.Byte();
    if (length == 0xFF) {
        const std::string_view bytes = in.Bytes(N);
        std::memset(field, 'x', N);
        std::memcpy(field, bytes.data(), bytes.size());
        for (char& c : field)
            if (c == '\0') c = 'x';
        return;
    }
    const std::string_view bytes = in.Bytes(length < N - 1 ? length : N - 1);
    std::memcpy(field, bytes.data(), bytes.size());
    field[bytes.size()] = '\0';
}

template <size_t Rows, size_t N>
void FillFields(char (&fields)[Rows][N], InputReader& in) {
    for (auto& field : fields) FillField(field, in);
}

// A text of the target's own; it must fit with its NUL.
template <size_t N>
void SetField(char (&field)[N], const std::string& text) {
    if (text.size() >= N) __builtin_trap();
    std::memcpy(field, text.c_str(), text.size() + 1);
}

// A field as the library reads it: up to its NUL, or all of it.
template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

inline int32_t TakeInt(InputReader& in) {
    return static_cast<int32_t>(in.U32());
}

inline void FillCsv(CsvReportRequest& r, const std::string& folder, InputReader& in) {
    SetField(r.folder, folder);
    FillField(r.fileName, in);
    FillFields(r.kindNames, in);
    r.headerCount = TakeInt(in);
    for (int i = 0; i < 16; ++i) {
        FillField(r.headerLabels[i], in);
        FillField(r.headerValues[i], in);
    }
}

// The names that steer where files go come first, then the counts and the
// layout, then the texts.
inline void FillHtml(HtmlReportRequest& r, const std::string& folder,
                     std::span<const std::string> thumbnailSources, InputReader& in) {
    SetField(r.folder, folder);
    FillField(r.fileName, in);
    SetField(r.thumbnailSource, thumbnailSources[in.Byte() % thumbnailSources.size()]);
    FillField(r.thumbnailName, in);
    r.layoutCount = TakeInt(in);
    for (int32_t& code : r.layout) code = static_cast<int8_t>(in.Byte());
    r.thumbnailWidth = TakeInt(in);
    r.thumbnailHeight = TakeInt(in);
    FillFields(r.kindNames, in);
    FillField(r.title, in);
    FillField(r.header1, in);
    FillField(r.header2, in);
    FillFields(r.columnHeadings, in);
    FillField(r.footer, in);
    r.propertyCount = TakeInt(in);
    for (int i = 0; i < 24; ++i) {
        FillField(r.propertyNames[i], in);
        FillField(r.propertyValues[i], in);
    }
    FillFields(r.upperLines, in);
    FillFields(r.lowerLines, in);
}

inline void FillOffice(OfficeReportRequest& r, const std::string& folder,
                       std::span<const std::string> thumbnailSources, InputReader& in) {
    FillHtml(r.html, folder, thumbnailSources, in);
    r.documentPropertyCount = TakeInt(in);
    r.customPropertyCount = TakeInt(in);
    for (int i = 0; i < 24; ++i) {
        FillField(r.documentPropertyNames[i], in);
        FillField(r.documentPropertyValues[i], in);
        FillField(r.customPropertyNames[i], in);
        FillField(r.customPropertyTypes[i], in);
        FillField(r.customPropertyValues[i], in);
    }
}

}  // namespace vkb_fuzz
