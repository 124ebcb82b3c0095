/*
 * Carries out the main dialog's commands: it asks the user through the Prompter, sends requests to
 * the library through the LibraryLink and shows the outcome in the MainView. Initialize comes
 * first, because the mode it sets decides the language module, the columns, the kind of listing
 * and the wording of reports. An open then records the file's name and path, fills the list and
 * fetches the thumbnail. The save commands read that recorded state through Facts, so a report
 * describes the file chosen last.
 */
#include "main_dialog_logic.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "command_ids.h"
#include "common/html_form_request.h"
#include "common/staged_file.h"
#include "common/thumbnail_name.h"
#include "common/utf_text.h"
#include "image_filter.h"
#include "listing_rows.h"
#include "report_requests.h"
#include "vkbcore.h"

namespace {

// The flags are or-ed onto the command, so the single command argument of Begin carries both.
constexpr uint32_t kOpenCommand = VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL | VKB_NO_UNITS;
constexpr uint32_t kBackwardEnumeration = VKB_CMD_BEGIN_ENUMERATION | VKB_BACKWARD;
constexpr uint32_t kRawNextEntry = VKB_CMD_NEXT_ENTRY | VKB_RAW_MODE;

// These sizes are both announced to the library when an enumeration begins and used to allocate
// the buffers. The two uses must agree, or the library could write past the end of a buffer.
constexpr int32_t kNameBufferSize = 480;
constexpr int32_t kValueBufferSize = 65536;
constexpr int32_t kRawAreaSize = 65536;

// Folder and file fields of the report requests hold 259 bytes and a NUL.
constexpr size_t kPathFieldSize = 260;

// Writes `bytes` to `path`, replacing the file; the reason on failure. The
// bytes go to a temporary file that takes the name only once all of them
// are on disk: a full disk leaves an earlier file of that name as it was,
// and a link at the name is replaced, not followed.
std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
    // Zero means that the file is in place; any other value is taken as an errno code and turned
    // into its text.
    if (const int error = vkbclient::WriteFileStaged(path, bytes); error != 0)
        return std::string(std::strerror(error));
    return std::nullopt;
}

