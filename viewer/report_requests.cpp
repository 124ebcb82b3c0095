/*
 * Fills the request structures that the library's CSV, HTML and office report commands take. Each
 * builder turns the facts of the open file into a new request, which the caller owns; the page
 * builders also take the times that MakeReportTimes formats. Nothing here calls the library or
 * keeps state between calls. The requests are created value-initialised, and texts enter their
 * fixed fields through CopyField. A page request holds its parts separately, and its layout codes
 * decide which of them appear and in what order.
 */
#include "report_requests.h"

#include <array>
#include <string_view>

#include "text_fields.h"

namespace {

// The position matters: name i goes into field i of a request, so reordering this list would
// relabel the entries in reports.
constexpr std::array<const char*, 5> kKindNames = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};

// Page part codes: 1 header, 2 thumbnail, 3 column headings, 4 entry rows,
// 5 to 14 upper lines 0 to 9, 15 to 24 lower lines 0 to 9, 25 footer.
constexpr std::array<int32_t, 25> kHtmlLayout = {1, 2, 5, 3, 4, 9, 10, 8, 11, 15, 12, 0, 0,
                                                 0, 0, 0, 0, 0, 0, 0,  0, 0,  0,  0,  25};
constexpr std::array<int32_t, 25> kOfficeLayout = {1, 5, 10, 3, 4, 2, 9, 8, 15, 25};
// Must equal the number of codes listed above; a part added there needs a higher count here.
constexpr int32_t kOfficeLayoutCount = 10;

constexpr const char* kNotice =
    "Copyright 2027 the vkbcore developers. Licensed under the Apache License 2.0.";

// The closing row of both pages: a centred cell with the rights notice.
std::string NoticeRow(bool withBreaks) {
    // The cell spans the four columns of the entry table. Only the office page asks for the breaks
    // around the notice.
    std::string row = "\t<TR>\n\t\t<TD COLSPAN=4 WIDTH=1000 HEIGHT=18 ALIGN=CENTER>\n";
    if (withBreaks) row += "\t\t\t<br>\n";
    row += std::string("\t\t\t") + kNotice + "\n";
    if (withBreaks) row += "\t\t\t<br>\n";
    row += "\t\t\t&nbsp;\n\t\t</TD>\n\t</TR>";
    return row;
}

constexpr const char* kOrangeRow =
    "\t<TR>\n\t\t\t<TD COLSPAN=4 WIDTH=1000 HEIGHT=18 ALIGN=LEFT BGCOLOR=#FF9900>&nbsp;</TD>\n\t</TR>";

template <size_t Rows, size_t N>
void CopyKindNames(char (&fields)[Rows][N]) {
    // The loop runs over the names, not over Rows, so the target needs at least five rows. Rows
    // beyond the fifth are left alone.
    for (size_t i = 0; i < kKindNames.size(); ++i) CopyField(fields[i], kKindNames[i]);
}

// The parts the HTML and the office page share.
void FillPageCommon(HtmlReportRequest& page, const ReportFacts& facts, const ReportTimes& times) {
    CopyField(page.folder, facts.folder);
    // A plain blank at the edge of a cell would collapse in HTML, so a non-breaking one keeps the
    // name off the left edge and the time off the right.
    CopyField(page.header1, "&nbsp;" + facts.fileName);
    CopyField(page.header2, times.local + "&nbsp;");
    // A cut path would name another file: a thumbnail whose path does not
    // fit goes without, and the page shows none.
    if (FitsField(page.thumbnailSource, facts.thumbnailPath)) {
        // Source and name are copied together or not at all, so the page never names a thumbnail
        // without having its path.
        CopyField(page.thumbnailSource, facts.thumbnailPath);
        CopyField(page.thumbnailName, facts.thumbnailName);
    }
    page.thumbnailWidth = facts.thumbnailWidth;
    page.thumbnailHeight = facts.thumbnailHeight;
    CopyKindNames(page.kindNames);
}

void CopyHeadings(HtmlReportRequest& page, const std::array<const char*, 4>& headings) {
    for (size_t i = 0; i < headings.size(); ++i) CopyField(page.columnHeadings[i], headings[i]);
}

