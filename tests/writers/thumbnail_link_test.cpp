// The thumbnail's link on a page is made from file names, which may hold
// anything but '/' and NUL. Whatever they hold stays inside its attribute
// and the link reaches the copy; a name that would put the copy outside the
// companion folder, and a source that is not a regular file, are refused
// before anything is made.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tiff_builder.h"
#include "writer_fixture.h"
#include "writers/html_escape.h"
#include "writers/saving.h"
#include "writers/url_path.h"

namespace {

using vkbtest::Exists;
using vkbtest::ListFolder;
using vkbtest::SetField;

TEST(PercentEncodePath, KeepsWhatAPathMayHoldAndEncodesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"page.files/Thumbnail.jpg", "page.files/Thumbnail.jpg"},
        {"AZaz09-._~!$&'()*+,;=@/", "AZaz09-._~!$&'()*+,;=@/"},
        {"50% #1?", "50%25%20%231%3F"},
        {"\"<>`{}|^\\", "%22%3C%3E%60%7B%7D%7C%5E%5C"},
        {"javascript:x", "javascript%3Ax"},
        {"\xE6\x97\xA5", "%E6%97%A5"},
        {std::string("\x00\x01\x1F\x7F\xFF", 5), "%00%01%1F%7F%FF"},
        {"", ""},
    };
    for (const auto& [path, encoded] : cases) EXPECT_EQ(vkb::PercentEncodePath(path), encoded) << path;
}

TEST(EscapeAttribute, EscapesBothQuotesAndTheMarkupCharacters) {
    EXPECT_EQ(vkb::EscapeAttribute("a\"b'c<d>e&f"), "a&quot;b&#39;c&lt;d&gt;e&amp;f");
    EXPECT_EQ(vkb::EscapeAttribute("&amp;"), "&amp;amp;") << "an entity in a name is text";
    EXPECT_EQ(vkb::EscapeAttribute("plain-name_1.jpg"), "plain-name_1.jpg");
}