std::string CurrentDirectory() {
    // The overload with an error code does not throw. If the directory cannot be determined, "."
    // still gives JoinPath a usable relative folder.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string(".") : current.string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // The test keeps the root folder from doubling its slash: "/" and "a.jpg" give "/a.jpg". An
    // empty folder would also give "/a.jpg", so callers pass "." for the current directory.
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

std::string ResultText(int32_t result) {
    return "Error = " + std::to_string(result);
}

MainDialogLogic::MainDialogLogic(LibraryLink& link, MainView& view, Prompter& prompter, Clock clock)
    : m_link(link), m_view(view), m_prompter(prompter), m_clock(std::move(clock)) {}

void MainDialogLogic::Initialize() {
    // Cancel is a full choice here, not a way out: it selects the raw listing, for which
    // ModuleName gives an empty name and no module is loaded.
    switch (m_prompter.AskYesNoCancel("日本語?")) {
        case Prompter::Answer::Yes:
            m_displayMode = DisplayMode::Japanese;
            break;
        case Prompter::Answer::No:
            m_displayMode = DisplayMode::English;
            break;
        case Prompter::Answer::Cancel:
            m_displayMode = DisplayMode::Raw;
            break;
    }
    const int32_t result = m_link.InitLibrary(ModuleName(m_displayMode), false);
    // The result is shown but does not stop the set-up: the columns follow the chosen mode even
    // when the module failed to load.
    m_view.SetStatusLabel(ResultText(result));
    m_view.SetColumns(ColumnsOf(m_displayMode));
}

// True means that the id belongs to the dialog, not that the command succeeded; each handler
// reports its own failures.
bool MainDialogLogic::OnCommand(uint32_t id) {
    switch (id) {
        case ID_APP_ABOUT:
            OnAppAbout();
            return true;
        case ID_SAVE_CSV:
            OnSaveCsv();
            return true;
        case ID_SAVE_HTML:
            OnSaveHtml();
            return true;
        case ID_SAVE_HTML_MSO:
            OnSaveHtmlMso();
            return true;
        case ID_FILE_OPEN:
            OnFileOpen();
            return true;
        default:
            return false;
    }
}

bool MainDialogLogic::OnSysCommand(uint32_t id) {
    // Clearing the low four bits maps 16 to 31 onto 16, so 18 still opens the About box while 32
    // does not.
    if ((id & ~uint32_t{0xF}) != IDM_ABOUTBOX) return false;
    OnAppAbout();
    return true;
}

void MainDialogLogic::OnAppAbout() {
    m_view.ShowAboutBox();
}

void MainDialogLogic::ShowResult(int32_t result) {
    m_prompter.ShowMessage(ResultText(result));
}

// The members change only once a file is chosen, so a cancelled dialog leaves the earlier name and
// path for later reports.
bool MainDialogLogic::ChooseImageFile() {
    const std::optional<Prompter::ChosenFile> chosen = m_prompter.ChooseFile(kImageFileFilter);
    if (!chosen) return false;
    m_fileName = chosen->name;
    m_filePath = chosen->path;
    return true;
}

void MainDialogLogic::OnFileOpen() {
    if (!ChooseImageFile()) {
        ShowResult(-1);
        return;
    }
    // Begin takes a pointer to non-const data, so the path is converted into a local string that
    // lives until the call returns.
    std::u16string path = vkbclient::Utf8ToUtf16(m_filePath);
    const int32_t count = m_link.Begin(kOpenCommand, path.data());
    // A count of zero is treated like a failure and shown as "Error = 0". The return comes before
    // the list, the thumbnail and the path label are touched, so these stay as they were.
    if (count <= 0) {
        ShowResult(count);
        return;
    }
    if (m_displayMode == DisplayMode::Raw)
        ListRawEntries();
    else
        ListEntries();
    // Only a thumbnail file that cannot be written ends the open here, without path label or count
    // message. A file without a thumbnail continues normally.
    if (!FetchThumbnail()) return;
    m_view.SetPathLabel(m_filePath);
    m_prompter.ShowMessage("出力数 = " + std::to_string(count));
}

void MainDialogLogic::ListEntries() {
    if (m_view.RowCount() > 0) m_view.ClearRows();
    EnumerationRequest limits{kNameBufferSize, kValueBufferSize, 0};
    // Beginning the enumeration tells the library the buffer sizes and yields the number of
    // entries to fetch, so it must precede the first NextEntry call.
    const int32_t total = m_link.Begin(kBackwardEnumeration, &limits);
    if (total <= 0) return;

    std::vector<char> name(kNameBufferSize);
    std::vector<char> value(kValueBufferSize);
    int32_t failure = 0;
    for (int32_t i = 0; i < total; ++i) {
        // The buffers are reused for all entries. Emptying them first keeps a text the library
        // does not fill from repeating the previous entry's.
        name[0] = value[0] = '\0';
        EntryRequest entry{0, 0, 0, name.data(), value.data()};
        const int32_t result = m_link.Begin(VKB_CMD_NEXT_ENTRY, &entry);
        // The rows fetched so far stay in the list. The code is kept and shown once, after the
        // loop.
        if (result < 0) {
            failure = result;
            break;
        }
        name.back() = value.back() = '\0';  // whatever the library left, the texts end here
        // Enumerated from the last entry backwards, each row on top: the list
        // reads in the library's forward order.
        m_view.InsertRowAtTop(RenderedRow(entry.kind, entry.tag, name.data(), value.data()));
    }
    if (failure < 0) ShowResult(failure);
}

void MainDialogLogic::ListRawEntries() {
    if (m_view.RowCount() > 0) m_view.ClearRows();
    EnumerationRequest limits{0, 0, kRawAreaSize};
    const int32_t total = m_link.Begin(kBackwardEnumeration, &limits);
    if (total <= 0) return;

    // One buffer receives the whole raw entry: the head at its start and the value area from
    // VKB_RAW_VALUE_OFFSET on.
    std::vector<uint8_t> record(VKB_RAW_VALUE_OFFSET + kRawAreaSize);
    for (int32_t i = 0; i < total; ++i) {
        if (m_link.Begin(kRawNextEntry, record.data()) < 0) break;
        RawEntryRequest head;
        // The head is copied out because a byte buffer may not simply be read as a struct; RawRow
        // then gets the head and the value area separately.
        std::memcpy(&head, record.data(), sizeof head);
        const RawRowResult raw = RawRow(head, std::span<const uint8_t>(record).subspan(VKB_RAW_VALUE_OFFSET));
        m_view.InsertRowAtTop(raw.row);
        // The label is set again for each entry, so the last one fetched decides what remains
        // visible.
        m_view.SetStatusLabel(ByteOrderLabel(raw.bigEndian));
    }
    // The raw listing leaves no entries behind, so reports after it find none.
    m_link.Begin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr);
}