std::string NameWithMode(const std::string& fileName, std::string_view middle, DisplayMode mode,
                         std::string_view extension) {
    // The file's own extension stays in the name, so reports on a.jpg and a.tif do not collide.
    // With ".ooo.", Japanese (0) and ".htm", "a.jpg" becomes "a.jpg.ooo.0.htm".
    return fileName + std::string(middle) + std::to_string(static_cast<int32_t>(mode)) +
           std::string(extension);
}

}  // namespace

ReportTimes MakeReportTimes(std::time_t now) {
    ReportTimes times;
    char text[128];
    std::tm parts{};
    // strftime returns 0 when the text does not fit, and the buffer's content is then unspecified,
    // so the text is taken only for a positive result. "%c" follows the program's locale.
    if (localtime_r(&now, &parts) != nullptr && std::strftime(text, sizeof text, "%c", &parts) > 0)
        times.local = text;
    // The UTC text has a fixed form whatever the locale: time 0 gives "1970-01-01T00:00:00Z". The
    // office report uses it for its date properties.
    if (gmtime_r(&now, &parts) != nullptr &&
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) > 0)
        times.utc = text;
    return times;
}

std::string CsvReportName(const std::string& fileName, DisplayMode mode) {
    // "a.jpg" in English mode (1) becomes "a.jpg.1.csv", so each mode writes a file of its own.
    return NameWithMode(fileName, ".", mode, ".csv");
}

std::string HtmlReportName(const std::string& fileName, DisplayMode mode) {
    return NameWithMode(fileName, ".ooo.", mode, ".htm");
}

std::string OfficeReportName(const std::string& fileName, DisplayMode mode) {
    // The middle part keeps this report apart from the HTML report, which has the same extension
    // and may go to the same folder.
    return NameWithMode(fileName, ".mso.", mode, ".htm");
}

std::unique_ptr<CsvReportRequest> BuildCsvRequest(const ReportFacts& facts) {
    auto request = std::make_unique<CsvReportRequest>();
    CopyField(request->folder, facts.folder);
    CopyField(request->fileName, CsvReportName(facts.fileName, facts.mode));
    CopyKindNames(request->kindNames);
    const std::array<std::pair<const char*, std::string>, 5> header = {{
        {"File Name", facts.fileName},
        {"場所", facts.folder},
        {"date", "2000/5/5"},
        {"作成者", "MR.x"},
        {"サイズ", "200k"},
    }};
    // The count is taken from the array, so a new header line needs only a new pair, as long as
    // the request has room for it.
    request->headerCount = static_cast<int32_t>(header.size());
    for (size_t i = 0; i < header.size(); ++i) {
        CopyField(request->headerLabels[i], header[i].first);
        CopyField(request->headerValues[i], header[i].second);
    }
    return request;
}

std::unique_ptr<HtmlReportRequest> BuildHtmlRequest(const ReportFacts& facts, const ReportTimes& times) {
    // Only the Japanese mode gets Japanese wording; raw mode shares the English texts.
    const bool japanese = facts.mode == DisplayMode::Japanese;
    auto request = std::make_unique<HtmlReportRequest>();
    HtmlReportRequest& page = *request;
    FillPageCommon(page, facts, times);
    CopyField(page.fileName, HtmlReportName(facts.fileName, facts.mode));
    for (size_t i = 0; i < kHtmlLayout.size(); ++i) page.layout[i] = kHtmlLayout[i];
    // The footer's code stands in the last of the 25 elements, behind a run of zeros, so the count
    // must cover the whole array.
    page.layoutCount = static_cast<int32_t>(kHtmlLayout.size());
    CopyField(page.title, "Test html");

    const std::array<std::pair<const char*, const char*>, 4> properties = {{
        {japanese ? "作成者" : "Author", "Velkor"},
        {"BPP", "24"},
        {"GENERATOR", "Velkor Korbu dll"},
        {"FORM", "xx.1234-oo"},
    }};
    page.propertyCount = static_cast<int32_t>(properties.size());
    for (size_t i = 0; i < properties.size(); ++i) {
        CopyField(page.propertyNames[i], properties[i].first);
        CopyField(page.propertyValues[i], properties[i].second);
    }
    CopyHeadings(page, japanese ? std::array<const char*, 4>{"種別", "タグ", "名前", "値"}
                                : std::array<const char*, 4>{"kind", "tag", "name", "values"});

    CopyField(page.upperLines[0], "0: " + facts.filePath);
    CopyField(page.upperLines[1], japanese ? "1: 作成者 MR.x" : "1: Author MR.x");
    CopyField(page.upperLines[2], "2: ");
    CopyField(page.upperLines[3],
              japanese ? "3:<font color=Red>色指定した</font>" : "3: <font color=Red>set color</font>");
    CopyField(page.upperLines[4], "4:");
    CopyField(page.upperLines[5], "5:");
    CopyField(page.lowerLines[0], NoticeRow(false));
    CopyField(page.lowerLines[9], kOrangeRow);
    return request;
}