// What a browser makes of an attribute value: entities, then %XX escapes.
std::string EntityDecoded(std::string text) {
    for (const auto& [entity, character] :
         {std::pair{"&quot;", "\""}, std::pair{"&#39;", "'"}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
          std::pair{"&amp;", "&"}})
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

class ThumbnailLink : public vkbtest::TempFolderTest {
protected:
    ThumbnailLink() {
        source_ = folder_ + "/source.jpg";
        std::FILE* file = std::fopen(source_.c_str(), "wb");
        std::fputs("JPEG bytes", file);
        std::fclose(file);
        HtmlReportRequest& html = office_->html;
        SetField(html.folder, folder_);
        SetField(html.thumbnailSource, source_);
        html.thumbnailWidth = 8;
        html.thumbnailHeight = 8;
        html.layoutCount = 1;
        html.layout[0] = 2;
    }

    // The English module's HTML (64000) or office (64001) page template.
    void Install(int formId) {
        const vkbtest::FormSource form = vkbtest::ReadFormSource(vkbtest::FormSourcePath("enu", formId));
        ASSERT_EQ(form.error, "");
        ASSERT_EQ(saving_.InstallTemplate(form.image.Buffer(), form.image.bytes.size(), form.image.sizes),
                  VKB_OK);
    }

    int32_t Write(int formId, const std::string& fileName, const std::string& name) {
        SetField(office_->html.fileName, fileName);
        SetField(office_->html.thumbnailName, name);
        return formId == 64000 ? saving_.WriteHtmlReport(office_->html, 0x101)
                               : saving_.WriteOfficeReport(*office_, 0x101);
    }

    // The page's <img ...> element, up to the first '>' after it.
    std::string Image(const std::string& fileName) const {
        const std::string page = vkbtest::ReadFile(folder_ + "/" + fileName).value_or("");
        const size_t start = page.find("<img");
        if (start == std::string::npos) return "<no img>";
        return page.substr(start, page.find('>', start) + 1 - start);
    }

    vkb::CSaving saving_;
    std::unique_ptr<OfficeReportRequest> office_ = vkbtest::ZeroedRecord<OfficeReportRequest>();
    std::string source_;
};

TEST_F(ThumbnailLink, HostileNamesStayInsideTheirAttributesAndLinkToTheCopy) {
    const struct {
        std::string fileName;  // of the page, and so of the companion folder
        std::string name;      // of the thumbnail copy
        std::string src;
        std::string alt;
    } cases[] = {
        {"x\" onerror=\"alert(1)\" y=\".jpg.htm", "Thumbnail.jpg",
         "x%22%20onerror=%22alert(1)%22%20y=%22.jpg.files/Thumbnail.jpg", "Thumbnail.jpg"},
        {"50% #1?.htm", "Thumbnail.jpg", "50%25%20%231%3F.files/Thumbnail.jpg", "Thumbnail.jpg"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.htm", "Thumbnail.jpg", "%E6%97%A5%E6%9C%AC.files/Thumbnail.jpg",
         "Thumbnail.jpg"},
        {"a&b<c>.htm", "Thumbnail.jpg", "a&amp;b%3Cc%3E.files/Thumbnail.jpg", "Thumbnail.jpg"},
        {"javascript:alert(1).htm", "Thumbnail.jpg", "javascript%3Aalert(1).files/Thumbnail.jpg",
         "Thumbnail.jpg"},
        {"a\\b.htm", "Thumbnail.jpg", "a%5Cb.files/Thumbnail.jpg", "Thumbnail.jpg"},
        {"it's.htm", "Thumbnail.jpg", "it&#39;s.files/Thumbnail.jpg", "Thumbnail.jpg"},
        {"page.htm", "t\" onload=\"x'<b>.jpg", "page.files/t%22%20onload=%22x&#39;%3Cb%3E.jpg",
         "t&quot; onload=&quot;x&#39;&lt;b&gt;.jpg"},
        // Not UTF-8: the page text shows U+FFFD, the link keeps the bytes.
        {"page.htm", "\xFF\xFE.jpg", "page.files/%FF%FE.jpg", "\xEF\xBF\xBD\xEF\xBF\xBD.jpg"},
    };
    for (const int formId : {64000, 64001}) {
        Install(formId);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "form " << formId << ", page " << c.fileName << ", name " << c.name);
            ASSERT_EQ(Write(formId, c.fileName, c.name), VKB_OK);
            EXPECT_EQ(Image(c.fileName),
                      "<img height=\"8\" src=\"" + c.src + "\" alt=\"" + c.alt + "\" width=\"8\">");
            const std::string target = PercentDecoded(EntityDecoded(c.src));
            EXPECT_EQ(target, vkb::CompanionName(c.fileName) + "/" + c.name);
            EXPECT_TRUE(Exists(folder_ + "/" + target)) << "the link reaches the copy";
        }
    }
}

TEST_F(ThumbnailLink, NamesThatLeaveTheCompanionFolderAreRefused) {
    Install(64000);
    for (const std::string name :
         {"../escape.jpg", "sub/x.jpg", "/tmp/x.jpg", "..", ".", "x..jpg", "a/../b"}) {
        EXPECT_EQ(Write(64000, "page.htm", name), VKB_E_COMPANION) << name;
        EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"source.jpg"}) << name;
    }
}

// The sources are tried in a child under a file size limit and an alarm, so
// that a copy of /dev/zero cannot fill the disk and a blocking open cannot
// hang the test: either ends the child, and the test fails.
TEST_F(ThumbnailLink, SourcesThatAreNoRegularFilesAreRefusedBeforeAnythingIsMade) {
    Install(64000);
    const std::string fifo = folder_ + "/fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string subfolder = folder_ + "/folder.jpg";
    ASSERT_EQ(::mkdir(subfolder.c_str(), 0700), 0);
    const std::vector<std::string> before = ListFolder(folder_);
    for (const std::string& source : {std::string("/dev/zero"), fifo, subfolder}) {
        SetField(office_->html.thumbnailSource, source);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit limit{1 << 20, 1 << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::alarm(60);
            ::_exit(Write(64000, "page.htm", "Thumbnail.jpg") == VKB_E_COMPANION ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << source << ": not refused, status " << status;
        EXPECT_EQ(ListFolder(folder_), before) << source;
    }
}

}  // namespace
