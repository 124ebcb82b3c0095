#include "file/file_processor.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>

#include <utf8.h>

#include "listings/json_line.h"
#include "listings/raw_listing.h"
#include "listings/record_view.h"
#include "outputs/report_command.h"
#include "file/result_message.h"
#include "listings/summary_listing.h"
#include "outputs/photo_in_the_way.h"
#include "outputs/thumbnail_command.h"
#include "listings/visible_text.h"
#include "vkbcore.h"

namespace korbu {

namespace {

// Whether the library's message of a failed Open says the file is a
// photograph of a kind it reads that simply holds no Exif: such a file is
// counted apart, not as one that failed. (A JPEG cut short, a video or a
// file of no known kind is told otherwise.)
bool SaysWithoutExif(std::string_view message) {
    return message.ends_with(" file without Exif data (error -103)");
}

// A member of the record's "result" as text.
std::string ResultMember(const RecordView& view, std::string_view name) {
    std::string text;
    AppendJsonText(text, view.ResultMember(name));
    return text;
}

std::string ReportFailure(const char* what, const ReportOutcome& outcome) {
    return std::string("the ") + what + " cannot be written: " +
           (outcome.message.empty() ? ResultMessage(outcome.code) : outcome.message) + " (error " +
           std::to_string(outcome.code) + ")";
}

// The name a batch's thumbnail of `file` is claimed under; its extension
// follows from its bytes.
std::string ThumbnailName(const FoundFile& file) {
    return file.relative.substr(file.relative.rfind('/') + 1) + ".thumbnail";
}

void Fail(FileOutput& to, const std::string& path, const std::string& message) {
    to.Failure(path + ": " + message);
}

}  // namespace

std::array<ExpectedName, 4> RunSettings::NamesOf(const FoundFile& file) const {
    std::array<ExpectedName, 4> names{};
    if (thumbnails != nullptr) names[0] = {thumbnails, ThumbnailName(file)};
    if (csvFiles == nullptr && htmlFiles == nullptr && officeFiles == nullptr) return names;
    ReportFacts named;
    named.fileName = SourceFileName(file.path);
    if (csvFiles != nullptr) names[1] = {csvFiles, CsvReportName(named)};
    if (htmlFiles != nullptr) names[2] = {htmlFiles, HtmlReportName(named)};
    if (officeFiles != nullptr) names[3] = {officeFiles, OfficeReportName(named)};
    return names;
}

void RunSettings::Expect(uint64_t order, const FoundFile& file) const {
    if (thumbnails == nullptr && csvFiles == nullptr && htmlFiles == nullptr && officeFiles == nullptr)
        return;
    for (const ExpectedName& name : NamesOf(file))
        if (name.places != nullptr) name.places->Expect(order, file, name.name);
}

// The names a file was expected to claim, each until it claims it.
class FileProcessor::Unclaimed {
public:
    Unclaimed(const RunSettings& settings, bool expected, uint64_t order, const FoundFile& file)
        : order_(order), file_(file) {
        if (expected) names_ = settings.NamesOf(file);
    }
    // A file that ends before it comes to claim a name, by a failure or
    // an exception, lets the next file of that name have it.
    ~Unclaimed() {
        for (const ExpectedName& name : names_)
            if (name.places != nullptr) name.places->GiveUp(order_, file_, name.name);
    }
    Unclaimed(const Unclaimed&) = delete;
    Unclaimed& operator=(const Unclaimed&) = delete;

    // The file is to be read again (its worker ran out of memory): the
    // names stay expected of it, so that no later file takes them first.
    void Keep() { names_ = {}; }

