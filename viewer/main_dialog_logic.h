#pragma once

#include <QImage>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "display_mode.h"
#include "library_link.h"
#include "main_view.h"
#include "prompter.h"
#include "report_requests.h"

// The main dialog's logic, without widgets: what it asks of the library, what
// it lists and shows, which requests it builds. CTestKorbuDlg forwards its
// menu commands here and shows what this tells its MainView.
class MainDialogLogic {
public:
    using Clock = std::function<std::time_t()>;

    MainDialogLogic(LibraryLink& link, MainView& view, Prompter& prompter, Clock clock = DefaultClock);

    // The dialog's initialisation: asks for the language, loads its module,
    // shows the result and sets up the list's columns.
    void Initialize();

    // A menu command by id; false for ids that are not the dialog's.
    bool OnCommand(uint32_t id);
    // A window command: the About entry (16, low four bits ignored) shows the
    // About box; false, for the window's own handling, otherwise.
    bool OnSysCommand(uint32_t id);

    void OnAppAbout();
    void OnFileOpen();
    void OnSaveCsv();
    void OnSaveHtml();
    void OnSaveHtmlMso();

    DisplayMode displayMode() const { return m_displayMode; }
    const std::string& fileName() const { return m_fileName; }
    const std::string& thumbnailPath() const { return m_thumbnailPath; }
    const std::string& thumbnailName() const { return m_thumbnailName; }
    const QImage& thumbnail() const { return m_thumbnail; }

    static std::time_t DefaultClock() { return std::time(nullptr); }

private:
    bool ChooseImageFile();
    void ListEntries();
    void ListRawEntries();
    // false when the thumbnail file could not be written; the open stops then.
    bool FetchThumbnail();
    bool ChooseFolder(std::string& folder);
    void ShowResult(int32_t result);
    ReportFacts Facts(const std::string& folder) const;

    LibraryLink& m_link;
    MainView& m_view;
    Prompter& m_prompter;
    Clock m_clock;

    DisplayMode m_displayMode = DisplayMode::Raw;
    QImage m_thumbnail;
    std::string m_fileName;
    std::string m_filePath;
    std::string m_thumbnailPath;
    std::string m_thumbnailName;
};

// "Error = %d", the one form in which the viewer shows a library result.
std::string ResultText(int32_t result);