bool MainDialogLogic::FetchThumbnail() {
    // The old thumbnail is dropped before the library is asked. Whatever fails below, neither the
    // view nor a later report shows the previous file's picture.
    if (!m_thumbnail.isNull()) {
        m_thumbnail = QImage();
        m_view.ThumbnailChanged();
    }
    m_thumbnailPath.clear();
    m_thumbnailName.clear();

    // The fetch takes two calls: the first, with a null buffer, learns the size, and the second
    // fills a buffer of that size.
    ThumbnailRequest request{0, 0, nullptr};
    int32_t result = m_link.Begin(VKB_CMD_GET_THUMBNAIL, &request);
    // Without this test a negative size would turn into a huge value in the cast to size_t below.
    if (result == 0 && request.size <= 0) result = -1;  // a size no buffer can have
    if (result != 0) {
        ShowResult(result);
        return true;
    }
    const int32_t size = request.size;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    request.buffer = bytes.data();
    result = m_link.Begin(VKB_CMD_GET_THUMBNAIL, &request);
    // The second call must report the size the buffer was allocated for; otherwise the bytes
    // cannot be taken as the complete thumbnail.
    if (result == 0 && request.size != size) result = -1;
    if (result != 0) {
        ShowResult(result);
        return true;
    }

    // Named by what the bytes are, as korbu names it: a JPEG stream whose
    // directory lacks a Compression entry is still a JPEG.
    const std::string name = std::string("Thumbnail") + vkbclient::ThumbnailExtension(request.kind, bytes);
    const std::string path = JoinPath(CurrentDirectory(), name);
    if (const std::optional<std::string> failure = WriteWholeFile(path, bytes)) {
        m_prompter.ShowMessage("サムネイルファイルを書き込めません: " + path + " (" + *failure + ")");
        // The bytes have been copied, so the library's thumbnail is released on this path as well
        // as after a successful write.
        m_link.Begin(VKB_CMD_CLEAR | VKB_FREE_THUMBNAIL, nullptr);
        return false;
    }
    // Path and name are recorded only after the file is written, so reports refer to a thumbnail
    // file only if it was created.
    m_thumbnailPath = path;
    m_thumbnailName = name;
    // A file the image decoder cannot read leaves no image, and nothing is drawn.
    m_thumbnail.load(QString::fromStdString(path));
    m_view.ThumbnailChanged();
    m_link.Begin(VKB_CMD_CLEAR | VKB_FREE_THUMBNAIL, nullptr);
    return true;
}

bool MainDialogLogic::ChooseFolder(std::string& folder) {
    const std::optional<std::string> chosen = m_prompter.ChooseFolder("TestKorbu");
    // An empty path counts as a cancel. The size is in bytes, not characters: 259 still fits with
    // its NUL, 260 is refused.
    if (!chosen || chosen->empty()) return false;
    // A cut path would name another folder.
    if (chosen->size() >= kPathFieldSize) {
        m_prompter.ShowMessage("フォルダのパスが長すぎます: " + *chosen);
        return false;
    }
    folder = *chosen;
    return true;
}

ReportFacts MainDialogLogic::Facts(const std::string& folder) const {
    ReportFacts facts;
    facts.mode = m_displayMode;
    facts.fileName = m_fileName;
    facts.filePath = m_filePath;
    facts.folder = folder;
    facts.thumbnailPath = m_thumbnailPath;
    facts.thumbnailName = m_thumbnailName;
    // The path can be set while both dimensions are 0, when the file was written but the image
    // decoder could not read it.
    facts.thumbnailWidth = m_thumbnail.isNull() ? 0 : m_thumbnail.width();
    facts.thumbnailHeight = m_thumbnail.isNull() ? 0 : m_thumbnail.height();
    return facts;
}

void MainDialogLogic::OnSaveCsv() {
    std::string folder;
    if (!ChooseFolder(folder)) return;
    auto request = BuildCsvRequest(Facts(folder));
    ShowResult(m_link.Begin(kCsvReportCommand, request.get()));
}

void MainDialogLogic::OnSaveHtml() {
    // The form is installed before the folder is asked for, so a refusal shows at once. Raw mode
    // counts as not Japanese here.
    const int32_t form = m_link.SetHtmlForm(m_displayMode == DisplayMode::Japanese, vkbclient::kHtmlForm);
    if (form != 0) {
        ShowResult(form);
        return;
    }
    std::string folder;
    if (!ChooseFolder(folder)) return;
    auto request = BuildHtmlRequest(Facts(folder), MakeReportTimes(m_clock()));
    ShowResult(m_link.Begin(kHtmlReportCommand, request.get()));
}

void MainDialogLogic::OnSaveHtmlMso() {
    // A form that fails to load shows as the write command's refusal.
    m_link.SetHtmlForm(m_displayMode == DisplayMode::Japanese, vkbclient::kOfficeForm);
    std::string folder;
    if (!ChooseFolder(folder)) return;
    // The clock is read after the folder dialog closes, so the report bears the time of writing
    // and not of the menu choice.
    auto request = BuildOfficeRequest(Facts(folder), MakeReportTimes(m_clock()));
    ShowResult(m_link.Begin(kOfficeReportCommand, request.get()));
}