    std::string Claim(OutputPlaces& places, const std::string& name, std::string& error) {
        for (ExpectedName& expected : names_)
            if (expected.places == &places) expected.places = nullptr;
        return places.Claim(order_, file_, name, error);
    }

private:
    const uint64_t order_;
    const FoundFile& file_;
    std::array<ExpectedName, 4> names_{};
};

FileProcessor::FileProcessor(const RunSettings& settings, LibraryContext context, TableOutput* table,
                             CsvStdout* csvStdout, bool expected, bool givesBack)
    : settings_(settings),
      options_(settings.options),
      context_(context),
      table_(table),
      csvStdout_(csvStdout),
      expected_(expected),
      givesBack_(givesBack),
      work_(context) {}

int32_t FileProcessor::Open(const FoundFile& file, FileOutput& to, bool& damagedThumbnail) {
    // The metadata beyond Exif (XMP, IPTC, the ICC profile, ...) is listed
    // with the Exif directories, and a file that has only that is read.
    uint32_t flags = VKB_OPEN_ALL_METADATA | (options_.noUnits ? VKB_NO_UNITS : 0u);
    if (options_.sidecar) flags |= VKB_OPEN_XMP_SIDECAR;
    // The pages show the thumbnail too.
    if (options_.thumbnail || options_.html || options_.office) flags |= VKB_CAPTURE_THUMBNAIL;
    const int32_t opened = work_.reader.Open(file.path, flags);
    GiveBackIfOutOfMemory(opened);
    damagedThumbnail = false;
    if (opened != VKB_E_THUMBNAIL_READ || (flags & VKB_CAPTURE_THUMBNAIL) == 0) return opened;
    // Only the thumbnail is broken: the entries are worth their listing and
    // their reports all the same. Why the thumbnail was lost is the record's
    // word, taken before the next Open replaces it.
    RecordView failed;
    failed.Parse(work_.reader.Record(VKB_RECORD_CONTAINER));
    std::string message = ResultMember(failed, "message");
    const int32_t again = work_.reader.Open(file.path, flags & ~VKB_CAPTURE_THUMBNAIL);
    GiveBackIfOutOfMemory(again);
    if (again < 0) return opened;
    damagedThumbnail = true;
    if (options_.WritesReports()) message += "; the reports are written without it";
    if (options_.thumbnail) message += "; no thumbnail written";
    Fail(to, file.path, message);
    return again;
}

// A file that could not be opened: the library still holds the previous
// file's entries, and nothing of this file may be written from them. Its
// record says why.
void FileProcessor::Unread(const FoundFile& file, int32_t code, FileOutput& to, RunCounts& counts) {
    const std::string_view record = Record(file);
    RecordView view;
    if (!view.Parse(record)) view = RecordView();
    const std::string message = ResultMember(view, "message");
    if (code == VKB_E_NOT_EXIF && SaysWithoutExif(message)) {
        // A photo in a container we read that simply holds no Exif is not damaged.
        ++counts.withoutExif;
        // A batch counts these in its summary line; one file says it.
        if (!settings_.batch) to.Note(file.path + ": " + message);
    } else {
        ++counts.failed;
        Fail(to, file.path, message);
    }
    if (settings_.listing == Listing::kJson) {
        AppendJsonLine(to.lines(), record, pathMembers_, &view, options_.tags);
        to.EndLine();
    }
    // A catalogue lists every file, so that what the files lack (a date, a
    // camera) finds those that could not be read too: their row has their
    // result code and empty cells.
    if (settings_.listing == Listing::kTable) table_->WriteRow(to.out(), file.path, view);
}

std::string_view FileProcessor::Record(const FoundFile& file) {
    const bool utf8 = utf8::is_valid(file.path.begin(), file.path.end());
    // The library saw a name that is not UTF-8 under another, so its record
    // leaves the path to korbu.
    pathMembers_ = utf8 ? std::string() : PathMembers(file.path);
    if (const int unopened = work_.reader.UnopenedError(); unopened != 0) {
        // Not even the library's Open could be tried: the name could not be
        // opened to hand the library a name of its own.
        unopened_ = std::string(R"({"result":{"code":-1,"message":"cannot be opened: )") +
                    ::strerrordesc_np(unopened) + R"json( (error -1)"},"summary":{},"entries":[]})json";
        return unopened_;
    }
    const std::string_view record =
        work_.reader.Record(utf8 ? VKB_RECORD_ALL : VKB_RECORD_ALL & ~VKB_RECORD_PATH);
    if (work_.reader.RecordOutOfMemory()) GiveBackIfOutOfMemory(VKB_E_NO_MEMORY);
    return record;
}