std::unique_ptr<OfficeReportRequest> BuildOfficeRequest(const ReportFacts& facts, const ReportTimes& times) {
    const bool japanese = facts.mode == DisplayMode::Japanese;
    auto request = std::make_unique<OfficeReportRequest>();
    // The office request contains a complete HTML request, so the page is filled with the same
    // helpers; only the document and custom properties lie outside it.
    HtmlReportRequest& page = request->html;
    FillPageCommon(page, facts, times);
    CopyField(page.fileName, OfficeReportName(facts.fileName, facts.mode));
    for (size_t i = 0; i < kOfficeLayout.size(); ++i) page.layout[i] = kOfficeLayout[i];
    page.layoutCount = kOfficeLayoutCount;
    CopyField(page.title, "&nbsp;Test html");
    page.propertyCount = 2;
    CopyField(page.propertyNames[0], "GENERATOR");
    CopyField(page.propertyValues[0], "Velkor Korbu dll");
    CopyField(page.propertyNames[1], "FORM");
    CopyField(page.propertyValues[1], "xx.1234-oo");
    // The first heading is a non-breaking blank in both languages, so the kind column has a cell
    // but no title.
    CopyHeadings(page, japanese ? std::array<const char*, 4>{"&nbsp;", "タグ", "名前", "値"}
                                : std::array<const char*, 4>{"&nbsp;", "tag", "name", "values"});

    CopyField(page.upperLines[0], "0:\"&<>^~- \"");
    CopyField(page.upperLines[1], "1: 作成者 MR.x");
    CopyField(page.upperLines[2], "2: 出力されない");
    CopyField(page.upperLines[3], "3: <font color=Red>色指定した</font>");
    CopyField(page.upperLines[4], "4: " + facts.filePath);
    CopyField(page.upperLines[5], "5:&quot;&amp;&lt;&gt;&circ;&tilde;&zwnj;&ndash;&nbsp;&quot;");
    CopyField(page.lowerLines[0], NoticeRow(true));
    CopyField(page.footer, "footer");

    // LastSaved takes the UTC text, while the page header shows local time; both come from the
    // same clock reading.
    const std::array<std::pair<const char*, std::string>, 4> document = {{
        {"Author", "Mr.X"},
        {"LastAuthor", "Mr.X"},
        {"LastSaved", times.utc},
        {"Category", "EXIF informations"},
    }};
    request->documentPropertyCount = static_cast<int32_t>(document.size());
    for (size_t i = 0; i < document.size(); ++i) {
        CopyField(request->documentPropertyNames[i], document[i].first);
        CopyField(request->documentPropertyValues[i], document[i].second);
    }

    // A custom property carries a type name beside its text. The value is text even for numbers
    // and dates, so the type must match how it is written.
    struct Custom {
        const char* name;
        const char* type;
        std::string value;
    };
    // The fourth property is filled but lies beyond the count, so the page
    // leaves it out.
    const std::array<Custom, 4> custom = {{
        {"FORM", "string", "xx.1234-ms"},
        {"数値", "float", "1234"},
        {"日付", "dateTime.tz", times.utc},
        {"有無", "boolean", "1"},
    }};
    // The count is a literal and not custom.size(), which is what leaves the fourth property out.
    // The loop still writes all four, so the request's arrays need at least four rows.
    request->customPropertyCount = 3;
    for (size_t i = 0; i < custom.size(); ++i) {
        CopyField(request->customPropertyNames[i], custom[i].name);
        CopyField(request->customPropertyTypes[i], custom[i].type);
        CopyField(request->customPropertyValues[i], custom[i].value);
    }
    return request;
}
