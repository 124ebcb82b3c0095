#include "batch/batch_run.h"

#include "cli/options.h"

namespace korbu {

namespace {

// Records held between the workers and the writer, per worker: enough that
// a slow file does not stall the others, few enough that the records of a
// long batch are not all held at once. While one worker reads a file that
// takes long, the others read on into the window, and stop once it is full
// of records waiting behind that file: a camera's files differ by that much
// (a Canon file's maker note, listed byte by byte, takes several times as
// long as a Nikon file's). With 4 records a worker, -j 8 over 400
// camera-size files took 4.8 ms for the text listing and 5.2 with --json;
// with 16, 3.4 and 4.3 (-j 4: 5.8 and 4.8 ms for the text listing, --json
// the same; -j 2: the text listing 0.8 ms faster, --json 0.5 ms slower).
// Over 2,000 small files of even cost the two were within 0.2 ms at -j 4
// and 8, and the larger 0.1-0.6 ms faster at -j 2.
constexpr size_t kWindowPerJob = 16;

std::optional<TableOutput> TableFor(const Options& options) {
    if (!options.table) return std::nullopt;
    return TableOutput(*options.table, options.numbers, options.tags);
}

}  // namespace

// One worker thread's own: its library context, its processor with the
// buffers it reuses, its output into records and, where the run needs
// them, its table writer and its folder for --csv -.
class BatchRun::Worker final : public BatchWorkers::Worker {
public:
    static std::unique_ptr<Worker> Create(const RunSettings& settings, const TableOutput* table,
                                          bool csvStdout, std::string& error) {
        std::unique_ptr<OwnContext> context =
            OwnContext::Create(ModuleName(settings.options.language), error);
        if (!context) return nullptr;
        std::optional<CsvStdout> csv = csvStdout ? CsvStdout::Create(error) : std::nullopt;
        if (csvStdout && !csv) return nullptr;
        return std::unique_ptr<Worker>(new Worker(settings, std::move(context), table, std::move(csv)));
    }

    void Process(uint64_t order, const FoundFile& file, FileRecord& record) override {
        record.path = file.path;
        output_.Start(record);
        try {
            processor_.Process(order, file, output_, record.counts);
        } catch (...) {
            output_.Abandon();
            throw;
        }
        output_.Finish();
    }

private:
    Worker(const RunSettings& settings, std::unique_ptr<OwnContext> context, const TableOutput* table,
           std::optional<CsvStdout> csv)
        : context_(std::move(context)),
          table_(table != nullptr ? std::optional<TableOutput>(*table) : std::nullopt),
          csv_(std::move(csv)),
          processor_(settings, context_->handle(), table_ ? &*table_ : nullptr, csv_ ? &*csv_ : nullptr, true,
                     true) {}

    std::unique_ptr<OwnContext> context_;
    std::optional<TableOutput> table_;
    std::optional<CsvStdout> csv_;
    FileProcessor processor_;
    RecordingOutput output_;
};

BatchRun::BatchRun(const Options& options, bool batch, BatchConsole& console, std::FILE* out,
                   const ListingStyle& style, CsvStdout* csvStdout, unsigned jobs, LibraryContext context)
    : batch_(batch),
      console_(console),
      jobs_(jobs),
      csvStdout_(csvStdout),
      table_(TableFor(options)),
      settings_{options, options.StdoutListing(), batch, style},
      output_(out, console),
      processor_(settings_, context, table_ ? &*table_ : nullptr, csvStdout, false) {
    if (options.thumbnail && batch) settings_.thumbnails = &thumbnails_.emplace(*options.thumbnail);
    if (options.csv && !options.CsvToStdout()) settings_.csvFiles = &csvFiles_.emplace(*options.csv);
    if (options.html) settings_.htmlFiles = &htmlFiles_.emplace(*options.html);
    if (options.office) settings_.officeFiles = &officeFiles_.emplace(*options.office);
    // A file written is checked against the inputs; a run that writes none
    // does not look at them.
    if (options.thumbnail || settings_.csvFiles || options.html || options.office) {
        inputs_.AddNamed(options.files);
        settings_.inputs = &inputs_;
    }
    if (table_) table_->WriteHeading(out);
    // Without read-ahead, --json -j 8 over 2,000 files in 1,000 folders of
    // two took 12.5 ms instead of 8.5 (-j 4: 9.1 instead of 8.8); over 2,000
    // in 200 folders of ten, or 400 in 8 folders of fifty, the two were
    // within 0.1 ms at -j 4 and 8 and within 0.3 ms at -j 2.
    if (batch && jobs > 1) listingsAhead_.emplace();
}

BatchRun::~BatchRun() {
    // The workers stop before the records they write into go.
    workers_.reset();
    output_.FlushLines();
}

void BatchRun::StartWorkers() {
    workersTried_ = true;
    std::string error;
    workers_ = BatchWorkers::Start(
        jobs_, size_t{jobs_} * kWindowPerJob,
        [this](std::string& why) -> std::unique_ptr<BatchWorkers::Worker> {
            return Worker::Create(settings_, table_ ? &*table_ : nullptr, csvStdout_ != nullptr, why);
        },
        [this](FileRecord& record) { Write(record); },
        [this] { return listingsAhead_ && listingsAhead_->ReadOne(); }, error);
    // The same files are read all the same, one after the other.
    if (!workers_) {
        console_.Warning("the files are read on one thread: " + error);
        return;
    }
    // A file a worker ran out of memory on, or that no worker was left to
    // take, is read here at its turn, as -j 1 reads it: what comes out is
    // the same.
    workers_->ReadGivenBackWith([this](uint64_t order, const FoundFile& file) {
        RunCounts counts;
        processor_.ProcessExpected(order, file, output_, counts);
        counts_ += counts;
        console_.Tick(counts_);
    });
}

void BatchRun::File(const FoundFile& file) {
    if (batch_ && jobs_ > 1 && !workersTried_) StartWorkers();
    if (!workers_) {
        const uint64_t order = ++walked_;
        if (settings_.inputs) inputs_.AddFound(order, file.path);
        processor_.Process(order, file, output_, counts_);
        console_.Tick(counts_);
        return;
    }
    const uint64_t order = workers_->Reserve();
    // Known before any worker may write: the file's own outputs are checked
    // against it too.
    if (settings_.inputs) inputs_.AddFound(order, file.path);
    settings_.Expect(order, file);
    workers_->Hand(order, file);
}

void BatchRun::Skipped(const std::string&) {
    // Told in the summary alone: its place among the files does not show.
    ++counts_.skipped;
}

void BatchRun::Problem(const std::string& path, const std::string& message) {
    if (!workers_) {
        console_.Failure(path + ": " + message);
        ++counts_.failed;
        return;
    }
    const uint64_t order = workers_->Reserve();
    FileRecord& record = workers_->Record(order);
    record.isFile = false;
    record.events.push_back({FileRecord::Mark::kFailure, 0, path + ": " + message});
    record.counts.failed = 1;
    workers_->Ready(order);
}

void BatchRun::Write(FileRecord& record) {
    if (output_.Replay(record)) record.counts.failed = 1;
    if (record.error) std::rethrow_exception(record.error);
    counts_ += record.counts;
    if (record.isFile) console_.Tick(counts_);
}

void BatchRun::Finish() {
    if (workers_) workers_->Finish();
    output_.FlushLines();
}

}  // namespace korbu