void FileProcessor::GiveBackIfOutOfMemory(int64_t code) const {
    if (givesBack_ && (code == VKB_E_NO_MEMORY || code == VKB_E_THUMBNAIL_MEMORY)) throw std::bad_alloc();
}

void FileProcessor::Process(uint64_t order, const FoundFile& file, FileOutput& to, RunCounts& counts) {
    Read(order, file, to, counts, expected_);
}

void FileProcessor::ProcessExpected(uint64_t order, const FoundFile& file, FileOutput& to,
                                    RunCounts& counts) {
    Read(order, file, to, counts, true);
}

void FileProcessor::Read(uint64_t order, const FoundFile& file, FileOutput& to, RunCounts& counts,
                         bool expected) {
    // However the work ends, a large record is not kept for the next file.
    struct Release {
        EntryReader& reader;
        ~Release() { reader.Release(); }
    } release{work_.reader};
    Unclaimed unclaimed(settings_, expected, order, file);
    try {
        ReadClaiming(order, file, unclaimed, to, counts);
    } catch (const std::bad_alloc&) {
        unclaimed.Keep();
        throw;
    }
}

void FileProcessor::ReadClaiming(uint64_t order, const FoundFile& file, Unclaimed& unclaimed, FileOutput& to,
                                 RunCounts& counts) {
    bool damagedThumbnail = false;
    const int32_t opened = Open(file, to, damagedThumbnail);
    if (opened < 0) {
        Unread(file, opened, to, counts);
        return;
    }
    ++counts.read;
    counts.entries += static_cast<uint64_t>(opened);
    // A file whose thumbnail was lost is not fully processed, whatever
    // else succeeds.
    bool ok = !damagedThumbnail;
    ok &= List(file, opened, to);
    if (options_.thumbnail && !damagedThumbnail) ok &= Thumbnail(order, file, unclaimed, to, counts);
    if (options_.WritesReports()) {
        if (opened == 0)
            to.Note(file.path + ": has no entries; no report written");
        else
            ok &= Reports(order, file, unclaimed, to);
    }
    if (!ok) ++counts.failed;
}

bool FileProcessor::List(const FoundFile& file, int32_t opened, FileOutput& to) {
    std::string error;
    int32_t r = 0;
    std::FILE* out = to.out();
    switch (settings_.listing) {
        case Listing::kText:
        case Listing::kRaw: {
            if (!options_.tags.Empty()) return ListSelected(file, opened, to);
            to.StartListing();
            std::fprintf(out, "%s: %d entries\n", VisibleText(file.path).c_str(), opened);
            if (opened == 0) return true;
            if (settings_.listing == Listing::kText) {
                r = work_.reader.ReadText(work_.text, error);
                // Types and counts tell binary data from text.
                if (r >= 0 && !settings_.style.full) r = work_.reader.ReadTypes(work_.text, error);
                WriteListing(work_.text, settings_.style, out);
            } else {
                r = work_.reader.ReadKinds(work_.kinds, error);
                if (r < 0) break;
                RawListing listing(work_.kinds, out);
                r = work_.reader.ForEachRaw([&](const vkbclient::RawEntry& entry) { listing.Row(entry); },
                                            error);
            }
            break;
        }
        case Listing::kJson:
            return ListJson(file, to);
        case Listing::kTable:
            return ListTableRow(file, to);
        case Listing::kCsv:
        case Listing::kNone:
            break;
    }
    if (r < 0) Fail(to, file.path, error);
    return r >= 0;
}

