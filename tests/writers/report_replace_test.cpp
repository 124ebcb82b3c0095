// Rewriting a report replaces its bytes, not what the folder's owner chose
// for it: the mode stays, and so does the owner where this process may give
// it. A page that fails takes back the companion folder its attempt made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "writer_fixture.h"
#include "writers/saving.h"

namespace {

using vkbtest::Exists;
using vkbtest::ListFolder;
using vkbtest::ReadFile;
using vkbtest::SetField;

// A CSaving whose report text the test sets.
struct Report : vkb::CSaving {
    int32_t Save(const std::string& folder, const std::string& text) {
        output_ = text;
        return SaveReportText(folder, "report.csv", 0x000);
    }
};

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs `call` in a child process; true when it returned true and the child
// exited by itself.
bool InChild(const std::function<bool()>& call) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(call() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

class ReplacedReport : public vkbtest::TempFolderTest {
protected:
    std::string Path() const { return folder_ + "/report.csv"; }
};

TEST_F(ReplacedReport, KeepsItsMode) {
    for (const mode_t mode : {0600, 0640, 0604, 0444, 0666, 0700}) {
        SCOPED_TRACE(testing::Message() << "mode 0" << std::oct << mode);
        Report report;
        ASSERT_EQ(report.Save(folder_, "first"), VKB_OK);
        ASSERT_EQ(::chmod(Path().c_str(), mode), 0);
        ASSERT_EQ(report.Save(folder_, "second"), VKB_OK);
        EXPECT_EQ(StatOf(Path()).st_mode & 07777, mode);
        EXPECT_EQ(ReadFile(Path()), "second");
    }
    EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"report.csv"});
}

TEST_F(ReplacedReport, ANewReportTakesTheModeTheUmaskLeaves) {
    const mode_t saved = ::umask(027);
    Report report;
    EXPECT_EQ(report.Save(folder_, "text"), VKB_OK);
    ::umask(saved);
    EXPECT_EQ(StatOf(Path()).st_mode & 07777, 0640u);
}

TEST_F(ReplacedReport, SetIdBitsAreNotCarriedOver) {
    Report report;
    ASSERT_EQ(report.Save(folder_, "first"), VKB_OK);
    ASSERT_EQ(::chmod(Path().c_str(), 06755), 0);
    ASSERT_EQ(report.Save(folder_, "second"), VKB_OK);
    EXPECT_EQ(StatOf(Path()).st_mode & 07777, 0755u) << "as a write into the file would have cleared them";
}

