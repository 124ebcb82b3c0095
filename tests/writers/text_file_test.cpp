// Report files: the bytes of every encoding and mark, and that a report
// which cannot be written whole fails without leaving a file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "writer_fixture.h"
#include "writers/saving.h"
#include "writers/text_file.h"

namespace {

using vkbtest::ReadFile;

class TextFileTest : public vkbtest::TempFolderTest {
protected:
    // Writes `text` with the encoding parameter and returns the file's bytes.
    std::string Written(const std::string& text, uint32_t parameter, int64_t* reported = nullptr) {
        vkb::CTextFile file;
        const std::string path = folder_ + "/out.txt";
        EXPECT_EQ(file.OpenForWrite(path, parameter), 0);
        const int64_t n = file.WriteString(text);
        if (reported) *reported = n;
        EXPECT_TRUE(file.Close());
        return ReadFile(path).value_or("<missing>");
    }
};

struct EncodingCase {
    const char* text;
    uint32_t parameter;
    std::string bytes;
};

TEST_F(TextFileTest, EncodingsAndMarksGiveExactBytes) {
    const EncodingCase cases[] = {
        {"", 0x001, "\xEF\xBB\xBF"},
        {"", 0x000, ""},
        {"A", 0x002, std::string("\xFE\xFF\x00\x41", 4)},
        {"A", 0x102, std::string("\x00\x41", 2)},
        {"A", 0x003, std::string("\xFF\xFE\x41\x00", 4)},
        {"A", 0x103, std::string("\x41\x00", 2)},
        {"A", 0x203, std::string("\xFF\xFE\x41\x00", 4)},  // only the value 1 suppresses the mark
        {"A", 0xF03, std::string("\xFF\xFE\x41\x00", 4)},
        {"A\xC3\xA9", 0x001,
         "\xEF\xBB\xBF"
         "A\xC3\xA9"},
        {"A\xC3\xA9", 0x101, "A\xC3\xA9"},
        {"A\xC3\xA9", 0x000, "A\xC3\xA9"},
        {"A\xC3\xA9", 0x100, "A\xC3\xA9"},                // ANSI never has a mark
        {"\xE6\x97\xA5", 0x102, "\x65\xE5"},              // U+65E5
        {"\xF0\x9F\x93\xB7", 0x103, "\x3D\xD8\xF7\xDC"},  // a surrogate pair, low byte first
        {"a\xFF"
         "b",
         0x101,
         "a\xEF\xBF\xBD"
         "b"},  // an invalid byte becomes U+FFFD
        {"a\xFF"
         "b",
         0x102,
         std::string("\x00"
                     "a"
                     "\xFF\xFD\x00"
                     "b",
                     6)},
        {"4a4B", 0x006, "\x4A\x4B"},
        {"4a004B", 0x006, "\x4A"},
        {"4", 0x006, "\x40"},
        {"zz4a", 0x006, ""},
        {"4a4B", 0x106, "\x4A\x4B"},  // hexadecimal never has a mark
        {"gh", 0x006, ""},
        {"0A0d", 0x006, "\x0A\x0D"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "text \"" << c.text << "\" parameter 0x" << std::hex << c.parameter);
        EXPECT_EQ(Written(c.text, c.parameter), c.bytes);
    }
}

TEST_F(TextFileTest, WriteStringCountsBytesWithoutTheMark) {
    int64_t n = -2;
    Written("A\xC3\xA9", 0x001, &n);
    EXPECT_EQ(n, 3);
    Written("A\xC3\xA9", 0x002, &n);
    EXPECT_EQ(n, 4);
    Written("4a004B", 0x006, &n);
    EXPECT_EQ(n, 1);
}

TEST_F(TextFileTest, EncodingsWithoutBytesAreRefusedBeforeAFileIsMade) {
    const std::string path = folder_ + "/out.txt";
    for (const uint32_t parameter : {0x004u, 0x005u, 0x007u, 0x0FFu, 0x104u}) {
        vkb::CTextFile file;
        EXPECT_EQ(file.OpenForWrite(path, parameter), EINVAL) << std::hex << parameter;
        EXPECT_EQ(file.WriteString("text"), -1);
        EXPECT_FALSE(file.Close());
    }
    EXPECT_TRUE(vkbtest::ListFolder(folder_).empty());
}

TEST_F(TextFileTest, ReplacesAnExistingFileWhole) {
    const std::string path = folder_ + "/out.txt";
    ASSERT_EQ(Written("a long first text", 0x000), "a long first text");
    EXPECT_EQ(Written("short", 0x000), "short");
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"out.txt"});
}

TEST_F(TextFileTest, SaveReportTextFailsWithoutTheFolder) {
    vkb::CSaving saving;
    EXPECT_EQ(saving.SaveReportText(folder_ + "/missing", "report.csv", 0x001), VKB_E_REPORT_FILE);
    EXPECT_EQ(saving.SaveReportText(folder_, "", 0x001), VKB_E_REPORT_FILE);
    EXPECT_EQ(saving.SaveReportText(folder_, "sub/report.csv", 0x001), VKB_E_REPORT_FILE);
    EXPECT_TRUE(vkbtest::ListFolder(folder_).empty());
    EXPECT_EQ(saving.SaveReportText(folder_, "report.csv", 0x001), VKB_OK);
    EXPECT_EQ(ReadFile(folder_ + "/report.csv"), "\xEF\xBB\xBF");
}

TEST_F(TextFileTest, SaveReportTextRefusesAFolderAsTheFile) {
    vkb::CSaving saving;
    ASSERT_EQ(::mkdir((folder_ + "/taken").c_str(), 0777), 0);
    EXPECT_EQ(saving.SaveReportText(folder_, "taken", 0x000), VKB_E_REPORT_FILE);
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"taken"});
}

// Under a file size limit the write fails part way: the save must answer
// -401 and leave neither a cut file nor its temporary behind, and a file of
// the same name written before must stay as it was.
TEST_F(TextFileTest, AWriteErrorFailsAndLeavesNoCutFile) {
    const std::string previous = "the previous report";
    {
        vkb::CSaving saving;
        ASSERT_EQ(saving.SaveReportText(folder_, "report.txt", 0x000), VKB_OK);
    }
    std::FILE* f = std::fopen((folder_ + "/report.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(previous.c_str(), f);
    std::fclose(f);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A CSaving whose output is longer than the limit.
        struct BigReport : vkb::CSaving {
            int32_t Save(const std::string& folder) {
                output_.assign(10000, 'x');
                return SaveReportText(folder, "report.txt", 0x001);
            }
        } report;
        ::_exit(report.Save(folder_) == VKB_E_REPORT_FILE ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not answer -401";
    EXPECT_EQ(ReadFile(folder_ + "/report.txt"), previous);
    EXPECT_EQ(vkbtest::ListFolder(folder_), std::vector<std::string>{"report.txt"});
}

}  // namespace
