#include "batch_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/container_signature.h"
#include "raw_listing.h"
#include "report_command.h"
#include "result_message.h"
#include "summary_listing.h"
#include "thumbnail_command.h"
#include "vkbcore.h"

namespace korbu {

namespace {

// Why Open failed, in words: the system's own reason when the file cannot
// be read at all.
std::string OpenFailure(const std::string& path, int32_t code) {
    if (code == VKB_E_FAILED && ::access(path.c_str(), R_OK) != 0)
        return std::string("cannot be opened: ") + std::strerror(errno) + " (error " + std::to_string(code) + ")";
    return ResultMessage(code) + " (error " + std::to_string(code) + ")";
}

std::string ReportFailure(const char* what, const ReportOutcome& outcome) {
    return std::string("the ") + what + " cannot be written: " +
           (outcome.message.empty() ? ResultMessage(outcome.code) : outcome.message) + " (error " +
           std::to_string(outcome.code) + ")";
}

}  // namespace

BatchRun::BatchRun(const Options& options, bool batch, BatchConsole& console, std::FILE* out, CsvStdout* csvStdout)
    : options_(options),
      listing_(options.StdoutListing()),
      batch_(batch),
      console_(console),
      out_(out),
      csvStdout_(csvStdout) {
    if (options.thumbnail && batch) thumbnails_.emplace(*options.thumbnail);
    if (options.csv && !options.CsvToStdout()) csvFiles_.emplace(*options.csv);
    if (options.html) htmlFiles_.emplace(*options.html);
    if (options.office) officeFiles_.emplace(*options.office);
    if (options.table) {
        table_.emplace(*options.table, options.numbers, options.tags);
        table_->WriteHeading(out_);
    }
}

BatchRun::~BatchRun() { FlushJsonLines(); }

void BatchRun::Fail(const std::string& path, const std::string& message) { console_.Failure(path + ": " + message); }

void BatchRun::Skipped(const std::string&) { ++counts_.skipped; }

void BatchRun::Problem(const std::string& path, const std::string& message) {
    Fail(path, message);
    ++counts_.failed;
}

void BatchRun::File(const FoundFile& file) {
    uint32_t flags = options_.noUnits ? VKB_NO_UNITS : 0u;
    // The pages show the thumbnail too.
    if (options_.thumbnail || options_.html || options_.office) flags |= VKB_CAPTURE_THUMBNAIL;
    const int32_t opened = reader_.Open(file.path, flags);
    if (opened < 0) {
        // The library still holds the previous file's entries: nothing of
        // this file may be written from them.
        const std::string message = OpenFailure(file.path, opened);
        Fail(file.path, message);
        if (listing_ == Listing::kJson)
            WriteJsonLine({file.path, opened, message, vkbclient::ContainerOfFile(file.path)});
        ++counts_.failed;
        console_.Tick(counts_);
        return;
    }
    ++counts_.read;
    counts_.entries += static_cast<uint64_t>(opened);
    bool ok = List(file, opened);
    if (options_.thumbnail) ok &= Thumbnail(file);
    if (options_.WritesReports()) {
        if (opened == 0)
            console_.Note(file.path + ": has no entries; no report written");
        else
            ok &= Reports(file);
    }
    if (!ok) ++counts_.failed;
    console_.Tick(counts_);
}

bool BatchRun::List(const FoundFile& file, int32_t opened) {
    std::string error;
    switch (listing_) {
        case Listing::kText:
        case Listing::kRaw: {
            if (!options_.tags.Empty()) return ListSelected(file, opened);
            if (listedOne_) std::fputc('\n', out_);
            listedOne_ = true;
            std::fprintf(out_, "%s: %d entries\n", file.path.c_str(), opened);
            if (opened == 0) return true;
            const int32_t r = listing_ == Listing::kText ? reader_.ReadText(text_, error) : reader_.ReadRaw(raw_, error);
            const std::string table = listing_ == Listing::kText ? FormatListing(text_) : FormatRawListing(raw_);
            std::fwrite(table.data(), 1, table.size(), out_);
            if (r < 0) Fail(file.path, error);
            return r >= 0;
        }
        case Listing::kJson: return ListJson(file);
        case Listing::kTable: return ListTableRow(file);
        case Listing::kCsv:
        case Listing::kNone:
            break;
    }
    return true;
}

bool BatchRun::Thumbnail(const FoundFile& file) {
    ThumbnailTarget target{*options_.thumbnail, false};
    if (thumbnails_) {
        const std::string name = file.relative.substr(file.relative.rfind('/') + 1) + ".thumbnail";
        std::string error;
        const std::string folder = thumbnails_->Claim(file, name, error);
        if (folder.empty()) {
            Fail(file.path, "no thumbnail written: " + error);
            return false;
        }
        target = {folder + "/" + name, true};
    }
    const ThumbnailOutcome outcome = SaveThumbnail(file.path, target);
    if (outcome.code == VKB_E_NO_THUMBNAIL) {
        ++counts_.withoutThumbnail;
        console_.Note(file.path + ": has no thumbnail; none written");
        return true;
    }
    if (!outcome.written) {
        console_.Failure(outcome.error);
        return false;
    }
    if (!batch_)
        console_.Note(file.path + ": thumbnail written to " + outcome.path + " (" + std::to_string(outcome.size) +
                      " bytes)");
    return true;
}

bool BatchRun::Reports(const FoundFile& file) {
    const std::optional<ReportFacts> facts = CollectReportFacts(file.path);
    if (!facts) {
        Fail(file.path, std::string("no report written: the file cannot be examined: ") + std::strerror(errno));
        return false;
    }
    const bool japanese = options_.language == Language::kJapanese;
    bool ok = true;
    std::string error;
    auto place = [&](std::optional<OutputPlaces>& places, const std::string& name) {
        const std::string folder = places->Claim(file, name, error);
        if (folder.empty()) Fail(file.path, "no report written: " + error);
        return folder;
    };
    auto done = [&](const char* what, const ReportOutcome& outcome, const std::string& path) {
        if (outcome.code != 0) {
            Fail(file.path, ReportFailure(what, outcome));
            ok = false;
        } else if (!batch_) {
            console_.Note(file.path + ": " + what + " written to " + path);
        }
    };
    if (csvFiles_) {
        const std::string folder = place(csvFiles_, CsvReportName(*facts));
        if (folder.empty()) ok = false;
        else done("CSV report", WriteCsvReport(*facts, folder, options_.encoding.value_or(kCsvEncoding)),
                  folder + "/" + CsvReportName(*facts));
    }
    if (htmlFiles_) {
        const std::string folder = place(htmlFiles_, HtmlReportName(*facts));
        if (folder.empty()) ok = false;
        else done("HTML report", WriteHtmlReport(*facts, folder, options_.encoding.value_or(kHtmlEncoding), japanese),
                  folder + "/" + HtmlReportName(*facts));
    }
    if (officeFiles_) {
        const std::string folder = place(officeFiles_, OfficeReportName(*facts));
        if (folder.empty()) ok = false;
        else done("office report",
                  WriteOfficeReport(*facts, folder, options_.encoding.value_or(kHtmlEncoding), japanese),
                  folder + "/" + OfficeReportName(*facts));
    }
    if (csvStdout_ != nullptr) {
        // On standard output one file follows another: no mark in front of
        // each unless one was asked for.
        const uint32_t encoding = options_.encoding.value_or(VKB_ENCODING_UTF8 | VKB_ENCODING_NO_BOM);
        if (!csvStdout_->Write(*facts, encoding, out_, error)) {
            Fail(file.path, error);
            ok = false;
        }
    }
    return ok;
}

bool BatchRun::ListSelected(const FoundFile& file, int32_t opened) {
    std::string error;
    // The text pass gives each entry its directory, which selection needs,
    // and the raw pass what the summary fields are made of.
    int32_t r = reader_.ReadText(text_, error);
    if (r >= 0) r = reader_.ReadRaw(raw_, error);
    summary_.Collect(text_, raw_);
    KeepSelected(options_.tags, text_, raw_);
    if (listedOne_) std::fputc('\n', out_);
    listedOne_ = true;
    std::fprintf(out_, "%s: %zu of %d entries\n", file.path.c_str(), text_.size(), opened);
    std::string table;
    if (!text_.empty()) table = listing_ == Listing::kText ? FormatListing(text_) : FormatRawListing(raw_);
    AppendSummaryListing(table, summary_, options_.tags);
    std::fwrite(table.data(), 1, table.size(), out_);
    if (r < 0) Fail(file.path, error);
    return r >= 0;
}

bool BatchRun::ListJson(const FoundFile& file) {
    std::string error;
    int32_t r = reader_.ReadText(text_, error);
    if (r >= 0) r = reader_.ReadRaw(raw_, error);
    if (r >= 0) summary_.Collect(text_, raw_);
    WriteJsonLine({file.path, r < 0 ? r : 0, r < 0 ? std::string_view(error) : "ok",
                   vkbclient::ContainerOfFile(file.path), &text_, &raw_, &summary_});
    if (r < 0) Fail(file.path, error);
    return r >= 0;
}

void BatchRun::WriteJsonLine(const JsonFile& file) {
    AppendJsonLine(lines_, file, options_.tags);
    if (lines_.view().size() >= kLinesBlock) FlushJsonLines();
}

void BatchRun::FlushJsonLines() {
    if (lines_.view().empty()) return;
    // A block this large goes from the buffer to the file in one write,
    // without a copy through standard output's buffer.
    std::fwrite(lines_.view().data(), 1, lines_.view().size(), out_);
    lines_.Clear();
}

bool BatchRun::ListTableRow(const FoundFile& file) {
    std::string error;
    int32_t r = reader_.ReadText(text_, error);
    if (r >= 0) r = reader_.ReadRaw(raw_, error);
    if (r < 0) {
        Fail(file.path, error);
        return false;
    }
    summary_.Collect(text_, raw_);
    table_->WriteRow(out_, file.path, text_, raw_, summary_);
    return true;
}

}  // namespace korbu