// Root gives the new file the old one's owner and group.
TEST_F(ReplacedReport, RootKeepsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    Report report;
    ASSERT_EQ(report.Save(folder_, "first"), VKB_OK);
    ASSERT_EQ(::chown(Path().c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
    ASSERT_EQ(report.Save(folder_, "second"), VKB_OK);
    const struct stat st = StatOf(Path());
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Another user rewriting a report of their own keeps its group, when it is
// one of theirs but not the one new files get.
TEST_F(ReplacedReport, TheOwnerKeepsTheGroupOfTheirReport) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    constexpr uid_t kUser = 4321;
    constexpr gid_t kOwnGroup = 1111;  // what new files of the user get
    constexpr gid_t kSharedGroup = 2222;
    ASSERT_EQ(::chown(folder_.c_str(), kUser, kOwnGroup), 0);
    {
        Report report;
        ASSERT_EQ(report.Save(folder_, "first"), VKB_OK);
    }
    ASSERT_EQ(::chown(Path().c_str(), kUser, kSharedGroup), 0);
    ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
    EXPECT_TRUE(InChild([&] {
        const gid_t groups[] = {kOwnGroup, kSharedGroup};
        if (::setgroups(2, groups) != 0 || ::setgid(kOwnGroup) != 0 || ::setuid(kUser) != 0) return false;
        Report report;
        return report.Save(folder_, "second") == VKB_OK;
    }));
    const struct stat st = StatOf(Path());
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(Path()), "second");
}

class FailedPage : public vkbtest::TempFolderTest {
protected:
    FailedPage() {
        const vkbtest::TemplateImage image = vkbtest::BuildTemplate(vkbtest::HtmlSegments());
        EXPECT_EQ(saving_.InstallTemplate(image.Buffer(), image.bytes.size(), image.sizes), VKB_OK);
        Put(folder_ + "/source.jpg", "JPEG bytes");
        SetField(html_->folder, folder_);
        SetField(html_->fileName, "page.htm");
        SetField(html_->thumbnailSource, folder_ + "/source.jpg");
        SetField(html_->thumbnailName, "Thumbnail.jpg");
        html_->layoutCount = 1;
        html_->layout[0] = 2;
    }
    static void Put(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    vkb::CSaving saving_;
    std::unique_ptr<HtmlReportRequest> html_ = vkbtest::ZeroedRecord<HtmlReportRequest>();
};

TEST_F(FailedPage, TakesBackTheCompanionFolderItMade) {
    ASSERT_EQ(::mkdir((folder_ + "/page.htm").c_str(), 0777), 0);  // the page's name is taken
    EXPECT_EQ(saving_.WriteHtmlReport(*html_, 0x101), VKB_E_REPORT_FILE);
    EXPECT_EQ(ListFolder(folder_), (std::vector<std::string>{"page.htm", "source.jpg"}));
}

TEST_F(FailedPage, LeavesACompanionFolderThatWasThere) {
    ASSERT_EQ(::mkdir((folder_ + "/page.files").c_str(), 0777), 0);
    Put(folder_ + "/page.files/other.png", "other");
    ASSERT_EQ(::mkdir((folder_ + "/page.htm").c_str(), 0777), 0);
    EXPECT_EQ(saving_.WriteHtmlReport(*html_, 0x101), VKB_E_REPORT_FILE);
    EXPECT_EQ(ReadFile(folder_ + "/page.files/other.png"), "other");
    EXPECT_TRUE(Exists(folder_ + "/page.files/Thumbnail.jpg")) << "an earlier page may link to it";
}

// A report whose name is a link to a pipe (as /dev/stdout is), or a node
// with /dev/null's numbers: the text goes into it, the link and the node
// stay what they were, and nothing is staged beside them.
TEST_F(ReplacedReport, WritesIntoWhatIsNotARegularFile) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::symlink(("/proc/self/fd/" + std::to_string(ends[1])).c_str(), Path().c_str()), 0);
    EXPECT_EQ(Report().Save(folder_, "a,b\n"), 0);
    char got[16] = {};
    // Nothing in the pipe is a failure, not a wait.
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    EXPECT_GT(::read(ends[0], got, sizeof got - 1), 0);
    EXPECT_NE(std::string(got).find("a,b"), std::string::npos) << got;
    ::close(ends[0]);
    ::close(ends[1]);
    struct stat link {};
    ASSERT_EQ(::lstat(Path().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(::unlink(Path().c_str()), 0);

    if (::mknod(Path().c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not allowed here (" << std::strerror(errno) << ")";
    EXPECT_EQ(Report().Save(folder_, "a,b\n"), 0);
    const struct stat node = StatOf(Path());
    EXPECT_TRUE(S_ISCHR(node.st_mode));
    EXPECT_EQ(node.st_rdev, makedev(1, 3));
    EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"report.csv"});
}

// Under a file size limit the thumbnail copy fails part way (-400) or the
// page does (-401): either way the folder this attempt made is gone.
TEST_F(FailedPage, UnderASizeLimitLeavesNoCompanionFolder) {
    Put(folder_ + "/source.jpg", std::string(8192, 'j'));
    EXPECT_TRUE(InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
               saving_.WriteHtmlReport(*html_, 0x101) == VKB_E_COMPANION;
    }));
    Put(folder_ + "/source.jpg", "small");
    html_->propertyCount = 24;
    for (auto& value : html_->propertyValues) SetField(value, std::string(500, 'v'));
    EXPECT_TRUE(InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 &&
               saving_.WriteHtmlReport(*html_, 0x101) == VKB_E_REPORT_FILE;
    }));
    EXPECT_EQ(ListFolder(folder_), std::vector<std::string>{"source.jpg"});
}

}  // namespace
