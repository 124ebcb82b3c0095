/*
 * Takes the found files one at a time through opening, listing, thumbnail and reports, and keeps
 * the counts of the run. File hands its file to Process, which opens it and sends a negative
 * result to Unread; otherwise List, Thumbnail and Reports work on the file just opened, so the
 * order matters. Those steps print their own failures and return false, and Process turns them
 * into a single failed count. JSON lines gather in lines_ and go out in blocks, the last one from
 * the destructor.
 */
#include "batch_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/container_signature.h"
#include "common/photo_container.h"
#include "jpeg_without_exif.h"
#include "json_lines.h"
#include "raw_listing.h"
#include "report_command.h"
#include "result_message.h"
#include "summary_listing.h"
#include "thumbnail_command.h"
#include "visible_text.h"
#include "vkbcore.h"

namespace korbu {

namespace {

// Why Open failed, in words: the system's own reason when the file cannot
// be read at all.
std::string OpenFailure(const std::string& path, int32_t code) {
    // access is called for its errno as much as for its answer: the message below takes its reason
    // from there. A file that can be read falls through to the library's own message.
    if (code == VKB_E_FAILED && ::access(path.c_str(), R_OK) != 0)
        return std::string("cannot be opened: ") + std::strerror(errno) + " (error " + std::to_string(code) +
               ")";
    // Name the container that was found when it holds no Exif.
    if (const std::string container = vkbclient::ContainerName(path);
        code == VKB_E_NOT_EXIF && !container.empty())
        return "is a " + container + " file without Exif data (error " + std::to_string(code) + ")";
    return ResultMessage(code) + " (error " + std::to_string(code) + ")";
}

std::string ReportFailure(const char* what, const ReportOutcome& outcome) {
    // The outcome's own message is preferred, and the general text for the code fills in when it
    // is empty.
    return std::string("the ") + what + " cannot be written: " +
           (outcome.message.empty() ? ResultMessage(outcome.code) : outcome.message) + " (error " +
           std::to_string(outcome.code) + ")";
}

}  // namespace

BatchRun::BatchRun(const Options& options, bool batch, BatchConsole& console, std::FILE* out,
                   const ListingStyle& style, CsvStdout* csvStdout)
    : options_(options),
      listing_(options.StdoutListing()),
      batch_(batch),
      console_(console),
      out_(out),
      style_(style),
      csvStdout_(csvStdout) {
    // Only a batch claims a place for each thumbnail. For a single file the option's value is
    // itself the target.
    if (options.thumbnail && batch) thumbnails_.emplace(*options.thumbnail);
    // CSV for standard output claims no folder; Reports writes it through csvStdout_.
    if (options.csv && !options.CsvToStdout()) csvFiles_.emplace(*options.csv);
    if (options.html) htmlFiles_.emplace(*options.html);
    if (options.office) officeFiles_.emplace(*options.office);
    if (options.table) {
        table_.emplace(*options.table, options.numbers, options.tags);
        // Written here so that the heading stands once, before the first row, even when no file
        // yields a row.
        table_->WriteHeading(out_);
    }
}

// Writes the JSON lines still below the block size, so the output stream must stay open until this
// object is gone.
BatchRun::~BatchRun() {
    FlushJsonLines();
}

// Prints without counting. One file may fail in several ways, and the callers count it once.
void BatchRun::Fail(const std::string& path, const std::string& message) {
    console_.Failure(path + ": " + message);
}

void BatchRun::Skipped(const std::string&) {
    ++counts_.skipped;
}

// For a failure reported from outside Process, which therefore has to be counted here.
void BatchRun::Problem(const std::string& path, const std::string& message) {
    Fail(path, message);
    ++counts_.failed;
}

void BatchRun::File(const FoundFile& file) {
    // The same workspace serves one file after another, so its rows hold the previous file's data
    // until they are read anew.
    Process(file, workspace_);
}

// Opens the file, if need be twice. The result is the number of entries, or a negative code. When
// only the thumbnail cannot be read, a second opening without the capture flag saves the entries,
// and damagedThumbnail tells Process to count the file as failed all the same.
int32_t BatchRun::Open(const FoundFile& file, FileWorkspace& work, bool& damagedThumbnail) {
    uint32_t flags = options_.noUnits ? VKB_NO_UNITS : 0u;
    // The pages show the thumbnail too.
    if (options_.thumbnail || options_.html || options_.office) flags |= VKB_CAPTURE_THUMBNAIL;
    const int32_t opened = work.reader.Open(file.path, flags);
    damagedThumbnail = false;
    // Without the capture flag a second opening would ask for the same thing again, so the first
    // result stands.
    if (opened != VKB_E_THUMBNAIL_READ || (flags & VKB_CAPTURE_THUMBNAIL) == 0) return opened;
    // Only the thumbnail is broken: the entries are worth their listing and
    // their reports all the same.
    const int32_t again = work.reader.Open(file.path, flags & ~VKB_CAPTURE_THUMBNAIL);
    // The second opening failed too, so the first code is returned and Unread reports that one.
    if (again < 0) return opened;
    damagedThumbnail = true;
    std::string message = ResultMessage(opened) + " (error " + std::to_string(opened) + ")";
    // Tells what the user loses: with both a report and a thumbnail asked for, the message gets
    // both additions.
    if (options_.WritesReports()) message += "; the reports are written without it";
    if (options_.thumbnail) message += "; no thumbnail written";
    Fail(file.path, message);
    return again;
}

// A file that could not be opened: the library still holds the previous
// file's entries, and nothing of this file may be written from them.
void BatchRun::Unread(const FoundFile& file, int32_t code) {
    std::string message;
    // A photo in a container we read that simply holds no Exif is not damaged.
    const std::string container =
        code == VKB_E_NOT_EXIF ? vkbclient::ContainerName(file.path) : std::string();
    // A recognized container or a plain JPEG that merely lacks Exif goes to withoutExif and leaves
    // failed alone. Any other code, or a file of unknown kind, is a failure.
    if (code == VKB_E_NOT_EXIF && (!container.empty() || IsJpegWithoutExif(file.path))) {
        message = "is a " + (container.empty() ? std::string("JPEG") : container) +
                  " file without Exif data (error " + std::to_string(code) + ")";
        ++counts_.withoutExif;
        // A batch counts these in its summary line; one file says it.
        if (!batch_) console_.Note(file.path + ": " + message);
    } else {
        message = OpenFailure(file.path, code);
        ++counts_.failed;
        Fail(file.path, message);
    }
    // The JSON listing has a line for an unreadable file as well, with its code and message, so a
    // consumer can match lines to files. The other listings get nothing on the output.
    if (listing_ == Listing::kJson)
        WriteJsonLine({file.path, code, message, vkbclient::ContainerOfFile(file.path)});
}

void BatchRun::Process(const FoundFile& file, FileWorkspace& work) {
    bool damagedThumbnail = false;
    const int32_t opened = Open(file, work, damagedThumbnail);
    if (opened < 0) {
        Unread(file, opened);
        console_.Tick(counts_);
        return;
    }
    ++counts_.read;
    counts_.entries += static_cast<uint64_t>(opened);
    // A file whose thumbnail was lost is not fully processed, whatever
    // else succeeds.
    bool ok = !damagedThumbnail;
    // The &= operator does not short-circuit: thumbnail and reports are still tried after a failed
    // listing. A file that fails in all three raises the failed count by one.
    ok &= List(file, opened, work);
    // A damaged thumbnail was already reported by Open, and another attempt would only add a
    // second message.
    if (options_.thumbnail && !damagedThumbnail) ok &= Thumbnail(file);
    if (options_.WritesReports()) {
        // A file without entries is no failure; it gets a note in place of a report.
        if (opened == 0)
            console_.Note(file.path + ": has no entries; no report written");
        else
            ok &= Reports(file);
    }
    if (!ok) ++counts_.failed;
    console_.Tick(counts_);
}

// Writes the file's part of the chosen listing. Text and raw listings are handled here unless tags
// were selected; the other forms have methods of their own. A failed read leaves its message in
// error, which is reported once after the switch.
bool BatchRun::List(const FoundFile& file, int32_t opened, FileWorkspace& work) {
    std::string error;
    int32_t r = 0;
    switch (listing_) {
        case Listing::kText:
        case Listing::kRaw: {
            if (!options_.tags.Empty()) return ListSelected(file, opened, work);
            // The blank line goes in front of each file's listing but the first, so the output
            // neither starts nor ends with one.
            if (listedOne_) std::fputc('\n', out_);
            listedOne_ = true;
            std::fprintf(out_, "%s: %d entries\n", VisibleText(file.path).c_str(), opened);
            if (opened == 0) return true;
            if (listing_ == Listing::kText) {
                r = work.reader.ReadText(work.text, error);
                // Types and counts tell binary data from text.
                if (r >= 0 && !style_.full) r = work.reader.ReadTypes(work.text, error);
                WriteListing(work.text, style_, out_);
            } else {
                // The kinds are read before the raw rows because RawListing needs them from the
                // start; the rows are then printed as they arrive, without being stored.
                r = work.reader.ReadKinds(work.kinds, error);
                if (r < 0) break;
                RawListing listing(work.kinds, out_);
                r = work.reader.ForEachRaw([&](const vkbclient::RawEntry& entry) { listing.Row(entry); },
                                           error);
            }
            break;
        }
        case Listing::kJson:
            return ListJson(file, work);
        case Listing::kTable:
            return ListTableRow(file, work);
        // Nothing to list here: CSV for standard output is written by Reports.
        case Listing::kCsv:
        case Listing::kNone:
            break;
    }
    if (r < 0) Fail(file.path, error);
    return r >= 0;
}

// Saves the file's thumbnail and returns false only on a failure. A photo that has none is counted
// and returns true, so it does not make the file a failed one.
bool BatchRun::Thumbnail(const FoundFile& file) {
    ThumbnailTarget target{*options_.thumbnail, false};
    if (thumbnails_) {
        // "a/b.jpg" gives "b.jpg.thumbnail". With no slash, rfind returns npos and adding 1 wraps
        // round to 0, which takes the whole name.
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
        // A batch counts these in its summary line; one file says it.
        if (!batch_) console_.Note(file.path + ": has no thumbnail; none written");
        return true;
    }
    // A warning may come with a thumbnail that was written as well as with one that was not, so it
    // is shown before the outcome is judged.
    if (!outcome.warning.empty()) console_.Warning(outcome.warning);
    if (!outcome.written) {
        console_.Failure(outcome.error);
        return false;
    }
    if (!batch_)
        console_.Note(file.path + ": thumbnail written to " + outcome.path + " (" +
                      std::to_string(outcome.size) + " bytes, " + outcome.format + ")");
    return true;
}

// Writes each report that was asked for from one set of facts about the file. The formats do not
// depend on each other: a failure clears ok and the next one is still written, so one call can
// print several messages.
bool BatchRun::Reports(const FoundFile& file) {
    const std::optional<ReportFacts> facts = CollectReportFacts(file.path);
    if (!facts) {
        Fail(file.path,
             std::string("no report written: the file cannot be examined: ") + std::strerror(errno));
        return false;
    }
    const bool japanese = options_.language == Language::kJapanese;
    bool ok = true;
    std::string error;
    // Claims the folder for a report's name before anything is written. An empty result means that
    // the claim was refused and already reported; the caller only has to clear ok.
    auto place = [&](std::optional<OutputPlaces>& places, const std::string& name) {
        const std::string folder = places->Claim(file, name, error);
        if (folder.empty()) Fail(file.path, "no report written: " + error);
        return folder;
    };
    // Sorts an outcome into failed, written without its thumbnail, or complete. The first two make
    // the file count as failed, although in the second the page exists.
    auto done = [&](const char* what, const ReportOutcome& outcome, const std::string& path) {
        if (outcome.code != 0) {
            Fail(file.path, ReportFailure(what, outcome));
            ok = false;
        } else if (!outcome.withoutThumbnail.empty()) {
            // The page stands, but it is not the page that was asked for.
            Fail(file.path, std::string("the ") + what + " was written to " + path +
                                " without its thumbnail: " + outcome.withoutThumbnail);
            ok = false;
        } else {
            if (!outcome.note.empty()) console_.Note(file.path + ": " + outcome.note);
            if (!batch_) console_.Note(file.path + ": " + what + " written to " + path);
        }
    };
    if (csvFiles_) {
        const std::string folder = place(csvFiles_, CsvReportName(*facts));
        if (folder.empty())
            ok = false;
        else
            done("CSV report", WriteCsvReport(*facts, folder, options_.encoding.value_or(kCsvEncoding)),
                 folder + "/" + CsvReportName(*facts));
    }
    if (htmlFiles_) {
        const std::string folder = place(htmlFiles_, HtmlReportName(*facts));
        if (folder.empty())
            ok = false;
        else
            done("HTML report",
                 WriteHtmlReport(*facts, folder, options_.encoding.value_or(kHtmlEncoding), japanese),
                 folder + "/" + HtmlReportName(*facts));
    }
    if (officeFiles_) {
        const std::string folder = place(officeFiles_, OfficeReportName(*facts));
        if (folder.empty())
            ok = false;
        else
            done("office report",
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

// Lists only the entries that match the selected tags, then the summary fields selected. The
// heading shows both numbers, such as "3 of 120 entries".
bool BatchRun::ListSelected(const FoundFile& file, int32_t opened, FileWorkspace& work) {
    std::string error;
    // The text pass gives each entry its directory, which selection needs,
    // and the raw pass what the summary fields are made of.
    int32_t r = work.reader.ReadText(work.text, error);
    if (r >= 0) r = work.reader.ReadRaw(work.raw, error);
    // Has to come before KeepSelected: a summary field may be made from entries that the selection
    // is about to drop.
    work.summary.Collect(work.text, work.raw);
    KeepSelected(options_.tags, work.text, work.raw);
    if (listedOne_) std::fputc('\n', out_);
    listedOne_ = true;
    std::fprintf(out_, "%s: %zu of %d entries\n", VisibleText(file.path).c_str(), work.text.size(), opened);
    if (!work.text.empty()) {
        if (listing_ == Listing::kText) {
            // Types and counts tell binary data from text, as in the whole listing.
            const size_t n = std::min(work.text.size(), work.raw.size());
            for (size_t i = 0; i < n; ++i) {
                work.text[i].type = work.raw[i].type;
                work.text[i].count = work.raw[i].count;
            }
            WriteListing(work.text, style_, out_);
        } else {
            // The kinds are rebuilt from the rows that were kept, so that they belong to the
            // selected raw rows and not to the whole file.
            work.kinds.clear();
            for (const TextRow& row : work.text) work.kinds.push_back(row.kind);
            RawListing listing(work.kinds, out_);
            for (const RawRow& row : work.raw) listing.Row(row.View());
        }
    }
    // Written even when no entry matched, since a selection may name summary fields alone.
    std::string summary;
    AppendSummaryListing(summary, work.summary, options_.tags);
    std::fwrite(summary.data(), 1, summary.size(), out_);
    if (r < 0) Fail(file.path, error);
    return r >= 0;
}

// Adds one line for the file whether or not reading succeeds: code 0 with "ok", or the negative
// code with the error text. The failure is also printed on standard error.
bool BatchRun::ListJson(const FoundFile& file, FileWorkspace& work) {
    std::string error;
    int32_t r = work.reader.ReadText(work.text, error);
    if (r >= 0) r = work.reader.ReadRaw(work.raw, error);
    if (r >= 0) work.summary.Collect(work.text, work.raw);
    AppendJsonLine(lines_,
                   {file.path, r < 0 ? r : 0, r < 0 ? std::string_view(error) : "ok",
                    vkbclient::ContainerOfFile(file.path), &work.text, &work.raw, &work.summary},
                   options_.tags, out_);
    if (lines_.view().size() >= kLineBlock) FlushJsonLines();
    if (r < 0) Fail(file.path, error);
    return r >= 0;
}

// For a file that was never opened. It shares the buffer with ListJson, so the lines keep the
// order of the files.
void BatchRun::WriteJsonLine(const JsonFile& file) {
    AppendJsonLine(lines_, file, options_.tags, out_);
    if (lines_.view().size() >= kLineBlock) FlushJsonLines();
}

void BatchRun::FlushJsonLines() {
    if (lines_.view().empty()) return;
    // A block this large goes from the buffer to the file in one write,
    // without a copy through standard output's buffer.
    std::fwrite(lines_.view().data(), 1, lines_.view().size(), out_);
    // Emptied after the write, so that the next flush, or the destructor's, does not write the
    // same lines again.
    lines_.Clear();
}

// Unlike the JSON listing, a file that cannot be read gets no row here, only its message on
// standard error. Both passes must succeed before the summary is collected, because a row draws on
// the text, the raw values and the summary together.
bool BatchRun::ListTableRow(const FoundFile& file, FileWorkspace& work) {
    std::string error;
    int32_t r = work.reader.ReadText(work.text, error);
    if (r >= 0) r = work.reader.ReadRaw(work.raw, error);
    if (r < 0) {
        Fail(file.path, error);
        return false;
    }
    work.summary.Collect(work.text, work.raw);
    table_->WriteRow(out_, file.path, work.text, work.raw, work.summary);
    return true;
}

}  // namespace korbu
