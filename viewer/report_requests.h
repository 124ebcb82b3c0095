#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "display_mode.h"
#include "vkbcore.h"

// Command words of the three reports: WriteReport, the style, UTF-8 with a
// byte order mark.
inline constexpr uint32_t kCsvReportCommand =
    VKB_CMD_WRITE_REPORT | VKB_STYLE_CSV | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8);
inline constexpr uint32_t kHtmlReportCommand =
    VKB_CMD_WRITE_REPORT | VKB_STYLE_HTML | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8);
inline constexpr uint32_t kOfficeReportCommand =
    VKB_CMD_WRITE_REPORT | VKB_STYLE_OFFICE | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8);

// What a report request is filled from: the viewer's state and the folder
// the user chose.
struct ReportFacts {
    DisplayMode mode = DisplayMode::Japanese;
    std::string fileName;       // the opened file's name, without folder
    std::string filePath;       // its full path
    std::string folder;         // where the report goes
    std::string thumbnailPath;  // the thumbnail file the viewer saved; empty = none
    std::string thumbnailName;
    int32_t thumbnailWidth = 0;
    int32_t thumbnailHeight = 0;
};

// The times a report shows, read once per command.
struct ReportTimes {
    std::string local;  // the locale's date and time form, at most 127 characters
    std::string utc;    // 2024-05-06T07:08:09Z
};
ReportTimes MakeReportTimes(std::time_t now);

// Report file names: "<file>.<mode>.csv", "<file>.ooo.<mode>.htm", "<file>.mso.<mode>.htm".
std::string CsvReportName(const std::string& fileName, DisplayMode mode);
std::string HtmlReportName(const std::string& fileName, DisplayMode mode);
std::string OfficeReportName(const std::string& fileName, DisplayMode mode);

// The requests, zero-filled and then set field by field; every text not set
// stays empty, every count 0.
std::unique_ptr<CsvReportRequest> BuildCsvRequest(const ReportFacts& facts);
std::unique_ptr<HtmlReportRequest> BuildHtmlRequest(const ReportFacts& facts, const ReportTimes& times);
std::unique_ptr<OfficeReportRequest> BuildOfficeRequest(const ReportFacts& facts, const ReportTimes& times);
