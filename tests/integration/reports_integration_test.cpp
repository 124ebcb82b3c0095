// The built modules' templates install with the sizes the viewer sends, and
// every sample's three reports come out whole, in both languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tiff_builder.h"
#include "vkbcore.h"

namespace {

namespace fs = std::filesystem;

// Turns each byte into one UTF-16 unit, which is right for ASCII only; a UTF-8 name with other
// characters would come out wrong.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The request only points at the text of name, which therefore has to live until the call returns.
int32_t Initialize(const char* module) {
    const std::u16string name = Wide(module);
    const InitializeRequest request{name.c_str()};
    return vkbInitialize(&request);
}

// The form sizes the viewer sends: total, then the eleven parts.
struct FormSizes {
    // Also decides the report style below: 64000 goes with the HTML style, 64001 with the office
    // style.
    uint32_t id;
    bool japanese;
    HtmlFormRequest request;
};

// The second number is the sum of the eleven parts: 1260 for the first eight, then 0 + 0 + 505
// makes 1765. Form 64001 also fills parts nine and ten: 1260 + 19 + 30 + 874 = 2183. The two
// languages differ in the last part only, so a changed template needs both its part and the total
// updated.
const FormSizes kForms[] = {
    {64000, true, {64000, 1765, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 505}}},
    {64000, false, {64000, 1754, {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494}}},
    {64001, true, {64001, 2183, {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 874}}},
    {64001, false, {64001, 2171, {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 862}}},
};

// Binary mode keeps carriage returns and the byte order mark for the checks. A file that cannot be
// opened gives an empty text, which those checks then reject.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// N is taken from the array itself, so the limit always fits the field; a longer text is cut and
// still terminated. The "%s" keeps a percent sign in the text from being read as a format.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// The fields of one CSV line (RFC 4180, every field quoted).
std::vector<std::string> CsvFields(const std::string& line) {
    // Malformed input returns no fields at all, which the caller's check of the field count turns
    // into a failure.
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '"') return {};
        std::string field;
        for (++i; i < line.size(); ++i) {
            // Two quotes in a row stand for one: "File ""Name""" reads as File "Name". This has to
            // be tested before the single quote that ends the field.
            if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (line[i] == '"') {
                break;
            } else {
                field.push_back(line[i]);
            }
        }
        if (i >= line.size()) return {};  // unbalanced quoting
        fields.push_back(field);
        // Steps over the closing quote, and the increment further down over the comma. In "a","b"
        // the first field closes at index 2, the comma is at 3 and the next field opens at 4.
        ++i;
        if (i < line.size() && line[i] != ',') return {};
        ++i;
    }
    return fields;
}

TEST(TemplatesTest, BothFormsOfBothModulesInstallWithTheViewersSizes) {
    for (const FormSizes& form : kForms) {
        SCOPED_TRACE(std::to_string(form.id) + (form.japanese ? " jpn" : " enu"));
        ASSERT_EQ(Initialize(form.japanese ? "vkb4jpn.dll" : "vkb4enu.dll"), 0);
        // A copy, since vkbBegin takes a pointer to non-const data and the table is const.
        HtmlFormRequest request = form.request;
        EXPECT_EQ(vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, &request), 0);
        ASSERT_EQ(Initialize(""), 0);
    }
}

TEST(ReportsTest, EverySampleGivesThreeWholeReports) {
    const fs::path out = vkbtest::NewTempFolder("reports");
    for (const bool japanese : {false, true}) {
        ASSERT_EQ(Initialize(japanese ? "vkb4jpn.dll" : "vkb4enu.dll"), 0);
        for (const auto& item : fs::directory_iterator(VKB_SAMPLES_DIR)) {
            const std::string ext = item.path().extension().string();
            if (ext != ".jpg" && ext != ".tiff") continue;
            // Both languages write to the same folder; the suffix keeps their files apart.
            const std::string name = item.path().filename().string() + (japanese ? ".ja" : ".en");
            SCOPED_TRACE(name);
            const std::u16string path = Wide(item.path().string());
            const int32_t entries =
                vkbBegin(VKB_CMD_OPEN | VKB_CAPTURE_THUMBNAIL, const_cast<char16_t*>(path.c_str()));
            ASSERT_GT(entries, 0);

            // make_unique zeroes the request, so fields not set here are zero or empty.
            auto csv = std::make_unique<CsvReportRequest>();
            Put(csv->folder, out.string());
            Put(csv->fileName, name + ".csv");
            const char* kinds[] = {"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};
            for (int k = 0; k < 5; ++k) Put(csv->kindNames[k], kinds[k]);
            csv->headerCount = 1;
            // The quotes in the label make the writer double them, which CsvFields then undoes.
            Put(csv->headerLabels[0], "File \"Name\"");
            Put(csv->headerValues[0], name);
            ASSERT_EQ(
                vkbBegin(VKB_CMD_WRITE_REPORT | VKB_STYLE_CSV | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8),
                         csv.get()),
                0);
            std::string text = ReadText(out / (name + ".csv"));
            ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
            std::istringstream lines(text.substr(3));
            std::string line;
            int lineCount = 0;
            while (std::getline(lines, line, '\n')) {
                // getline removes only the line feed, so a CRLF ending leaves the carriage return
                // last.
                ASSERT_EQ(line.back(), '\r');
                line.pop_back();
                const auto fields = CsvFields(line);
                // The first line is the header pair of label and value; the lines after it are
                // entries with four fields.
                ASSERT_EQ(fields.size(), lineCount == 0 ? 2u : 4u) << line;
                ++lineCount;
            }
            // One header line and one line for each entry. A raw line feed inside a value would
            // split its line and break these checks.
            EXPECT_EQ(lineCount, entries + 1);

            for (const FormSizes& form : kForms) {
                if (form.japanese != japanese) continue;
                HtmlFormRequest request = form.request;
                ASSERT_EQ(vkbBegin(VKB_CMD_LOAD_HTML_TEMPLATE, &request), 0);
                auto office = std::make_unique<OfficeReportRequest>();
                // Both styles are handed the whole office request, though only its html part is
                // filled in.
                HtmlReportRequest& html = office->html;
                Put(html.folder, out.string());
                Put(html.fileName, name + (form.id == 64000 ? ".ooo.htm" : ".mso.htm"));
                // Numbers the positions from 1 in plain order: layout[0] is 1 and layout[24] is
                // 25.
                for (int k = 0; k < 25; ++k) html.layout[k] = k + 1;
                html.layoutCount = 25;
                Put(html.title, name);
                for (int k = 0; k < 5; ++k) Put(html.kindNames[k], kinds[k]);
                const uint32_t style = form.id == 64000 ? VKB_STYLE_HTML : VKB_STYLE_OFFICE;
                ASSERT_EQ(vkbBegin(VKB_CMD_WRITE_REPORT | style | VKB_ENCODING_PARAMETER(VKB_ENCODING_UTF8),
                                   office.get()),
                          0);
                const std::string page = ReadText(out / html.fileName);
                EXPECT_NE(page.find("</table>"), std::string::npos);
                // ReadText keeps NUL bytes, so one that got into the page from a fixed-size field
                // or a template would be found.
                EXPECT_EQ(page.find('\0'), std::string::npos);
            }
        }
        // Ends this language's module before the next round loads the other.
        ASSERT_EQ(Initialize(""), 0);
    }
    // A failed ASSERT returns before this point, which leaves the written reports in place for
    // inspection.
    fs::remove_all(out);
}

}  // namespace
