// Where korbu's outputs may land: never over a file the run reads, whatever
// path names it, and into a device, FIFO or link to one as it stands rather
// than by a file renamed over it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "korbu_run.h"
#include "tiff_builder.h"

namespace fs = std::filesystem;
using korbutest::Korbu;
using korbutest::Slurp;

namespace {

const std::string kPhoto = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";

class KorbuOutputTargets : public ::testing::Test {
protected:
    void SetUp() override {
        photo_ = dir_ + "/c.jpg";
        fs::copy_file(kPhoto, photo_);
        original_ = Slurp(photo_);
    }
    // The thumbnail of the sample, as korbu writes it to a regular file.
    std::string Thumbnail() {
        const std::string out = dir_ + "/plain-thumbnail.jpg";
        const auto run = Korbu("--thumbnail " + out + " " + kPhoto);
        EXPECT_EQ(run.status, 0) << run.err;
        return Slurp(out);
    }

    const korbutest::TempFolder folder_;
    const std::string& dir_ = folder_.path();
    std::string photo_, original_;
};

// A FIFO at `path` and a thread that reads all it is sent into `into`.
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : path_(path) {
        ready_ = ::mkfifo(path.c_str(), 0600) == 0;
        if (ready_) thread_ = std::thread([this] { Drain(); });
    }
    ~FifoReader() { Finish(); }
    bool ready() const { return ready_; }
    // What arrived, once the writer has closed it.
    const std::string& Finish() {
        if (thread_.joinable()) thread_.join();
        return got_;
    }

private:
    void Drain() {
        const int fd = ::open(path_.c_str(), O_RDONLY);  // waits for the writer
        if (fd < 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            got_.append(buffer, static_cast<size_t>(n));
        ::close(fd);
    }

    std::string path_;
    bool ready_ = false;
    std::thread thread_;
    std::string got_;
};

// Each target names the input c.jpg: itself, through a symbolic link,
// through a hard link, through a path with other components.
TEST_F(KorbuOutputTargets, AThumbnailIsNotWrittenOverTheFileItComesFrom) {
    fs::create_symlink(photo_, dir_ + "/link.jpg");
    fs::create_hard_link(photo_, dir_ + "/hard.jpg");
    fs::create_directory(dir_ + "/sub");
    struct Case {
        std::string target;
        std::string says;
    };
    const std::vector<Case> cases = {
        {photo_, photo_ + " is a file this run reads; it is not written over"},
        {dir_ + "/link.jpg", dir_ + "/link.jpg is " + photo_ + ", a file this run reads"},
        {dir_ + "/hard.jpg", dir_ + "/hard.jpg is " + photo_ + ", a file this run reads"},
        {dir_ + "/sub/../c.jpg", dir_ + "/sub/../c.jpg is " + photo_ + ", a file this run reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto run = Korbu("--thumbnail " + c.target + " " + photo_);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("korbu: " + photo_ + ": no thumbnail written: " + c.says), std::string::npos)
            << run.err;
        EXPECT_EQ(Slurp(photo_), original_);
        EXPECT_TRUE(fs::is_symlink(dir_ + "/link.jpg"));
    }
}

// Two named files: the thumbnail of the second may not go over the first,
// which a glob put where the thumbnail folder goes when there are three.
TEST_F(KorbuOutputTargets, NoOutputOfABatchGoesOverAnotherInput) {
    fs::copy_file(kPhoto, dir_ + "/b.jpg");
    fs::create_directory(dir_ + "/out");
    // out/b.jpg.csv is named as an input: b.jpg's report would replace it.
    fs::copy_file(kPhoto, dir_ + "/out/b.jpg.csv");
    const std::string kept = Slurp(dir_ + "/out/b.jpg.csv");
    const auto run = Korbu("--csv " + dir_ + "/out " + dir_ + "/b.jpg " + dir_ + "/out/b.jpg.csv");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("korbu: " + dir_ + "/b.jpg: no report written: " + dir_ +
                           "/out/b.jpg.csv is a file "
                           "this run reads; it is not written over"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Slurp(dir_ + "/out/b.jpg.csv"), kept);
}

// A photograph that is no input of the run, where a glob put it: with
// a.jpg and b.jpg, `--thumbnail *.jpg` asks for b.jpg's thumbnail to be
// written over a.jpg. A thumbnail korbu wrote earlier, JPEG or rebuilt
// TIFF, has no Exif directory and is replaced as before.
TEST_F(KorbuOutputTargets, APhotographWhereTheThumbnailGoesIsNotWrittenOver) {
    const std::string a = dir_ + "/a.jpg", b = dir_ + "/b.jpg";
    fs::copy_file(kPhoto, a);
    fs::copy_file(kPhoto, b);
    const auto globbed = Korbu("--thumbnail " + a + " " + b);
    EXPECT_EQ(globbed.status, 1) << globbed.err;
    EXPECT_NE(globbed.err.find("korbu: " + b + ": no thumbnail written: " + a +
                               " holds a photograph's Exif; it is not written over"),
              std::string::npos)
        << globbed.err;
    EXPECT_EQ(Slurp(a), original_);

    // A TIFF whose IFD0 points to an Exif directory, and whose thumbnail
    // is rebuilt as a TIFF of its own.
    vkbtest::TiffBuilder tiff(vkbtest::Order::kLittle);
    vkbtest::Ifd& exif = tiff.NewIfd();
    exif.Short(0xA002, {4});
    tiff.Ifd0().Ascii(0x010F, "Maker").Pointer(0x8769, exif);
    const int strip = tiff.AddBlob(vkbtest::Bytes(4 * 2 * 3, 0x80));
    vkbtest::Ifd& ifd1 = tiff.NewIfd();
    tiff.SetThumbnailIfd(ifd1);
    ifd1.Short(0x0100, {4})
        .Short(0x0101, {2})
        .Short(0x0103, {1})
        .BlobOffset(0x0111, strip)
        .Long(0x0117, {24});
    const std::string stripped = folder_.Write("strips.tif", tiff.Build());
    for (const std::string& earlier : {dir_ + "/t.jpg", dir_ + "/t.tif"}) {
        SCOPED_TRACE(earlier);
        const std::string source = earlier.ends_with(".tif") ? stripped : photo_;
        for (int run = 0; run < 2; ++run) {
            const auto again = Korbu("--thumbnail " + earlier + " " + source);
            EXPECT_EQ(again.status, 0) << again.err;
            EXPECT_TRUE(fs::is_regular_file(earlier));
        }
    }
    // The TIFF the thumbnail was rebuilt from is a photograph's structure.
    const auto over = Korbu("--thumbnail " + stripped + " " + photo_);
    EXPECT_EQ(over.status, 1) << over.err;
    EXPECT_NE(over.err.find(stripped + " holds a photograph's Exif"), std::string::npos) << over.err;
}

// Below a folder: 0.jpg is found before a.jpg, and a.jpg's thumbnail name
// is a hard link to it. The answer is the same however many threads read.
TEST_F(KorbuOutputTargets, AFileFoundBelowAFolderIsNotWrittenOverWhateverNameTheOutputHas) {
    const std::string d = dir_ + "/d";
    fs::create_directory(d);
    fs::copy_file(kPhoto, d + "/0.jpg");
    fs::copy_file(kPhoto, d + "/a.jpg");
    fs::create_hard_link(d + "/0.jpg", d + "/a.jpg.thumbnail.jpg");
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        const auto run = Korbu(std::string("-j ") + jobs + " -r --thumbnail " + d + " " + d);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("korbu: " + d + "/a.jpg: no thumbnail written: " + d +
                               "/a.jpg.thumbnail.jpg is " + d + "/0.jpg, a file this run reads"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(Slurp(d + "/0.jpg"), original_);
        EXPECT_EQ(fs::hard_link_count(d + "/0.jpg"), 2u);
    }
}

TEST_F(KorbuOutputTargets, ADashWritesTheThumbnailToStandardOutput) {
    const std::string expected = Thumbnail();
    const auto run = Korbu("--thumbnail - " + photo_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

// Standard output a pipe, as in `korbu --thumbnail out.jpg photo | ...`
// with out.jpg a link to /dev/stdout: the bytes go down the pipe and the
// link stays. (Where standard output is a regular file the link leads to
// a regular file, and is replaced like any link to one.)
TEST_F(KorbuOutputTargets, ALinkToStandardOutputIsWrittenThroughAndStaysALink) {
    const std::string expected = Thumbnail();
    const std::string link = dir_ + "/out.jpg";
    fs::create_symlink("/dev/stdout", link);
    FifoReader pipe(dir_ + "/stdout.fifo");
    if (!pipe.ready()) GTEST_SKIP() << "mkfifo is not allowed here";
    const auto run =
        Korbu(korbutest::Launch{"--thumbnail " + link + " " + photo_, "", dir_ + "/stdout.fifo", 0});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pipe.Finish(), expected);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "/dev/stdout");
}

// A thumbnail and each report into a FIFO someone reads: what arrives is
// what a regular file gets, and the FIFO is still one.
TEST_F(KorbuOutputTargets, AFifoIsWrittenIntoNotReplaced) {
    const std::string expected = Thumbnail();
    {
        FifoReader reader(dir_ + "/thumb.fifo");
        if (!reader.ready()) GTEST_SKIP() << "mkfifo is not allowed here";
        const auto run = Korbu("--thumbnail " + dir_ + "/thumb.fifo " + photo_);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(reader.Finish(), expected);
        EXPECT_EQ(fs::status(dir_ + "/thumb.fifo").type(), fs::file_type::fifo);
    }
    const auto plain = Korbu("--csv " + dir_ + "/plain " + photo_);
    ASSERT_EQ(plain.status, 0) << plain.err;
    fs::create_directory(dir_ + "/reports");
    FifoReader reader(dir_ + "/reports/c.jpg.csv");
    const auto run = Korbu("--csv " + dir_ + "/reports " + photo_);
    EXPECT_EQ(run.status, 0) << run.err;
    // The report's only difference run to run would be its time; it has none.
    EXPECT_EQ(reader.Finish(), Slurp(dir_ + "/plain/c.jpg.csv"));
    EXPECT_EQ(fs::status(dir_ + "/reports/c.jpg.csv").type(), fs::file_type::fifo);
}

// Nobody reads: the open fails at once with a message instead of hanging.
TEST_F(KorbuOutputTargets, AFifoNobodyReadsFailsAtOnce) {
    const std::string fifo = dir_ + "/nobody.fifo";
    if (::mkfifo(fifo.c_str(), 0600) != 0) GTEST_SKIP() << "mkfifo is not allowed here";
    const auto run = Korbu("--thumbnail " + fifo + " " + photo_);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write " + fifo + ": No such device or address"), std::string::npos)
        << run.err;
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

// A node with /dev/null's numbers, as root: the thumbnail and a page go
// into it, and it is still a node afterwards.
TEST_F(KorbuOutputTargets, ADeviceNodeIsWrittenIntoAndStaysANode) {
    const std::string node = dir_ + "/null";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not allowed here (" << std::strerror(errno) << ")";
    fs::create_directory(dir_ + "/pages");
    const std::string page = dir_ + "/pages/c.jpg.htm";
    ASSERT_EQ(::mknod(page.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const auto run = Korbu("--thumbnail " + node + " --html " + dir_ + "/pages " + photo_);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& path : {node, page}) {
        struct stat about;
        ASSERT_EQ(::stat(path.c_str(), &about), 0);
        EXPECT_TRUE(S_ISCHR(about.st_mode)) << path;
        EXPECT_EQ(about.st_rdev, makedev(1, 3)) << path;
    }
    // Nothing was staged beside them.
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_FALSE(e.path().filename().string().starts_with(".korbu-")) << e.path();
    for (const auto& e : fs::directory_iterator(dir_ + "/pages"))
        EXPECT_FALSE(e.path().filename().string().ends_with(".tmp")) << e.path();
}

}  // namespace
