// korbu as a user runs it: output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

// The outcome of one run. A status of -1 means that the pipe could not be opened or that the child
// did not exit normally; real exit codes are 0 to 255.
struct KorbuRun {
    int status;
    std::string out;  // standard output and standard error
};

// Runs korbu through the shell that popen starts. The arguments are pasted into the command line
// as they stand, so the shell splits them at spaces and a path holding one would need its own
// quotes.
KorbuRun Korbu(const std::string& arguments) {
    const std::string command = std::string(VKB_KORBU) + " " + arguments + " 2>&1";
    KorbuRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // fread returns 0 at the end of the output or on an error, which ends the loop. Appending
    // exactly n bytes keeps zero bytes too, and reading to the end before pclose lets korbu write
    // all it has.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kPhoto = std::string(VKB_SAMPLES_DIR) + "/Canon_40D.jpg";

TEST(KorbuProgram, ListsNamesInEitherLanguage) {
    // The line break at the front of a searched text ties the match to the start of a line, so the
    // row must begin with its directory name.
    const KorbuRun english = Korbu(kPhoto);
    EXPECT_EQ(english.status, 0) << english.out;
    EXPECT_NE(english.out.find("\nTiff              0x010f  Make"), std::string::npos) << english.out;
    // The library names the Interoperability entries by number; the
    // listing shows their English keys, in either language.
    EXPECT_NE(english.out.find("\nInteroperability  0x0001  InteroperabilityIndex   "), std::string::npos)
        << english.out;

    const KorbuRun japanese = Korbu("--lang ja --no-units " + kPhoto);
    EXPECT_EQ(japanese.status, 0) << japanese.out;
    EXPECT_NE(japanese.out.find("メーカー名"), std::string::npos) << japanese.out;
    EXPECT_NE(japanese.out.find("\nInteroperability  0x0002  InteroperabilityVersion "), std::string::npos)
        << japanese.out;
}

TEST(KorbuProgram, PrintsChecksumsAndVersions) {
    const korbutest::TempFolder folder;
    // These nine digits are the customary check input for CRCs, and 0xFC891918 is the known
    // CRC-32/BZIP2 result for them.
    const std::string digits = folder.Write("k.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    const KorbuRun crc = Korbu("--checksum " + digits);
    EXPECT_EQ(crc.status, 0);
    EXPECT_EQ(crc.out, digits + ": CRC-32/BZIP2 0xFC891918\n");

    // korbu's own numbers come from the stamp of clients/common, which the
    // library's version reader must read as it reads its own.
    const KorbuRun version =
        Korbu("--file-version libvkbcore.so --file-version vkb4jpn.dll --file-version korbu");
    EXPECT_EQ(version.status, 0) << version.out;
    // The whole output is compared: one line per query, in the order the options were given, and
    // nothing else.
    EXPECT_EQ(version.out,
              "libvkbcore.so: version 4.1600.14032.61010\n"
              "vkb4jpn.dll: version 4.1600.14032.1041\n"
              "korbu: version 4.1600.14032.1\n");
}

TEST(KorbuProgram, NamesTheFileThatFailed) {
    const korbutest::TempFolder folder;
    const std::string text = folder.Write("k2.txt", {'h', 'i'});
    // Containers without Exif: a PNG with nothing but its signature and a
    // HEIF whose file-type box leads nowhere.
    const std::string png = folder.Write("plain.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    // A box size of 16 in four big-endian bytes, then ftyp, the brand heic and a minor version of
    // 0: the box fills the file, so nothing follows it.
    const std::string heif =
        folder.Write("plain.heic", {0, 0, 0, 16, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0});
    // A video is named as what it is, not as a HEIF file.
    const std::string video =
        folder.Write("clip.mp4", {0, 0, 0, 16, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0});
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--checksum " + text + ".missing", text + ".missing: cannot be opened"},
        {"--file-version " + text, text + ": not found, or carries no version information"},
        {text, text + ": is not a photograph of a format that is read"},
        {video, video + ": is an MP4 video without Exif data (error -103)"},
        {png, png + ": is a PNG file without Exif data"},
        {heif, heif + ": is a HEIF file without Exif data"},
        {"--bogus", "unknown option"},
    };
    for (const Case& c : cases) {
        const KorbuRun run = Korbu(c.args);
        EXPECT_NE(run.status, 0) << c.args;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << c.args << ": " << run.out;
    }
}

}  // namespace

namespace {

// Reads a whole file; one that cannot be opened gives an empty vector. The result of fgetc stays
// an int until it has been compared with EOF, since a byte of 0xFF kept in a char could pass for
// the end.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(in);
    }
    return bytes;
}

TEST(KorbuProgram, SidecarNamesTheXmpFileReadBesideThePhoto) {
    const korbutest::TempFolder folder;
    const std::string photo = folder.Write("photo.jpg", FileBytes(kPhoto));
    const std::string sidecar = folder.Write("photo.xmp", {'<', 'x', '/', '>'});
    const KorbuRun with = Korbu("--json --sidecar " + photo);
    EXPECT_EQ(with.status, 0) << with.out;
    EXPECT_NE(with.out.find(",\"xmp_sidecar\":\"" + sidecar + "\","), std::string::npos) << with.out;
    // The .xmp file still lies beside the photo in this second run, so the missing member shows
    // that the option decides, not the file.
    const KorbuRun without = Korbu("--json " + photo);
    EXPECT_EQ(without.status, 0) << without.out;
    EXPECT_EQ(without.out.find("xmp_sidecar"), std::string::npos) << without.out;
}

}  // namespace
