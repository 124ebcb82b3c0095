#include "writers/saving.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/form_resource.h"

namespace vkb {

namespace {

// A caller's report record, read where it lies when it is aligned as its
// type asks (as every record a C or C++ caller declares is). A record at an
// odd address is copied first. The records are large (the office record is
// 61 KiB), and a copy of one was the largest part of what writing a report
// cost in memory.
template <typename Record>
class CallerRecord {
public:
    explicit CallerRecord(const void* request) {
        if (reinterpret_cast<uintptr_t>(request) % alignof(Record) == 0) {
            record_ = static_cast<const Record*>(request);
        } else {
            copy_ = std::make_unique<Record>();
            std::memcpy(copy_.get(), request, sizeof(Record));
            record_ = copy_.get();
        }
    }
    const Record& operator*() const { return *record_; }
    const Record* operator->() const { return record_; }

private:
    const Record* record_ = nullptr;
    std::unique_ptr<Record> copy_;
};

}  // namespace

int32_t CSaving::SaveReportText(std::string_view folder, std::string_view fileName,
                                uint32_t encodingParameter) {
    // Paths are bytes here: folder and name are joined as they stand.
    std::string path(folder);
    path += '/';
    path += fileName;
    if (textFile_.OpenForWrite(path, encodingParameter) != 0) return VKB_E_REPORT_FILE;
    const bool written = textFile_.WriteString(output_) >= 0;
    // Closed even when writing failed, and its own result counts too: a file that cannot be closed
    // properly is reported as not saved.
    const bool closed = textFile_.Close();
    return written && closed ? VKB_OK : VKB_E_REPORT_FILE;
}

int32_t CSaving::WriteReport(const EntryStore& store, uint32_t options, uint32_t encodingParameter,
                             const void* request) {
    if (request == nullptr || store.Empty()) return -1;
    // Checked before any writer runs: the HTML writers make the companion
    // folder and copy the thumbnail before the page is saved.
    if (!IsDefinedEncoding(encodingParameter)) return -1;
    const auto& directories = store.directories;
    switch ((options >> 8) & 0xFF) {
        case 0: {
            const CallerRecord<CsvReportRequest> csv(request);
            AddCsvRow(nullptr, *csv, 0);
            for (const auto& directory : directories)
                for (const Entry& entry : directory) AddCsvRow(&entry, *csv, 1);
            return WriteCsvReport(*csv, encodingParameter);
        }
        case 1: {
            const CallerRecord<HtmlReportRequest> html(request);
            AddHtmlRow(nullptr, html->kindNames, 0);
            for (const auto& directory : directories)
                for (const Entry& entry : directory) AddHtmlRow(&entry, html->kindNames, 1);
            return WriteHtmlReport(*html, encodingParameter);
        }
        case 2: {
            const CallerRecord<OfficeReportRequest> office(request);
            AddHtmlRow(nullptr, office->html.kindNames, 0);
            for (const auto& directory : directories)
                for (const Entry& entry : directory) AddHtmlRow(&entry, office->html.kindNames, 1);
            return WriteOfficeReport(*office, encodingParameter);
        }
        default:
            return -1;
    }
}

int32_t CSaving::LoadHtmlTemplate(const LanguageModule* module, const void* request) {
    if (request == nullptr) return VKB_E_FAILED;
    HtmlFormRequest form;
    std::memcpy(&form, request, sizeof form);

    TemplateSizes sizes;
    // Eleven 32-bit sizes cannot overflow a 64-bit sum, so the comparison with the total is exact.
    int64_t sum = 0;
    for (int k = 0; k < kTemplateSlots; ++k) {
        sizes[k] = form.partSizes[k];
        // A negative size would let the segments' sum agree with the total
        // while placing a segment outside the buffer.
        if (sizes[k] < 0) return VKB_E_TEMPLATE_SIZES;
        sum += sizes[k];
    }
    if (sum < 1 || sum != form.totalSize) return VKB_E_TEMPLATE_SIZES;

    const auto length = static_cast<size_t>(sum);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length]);
    if (buffer == nullptr) return VKB_E_NO_MEMORY;
    if (sum < 5 || LoadFormResource(module, form.resourceId, "HTML_FORM", static_cast<int32_t>(sum),
                                    reinterpret_cast<uint8_t*>(buffer.get())) != 0)
        return VKB_E_NO_TEMPLATE;
    return InstallTemplate(std::move(buffer), length, sizes);
}

// All checks run before the first member changes, so a refused template leaves the installed one
// usable. It takes ownership of the buffer, which is freed on failure.
int32_t CSaving::InstallTemplate(std::unique_ptr<char[]> buffer, size_t length, const TemplateSizes& sizes) {
    int64_t sum = 0;
    int32_t segmentCount = 0;
    for (const int32_t size : sizes) {
        if (size < 0) return VKB_E_TEMPLATE_SIZES;
        sum += size;
        if (size > 0) ++segmentCount;
    }
    if (static_cast<uint64_t>(sum) != length || (length > 0 && buffer == nullptr))
        return VKB_E_TEMPLATE_SIZES;

    // `end` is the position just past the current segment: sizes 4, 0, 6 test bytes 3 and 9. The
    // zero byte keeps a segment's text from running into the next one.
    size_t end = 0;
    for (const int32_t size : sizes) {
        if (size == 0) continue;
        end += static_cast<size_t>(size);
        if (buffer[end - 1] != '\0') return VKB_E_TEMPLATE_FORM;
    }
    const std::string_view text(buffer.get(), length);
    if (!CheckTemplate(text, sizes) || !ParseTemplateStrictly(text, sizes)) return VKB_E_PLACEHOLDERS;

    template_.buffer = std::move(buffer);
    template_.length = length;
    template_.segmentCount = segmentCount;
    template_.sizes = sizes;
    templateLoaded_ = true;
    return VKB_OK;
}

}  // namespace vkb