std::string FileProcessor::InputClash(uint64_t order, const std::string& target) const {
    if (settings_.inputs == nullptr) return {};
    const std::string input = settings_.inputs->Clash(target, order);
    if (input.empty()) return {};
    return target == input ? target + " is a file this run reads; it is not written over"
                           : target + " is " + input + ", a file this run reads; it is not written over";
}

bool FileProcessor::Thumbnail(uint64_t order, const FoundFile& file, Unclaimed& unclaimed, FileOutput& to,
                              RunCounts& counts) {
    ThumbnailTarget target{*options_.thumbnail, false};
    if (settings_.thumbnails != nullptr) {
        const std::string name = ThumbnailName(file);
        std::string error;
        const std::string folder = unclaimed.Claim(*settings_.thumbnails, name, error);
        if (folder.empty()) {
            Fail(to, file.path, "no thumbnail written: " + error);
            return false;
        }
        target = {folder + "/" + name, true};
    }
    target.refuse = [&](const std::string& path) {
        std::string why = InputClash(order, path);
        return why.empty() ? PhotoInTheWay(path) : why;
    };
    const ThumbnailOutcome outcome = SaveThumbnail(file.path, target, context_);
    GiveBackIfOutOfMemory(outcome.code);
    if (outcome.code == VKB_E_NO_THUMBNAIL) {
        ++counts.withoutThumbnail;
        // A batch counts these in its summary line; one file says it.
        if (!settings_.batch) to.Note(file.path + ": has no thumbnail; none written");
        return true;
    }
    if (!outcome.warning.empty()) to.Warning(outcome.warning);
    if (!outcome.written) {
        to.Failure(outcome.error);
        return false;
    }
    if (!settings_.batch)
        to.Note(file.path + ": thumbnail written to " + outcome.path + " (" + std::to_string(outcome.size) +
                " bytes, " + outcome.format + ")");
    return true;
}

bool FileProcessor::Reports(uint64_t order, const FoundFile& file, Unclaimed& unclaimed, FileOutput& to) {
    const std::optional<ReportFacts> facts = CollectReportFacts(file.path, context_);
    if (!facts) {
        Fail(to, file.path,
             std::string("no report written: the file cannot be examined: ") + std::strerror(errno));
        return false;
    }
    const bool japanese = options_.language == Language::kJapanese;
    bool ok = true;
    std::string error;
    // One report asked for: its name claimed in its folder, then the page
    // written there by `write(folder)`.
    auto report = [&](OutputPlaces* places, const std::string& name, const char* what, auto write) {
        if (places == nullptr) return;
        const std::string folder = unclaimed.Claim(*places, name, error);
        if (folder.empty()) {
            Fail(to, file.path, "no report written: " + error);
            ok = false;
            return;
        }
        const std::string path = folder + "/" + name;
        if (const std::string clash = InputClash(order, path); !clash.empty()) {
            Fail(to, file.path, "no report written: " + clash);
            ok = false;
            return;
        }
        const ReportOutcome outcome = write(folder);
        GiveBackIfOutOfMemory(outcome.code);
        if (outcome.code != 0) {
            Fail(to, file.path, ReportFailure(what, outcome));
            ok = false;
        } else if (!outcome.withoutThumbnail.empty()) {
            // The page stands, but it is not the page that was asked for.
            Fail(to, file.path,
                 std::string("the ") + what + " was written to " + path +
                     " without its thumbnail: " + outcome.withoutThumbnail);
            ok = false;
        } else {
            if (!outcome.note.empty()) to.Note(file.path + ": " + outcome.note);
            if (!settings_.batch) to.Note(file.path + ": " + what + " written to " + path);
        }
    };
    const uint32_t htmlEncoding = options_.encoding.value_or(kHtmlEncoding);
    report(settings_.csvFiles, CsvReportName(*facts), "CSV report", [&](const std::string& folder) {
        return WriteCsvReport(*facts, folder, options_.encoding.value_or(kCsvEncoding), context_);
    });
    report(settings_.htmlFiles, HtmlReportName(*facts), "HTML report", [&](const std::string& folder) {
        return WriteHtmlReport(*facts, folder, htmlEncoding, japanese, context_);
    });
    report(settings_.officeFiles, OfficeReportName(*facts), "office report", [&](const std::string& folder) {
        return WriteOfficeReport(*facts, folder, htmlEncoding, japanese, context_);
    });
    if (csvStdout_ != nullptr) {
        // On standard output one file follows another: no mark in front of
        // each unless one was asked for.
        const uint32_t encoding = options_.encoding.value_or(VKB_ENCODING_UTF8 | VKB_ENCODING_NO_BOM);
        to.StartReportCopy();
        int32_t code = 0;
        const bool copied = csvStdout_->Write(*facts, encoding, to.out(), error, context_, code);
        GiveBackIfOutOfMemory(code);
        if (!copied) {
            Fail(to, file.path, error);
            ok = false;
        }
    }
    return ok;
}

bool FileProcessor::ListSelected(const FoundFile& file, int32_t opened, FileOutput& to) {
    std::string error;
    std::FILE* out = to.out();
    // The text pass gives each entry its directory, which selection needs,
    // the raw pass its bytes, and the record the summary fields.
    int32_t r = work_.reader.ReadText(work_.text, error);
    if (r >= 0) r = work_.reader.ReadRaw(work_.raw, error);
    RecordView record;
    if (options_.tags.SelectsAnyField() || options_.tags.SelectsAnyKey()) record.Parse(Record(file));
    // The enumeration gives no keys: the record has them, entry for entry
    // in the same order.
    if (options_.tags.SelectsAnyKey()) {
        const auto& entries = record.entries();
        for (size_t i = 0; i < work_.text.size() && i < entries.size(); ++i)
            if (entries[i].directory == work_.text[i].kind && entries[i].tag == work_.text[i].tag)
                work_.text[i].key = SelectionKey(entries[i]);
    }
    KeepSelected(options_.tags, work_.text, work_.raw);
    to.StartListing();
    std::fprintf(out, "%s: %zu of %d entries\n", VisibleText(file.path).c_str(), work_.text.size(), opened);
    if (!work_.text.empty()) {
        if (settings_.listing == Listing::kText) {
            // Types and counts tell binary data from text, as in the whole listing.
            const size_t n = std::min(work_.text.size(), work_.raw.size());
            for (size_t i = 0; i < n; ++i) {
                work_.text[i].type = work_.raw[i].type;
                work_.text[i].count = work_.raw[i].count;
            }
            WriteListing(work_.text, settings_.style, out);
        } else {
            work_.kinds.clear();
            for (const TextRow& row : work_.text) work_.kinds.push_back(row.kind);
            RawListing listing(work_.kinds, out);
            for (const RawRow& row : work_.raw) listing.Row(row.View());
        }
    }
    std::string summary;
    AppendSummaryListing(summary, record, options_.tags);
    std::fwrite(summary.data(), 1, summary.size(), out);
    if (r < 0) Fail(to, file.path, error);
    return r >= 0;
}

bool FileProcessor::ListJson(const FoundFile& file, FileOutput& to) {
    const std::string_view record = Record(file);
    if (record.empty()) {
        Fail(to, file.path, "the library gave no record of the file");
        return false;
    }
    RecordView view;
    const bool selected = !options_.tags.Empty() && view.Parse(record);
    AppendJsonLine(to.lines(), record, pathMembers_, selected ? &view : nullptr, options_.tags);
    to.EndLine();
    return true;
}

bool FileProcessor::ListTableRow(const FoundFile& file, FileOutput& to) {
    RecordView view;
    if (!view.Parse(Record(file))) {
        Fail(to, file.path, "the library gave no record of the file");
        return false;
    }
    table_->WriteRow(to.out(), file.path, view);
    return true;
}

}  // namespace korbu
