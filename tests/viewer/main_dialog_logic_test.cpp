// The main dialog's logic over a fake library: start-up, opening and
// listing, thumbnails, report commands.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "command_ids.h"
#include "fake_library.h"
#include "image_filter.h"
#include "main_dialog_logic.h"
#include "recording_view.h"
#include "scripted_prompter.h"

namespace {

// Encodes a plain image through an in-memory buffer, so the result is a real JPEG stream. Tests
// can therefore expect the logic to recognise the bytes and decode them back to exactly width by
// height.
std::vector<uint8_t> JpegBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// An entry for the rendered listing: only the kind, tag and two texts are set, and the raw fields
// keep their defaults.
FakeLibrary::Entry Text(uint32_t kind, uint16_t tag, const char* name, const char* value) {
    FakeLibrary::Entry entry;
    entry.kind = kind;
    entry.tag = tag;
    entry.name = name;
    entry.value = value;
    return entry;
}

// An entry for the raw listing. The bytes must already be laid out in the given byte order,
// because the logic decodes them by it: {0x01, 0x08} is 264 as a big-endian SHORT.
FakeLibrary::Entry Raw(uint16_t byteOrder, uint16_t tag, uint16_t type, uint32_t count,
                       std::vector<uint8_t> bytes) {
    FakeLibrary::Entry entry;
    entry.tag = tag;
    entry.byteOrder = byteOrder;
    entry.rawType = type;
    entry.rawCount = count;
    entry.rawBytes = std::move(bytes);
    return entry;
}

// The command word expected first in the library's record once a file is opened.
constexpr uint32_t kOpen = 0x301;

}  // namespace

// QFETCH and addColumn carry values in a QVariant, so the types used as test columns must be
// registered, and that has to happen at global scope, before the class uses them.
Q_DECLARE_METATYPE(Prompter::Answer)
Q_DECLARE_METATYPE(DisplayMode)
Q_DECLARE_METATYPE(std::vector<uint8_t>)

class MainDialogLogicTest : public QObject {
    Q_OBJECT

    FakeLibrary library;
    RecordingView view;
    ScriptedPrompter prompter;
    // Declared after the three fakes it is given, so it is destroyed before them. Tests go on
    // changing the fakes after it is built, and the logic sees those changes.
    std::unique_ptr<MainDialogLogic> logic;
    std::unique_ptr<QTemporaryDir> workDir;
    // The process's folder before the test. init changes it for the whole process, so cleanup has
    // to put it back.
    QString startDir;

    // The answer must be in place before Initialize, which asks the language question. A test that
    // wants a different initializeResult has to set it before calling this.
    void Start(Prompter::Answer answer) {
        prompter.startAnswer = answer;
        logic->Initialize();
    }
    // Queues one choice for the file prompt, then runs the command that consumes it. The path need
    // not exist on disk, since the fake library supplies the contents. Calling OnFileOpen with
    // nothing queued stands for a cancelled dialog.
    void Open(const std::string& name) {
        prompter.files.push_back(Prompter::ChosenFile{name, "/photos/" + name});
        logic->OnFileOpen();
    }
    // Sets what the next opened file holds: four entries in file order and a 160 by 120 JPEG
    // thumbnail. It overwrites both fields, so a test that wants other contents must change them
    // after this call and before Open.
    void GiveFile() {
        library.fileEntries = {Text(VKB_KIND_TIFF, 0x010F, "Make", "Canon"),
                               Text(VKB_KIND_TIFF, 0x0110, "Model", "EOS"),
                               Text(VKB_KIND_EXIF, 0x829A, "ExposureTime", "1/200"),
                               Text(VKB_KIND_THUMBNAIL, 0x0103, "Compression", "JPEG")};
        library.fileThumbnail = JpegBytes(160, 120);
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no row sees another's
    // messages, rows or files. The clock handed to the logic is fixed at 2024-05-06T07:08:09Z,
    // which lets the report times be compared exactly.
    void init() {
        library = FakeLibrary{};
        view = RecordingView{};
        prompter = ScriptedPrompter{};
        logic = std::make_unique<MainDialogLogic>(library, view, prompter,
                                                  [] { return std::time_t{1714979289}; });
        // Thumbnails land in the current folder.
        startDir = QDir::currentPath();
        // A fresh folder for each row keeps a Thumbnail.jpg or Thumbnail.tif of one test from
        // being mistaken for the output of the next.
        workDir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(workDir->path()));
    }
    // Leaves the folder before deleting it, because some systems refuse to remove a process's
    // current folder.
    void cleanup() {
        QDir::setCurrent(startDir);
        workDir.reset();
    }

    // Cancel is a real choice here, not an abort: it selects the raw mode, which has no language
    // module and another set of columns.
    void startUp_data() {
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<DisplayMode>("mode");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("firstHeading");
        QTest::newRow("Yes") << Prompter::Answer::Yes << DisplayMode::Japanese << "vkb4jpn.dll"
                             << "Kind";
        QTest::newRow("No") << Prompter::Answer::No << DisplayMode::English << "vkb4enu.dll"
                            << "Kind";
        QTest::newRow("Cancel") << Prompter::Answer::Cancel << DisplayMode::Raw << ""
                                << "Tag";
    }
    void startUp() {
        QFETCH(Prompter::Answer, answer);
        QFETCH(DisplayMode, mode);
        QFETCH(QString, module);
        QFETCH(QString, firstHeading);
        // The result must be set before Start. In raw mode the module name is empty and the fake
        // answers VKB_E_MODULE, which the status label then shows as -107.
        library.initializeResult = mode == DisplayMode::Raw ? VKB_E_MODULE : 0;
        Start(answer);
        QCOMPARE(prompter.questions, std::vector<std::string>{"日本語?"});
        QCOMPARE(logic->displayMode(), mode);
        // Exactly one initialisation is expected in each mode. For raw this is a list holding one
        // empty name, not an empty list.
        QCOMPARE(library.initializedModules, std::vector<std::string>{module.toStdString()});
        QCOMPARE(view.statusLabel,
                 mode == DisplayMode::Raw ? std::string("Error = -107") : std::string("Error = 0"));
        // Stops the test here if no columns were set, since the next line dereferences the
        // pointer.
        QVERIFY(view.columns != nullptr);
        QCOMPARE(QString((*view.columns)[0].heading), firstHeading);
    }

    void columnsOfEachMode() {
        const ListColumns& rendered = ColumnsOf(DisplayMode::English);
        const ListColumns& raw = ColumnsOf(DisplayMode::Raw);
        // Compares addresses, not contents: both rendered modes share a single column table, so a
        // change made for one language changes the other as well.
        QCOMPARE(&ColumnsOf(DisplayMode::Japanese), &rendered);
        const char* renderedHeadings[] = {"Kind", "Tag", "IFD NAME", "IFD Value"};
        const int renderedWidths[] = {60, 60, 200, 800};
        const char* rawHeadings[] = {"Tag", "Type", "Count", "IFD Value"};
        const int rawWidths[] = {60, 80, 60, 920};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(QString(rendered[i].heading), QString(renderedHeadings[i]));
            QCOMPARE(rendered[i].width, renderedWidths[i]);
            QCOMPARE(QString(raw[i].heading), QString(rawHeadings[i]));
            QCOMPARE(raw[i].width, rawWidths[i]);
        }
    }

    // No file is queued, so the prompt reports a cancel. That is shown as -1, the library is never
    // asked to open anything and the path label keeps its start-up text.
    void openCancelledShowsMinusOne() {
        Start(Prompter::Answer::No);
        logic->OnFileOpen();
        QCOMPARE(prompter.messages, std::vector<std::string>{"Error = -1"});
        QCOMPARE(prompter.fileFilters, std::vector<std::string>{kImageFileFilter});
        QVERIFY(library.openedPaths.empty());
        QCOMPARE(view.pathLabel, std::string("スタティック"));
    }

    // The library hands out entries from the last to the first, yet the rows must come out in file
    // order, so each fetched row belongs above the ones already listed.
    void renderedListingInForwardOrder() {
        Start(Prompter::Answer::No);
        GiveFile();
        Open("IMG_0001.JPG");
        QCOMPARE(library.openedPaths, std::vector<std::u16string>{u"/photos/IMG_0001.JPG"});
        QCOMPARE(library.commands.front(), kOpen);
        QCOMPARE(library.Count(0x102), size_t{1});
        // One fetch for each of the four entries. A loop running one step too far would make this
        // five.
        QCOMPARE(library.Count(3), size_t{4});
        QCOMPARE(view.rows.size(), size_t{4});
        // The kind text keeps its two trailing spaces, and the tag is padded to four lower-case
        // hex digits: 0x010F becomes "0x010f".
        QCOMPARE(view.rows[0], (ListRow{"Tiff  ", "0x010f", "Make", "Canon"}));
        QCOMPARE(view.rows[3], (ListRow{"Thumb.  ", "0x0103", "Compression", "JPEG"}));
        QCOMPARE(view.pathLabel, std::string("/photos/IMG_0001.JPG"));
        QCOMPARE(view.statusLabel, std::string("Error = 0"));
        // A successful open shows one message only, the number of entries.
        QCOMPARE(prompter.messages, std::vector<std::string>{"出力数 = 4"});
        // Entries stay in the library for the reports.
        QCOMPARE(library.entries.size(), size_t{4});
    }

    // An open that returns no error but finds zero entries is treated like a refusal, with 0 as
    // the number shown.
    void openRefusedKeepsWhatIsShown_data() {
        QTest::addColumn<int>("result");
        QTest::newRow("not Exif") << -103;
        QTest::newRow("no entries") << 0;
    }
    void openRefusedKeepsWhatIsShown() {
        QFETCH(int, result);
        Start(Prompter::Answer::No);
        GiveFile();
        Open("IMG_0001.JPG");
        // The zero case is produced by emptying the file rather than by setting a result, so the
        // logic has to notice the empty count by itself.
        if (result == 0)
            library.fileEntries.clear();
        else
            library.openResult = result;
        Open("notes.txt");
        QCOMPARE(prompter.LastMessage(), "Error = " + std::to_string(result));
        QCOMPARE(view.rows.size(), size_t{4});
        QCOMPARE(view.pathLabel, std::string("/photos/IMG_0001.JPG"));
        // The first file's thumbnail survives along with its rows and path, so a refused open must
        // not clear anything before the library has accepted the file.
        QVERIFY(!logic->thumbnail().isNull());
        // The report names follow the newly chosen file.
        prompter.folders.push_back("/out");
        logic->OnSaveCsv();
        // The list still shows IMG_0001.JPG, but the name comes from notes.txt, because the chosen
        // name is stored before the open is known to succeed. The 1 stands for the English mode.
        QCOMPARE(QString(library.LastReportAs<CsvReportRequest>().fileName), QString("notes.txt.1.csv"));
    }

    void secondFileClearsTheList() {
        Start(Prompter::Answer::Yes);
        GiveFile();
        Open("a.jpg");
        // The second file has two entries against the first one's four. Without clearing, the list
        // would hold six rows.
        library.fileEntries.resize(2);
        Open("b.jpg");
        QCOMPARE(view.rows.size(), size_t{2});
        QCOMPARE(prompter.LastMessage(), std::string("出力数 = 2"));
    }

    // The failing index counts from zero, so 2 lets two fetches through. Compression comes first,
    // then ExposureTime is placed above it, and the third fetch ends the listing with its error
    // while those two rows stay.
    void failingFetchKeepsRowsSoFar() {
        Start(Prompter::Answer::No);
        GiveFile();
        library.nextEntryFailsAt = 2;
        Open("a.jpg");
        QCOMPARE(view.rows.size(), size_t{2});
        QCOMPARE(view.rows[0][2], std::string("ExposureTime"));  // the last two, from the back
        QCOMPARE(prompter.messages.front(), std::string("Error = -1"));
    }

    // Start-up goes on even though the module failed to load. The failure appears again when the
    // entries are rendered: no row is added and the first message carries the fetch's own code,
    // -106.
    void renderedListingWithoutModule() {
        library.initializeResult = VKB_E_MODULE;
        Start(Prompter::Answer::No);
        GiveFile();
        Open("a.jpg");
        QVERIFY(view.rows.empty());
        QCOMPARE(prompter.messages.front(), std::string("Error = -106"));
    }

    void rawListing() {
        Start(Prompter::Answer::Cancel);
        library.fileEntries = {Raw(VKB_BYTE_ORDER_MM, 0x0100, 3, 1, {0x01, 0x08}),
                               Raw(VKB_BYTE_ORDER_MM, 0x010F, 2, 6, {'C', 'a', 'n', 'o', 'n', 0})};
        Open("Jobagent.tiff");
        QCOMPARE(view.rows.size(), size_t{2});
        // The bytes 0x01 0x08 read as big endian give 1 * 256 + 8 = 264.
        QCOMPARE(view.rows[0], (ListRow{"0x0100", "SHORT", "1", "264"}));
        // The count of 6 includes the closing zero byte, which is not part of the text shown.
        QCOMPARE(view.rows[1], (ListRow{"0x010f", "ASCII", "6", "Canon"}));
        // The raw listing replaces the start-up result in the status label with the byte order of
        // the entries.
        QCOMPARE(view.statusLabel, std::string("Big endian"));
        // This file has no thumbnail, which is reported as -108 but does not stop the open: the
        // entry count still follows.
        QCOMPARE(prompter.messages, (std::vector<std::string>{"Error = -108", "出力数 = 2"}));
        // The raw listing releases the entries, so reports find none.
        QCOMPARE(library.Count(VKB_CMD_CLEAR | VKB_FREE_ENTRIES), size_t{1});
        QVERIFY(library.entries.empty());
        prompter.folders.push_back("/out");
        logic->OnSaveCsv();
        QCOMPARE(prompter.LastMessage(), std::string("Error = -1"));
    }

    // The second fetch fails, so only the last entry, tag 2, is listed. Unlike the rendered
    // listing no error is shown, but the entries must still be released, or they would stay in the
    // library after the failure.
    void rawFetchFailureIsSilentButReleases() {
        Start(Prompter::Answer::Cancel);
        library.fileEntries = {Raw(VKB_BYTE_ORDER_II, 1, 3, 1, {1, 0}),
                               Raw(VKB_BYTE_ORDER_II, 2, 3, 1, {2, 0})};
        library.nextEntryFailsAt = 1;
        Open("a.tif");
        QCOMPARE(view.rows.size(), size_t{1});
        QCOMPARE(view.rows[0][0], std::string("0x0002"));
        QCOMPARE(std::count(prompter.messages.begin(), prompter.messages.end(), "Error = -1"), 0);
        QCOMPARE(library.Count(VKB_CMD_CLEAR | VKB_FREE_ENTRIES), size_t{1});
        QCOMPARE(view.statusLabel, std::string("Little endian"));
        // The message gives the count the open returned, 2, not the single row that was listed.
        QCOMPARE(prompter.LastMessage(), std::string("出力数 = 2"));
    }

    // The name follows what the bytes are; the kind decides only for bytes
    // that are neither JPEG nor TIFF.
    void thumbnailFileByItsBytes_data() {
        QTest::addColumn<uint>("kind");
        QTest::addColumn<std::vector<uint8_t>>("bytes");
        QTest::addColumn<QString>("name");
        // A default QSize is -1 by -1 and counts as empty, so it can stand for an image that does
        // not decode.
        QTest::addColumn<QSize>("decoded");  // empty: the image decoder cannot read the bytes
        const std::vector<uint8_t> jpeg = JpegBytes(160, 120);
        // A little-endian TIFF header whose directory starts at offset 8 and has zero entries.
        // That is enough to be recognised by its first bytes, but there is no picture to decode.
        const std::vector<uint8_t> tiff = {'I', 'I', 0x2A, 0x00, 8, 0, 0, 0, 0, 0};
        const std::vector<uint8_t> other = {0x00, 0x01, 0x02, 0x03};
        QTest::newRow("JPEG") << 6u << jpeg << "Thumbnail.jpg" << QSize(160, 120);
        QTest::newRow("JPEG without a Compression entry") << 0u << jpeg << "Thumbnail.jpg" << QSize(160, 120);
        QTest::newRow("JPEG of another compression") << 7u << jpeg << "Thumbnail.jpg" << QSize(160, 120);
        QTest::newRow("rebuilt TIFF") << 1u << tiff << "Thumbnail.tif" << QSize();
        QTest::newRow("TIFF under kind 6") << 6u << tiff << "Thumbnail.tif" << QSize();
        // These four bytes match neither signature, so the kind decides: 6 gives the .jpg name and
        // the other value gives .tif.
        QTest::newRow("unknown bytes, kind 6") << 6u << other << "Thumbnail.jpg" << QSize();
        QTest::newRow("unknown bytes, other kind") << 7u << other << "Thumbnail.tif" << QSize();
    }
    void thumbnailFileByItsBytes() {
        QFETCH(uint, kind);
        QFETCH(std::vector<uint8_t>, bytes);
        QFETCH(QString, name);
        QFETCH(QSize, decoded);
        Start(Prompter::Answer::No);
        GiveFile();
        // Kind and bytes are replaced after GiveFile, which would otherwise put its own JPEG back.
        library.fileThumbnailKind = kind;
        library.fileThumbnail = bytes;
        Open("a.jpg");
        const QString expected = QDir(workDir->path()).filePath(name);
        QCOMPARE(QString::fromStdString(logic->thumbnailPath()), expected);
        QCOMPARE(QString::fromStdString(logic->thumbnailName()), name);
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The file must hold the library's bytes unchanged. Encoding the decoded picture again
        // would fail here, and could not work for the rows that do not decode.
        QCOMPARE(std::vector<uint8_t>(written.begin(), written.end()), bytes);
        QCOMPARE(logic->thumbnail().isNull(), decoded.isEmpty());
        if (!decoded.isEmpty()) QCOMPARE(logic->thumbnail().size(), decoded);
        QVERIFY(library.thumbnail.empty());  // released after the copy
        // The HTML report names the viewer's file and its size.
        prompter.folders.push_back("/out");
        logic->OnSaveHtml();
        const auto& page = library.LastReportAs<HtmlReportRequest>();
        QCOMPARE(QString(page.thumbnailSource), expected);
        QCOMPARE(QString(page.thumbnailName), name);
        // An undecoded image has no size, so the report gets 0 rather than the -1 of an empty
        // QSize.
        QCOMPARE(page.thumbnailWidth, decoded.width() < 0 ? 0 : decoded.width());
        QCOMPARE(page.thumbnailHeight, decoded.height() < 0 ? 0 : decoded.height());
    }

    // Opening a file without a thumbnail must drop the picture, the path and the name of the
    // previous one, or a report on b.jpg would show the picture of a.jpg.
    void fileWithoutThumbnailDropsTheOldOne() {
        Start(Prompter::Answer::No);
        GiveFile();
        Open("a.jpg");
        QVERIFY(!logic->thumbnail().isNull());
        const int changes = view.thumbnailChanges;
        library.fileThumbnail.clear();
        Open("b.jpg");
        QVERIFY(logic->thumbnail().isNull());
        // The view has to be told even though there is nothing new to draw, since it would
        // otherwise keep the old picture on screen.
        QVERIFY(view.thumbnailChanges > changes);
        // The first open shows only its count. The second reports the missing thumbnail as -108
        // and then still runs to its count.
        QCOMPARE(prompter.messages, (std::vector<std::string>{"出力数 = 4", "Error = -108", "出力数 = 4"}));
        QVERIFY(logic->thumbnailPath().empty());
        QCOMPARE(view.pathLabel, std::string("/photos/b.jpg"));
        prompter.folders.push_back("/out");
        logic->OnSaveHtmlMso();
        const auto& page = library.LastReportAs<OfficeReportRequest>().html;
        QCOMPARE(page.thumbnailSource[0], '\0');
        QCOMPARE(page.thumbnailName[0], '\0');
        QCOMPARE(page.thumbnailWidth, 0);
    }

    void undecodableThumbnailIsStoredButNotDrawn() {
        Start(Prompter::Answer::No);
        GiveFile();
        // The two leading bytes mark a JPEG, which settles the name, but the rest is no image. The
        // file is still written and the open completes.
        library.fileThumbnail = {0xFF, 0xD8, 0x00, 0x01};
        Open("a.jpg");
        QVERIFY(logic->thumbnail().isNull());
        QCOMPARE(QString::fromStdString(logic->thumbnailName()), QString("Thumbnail.jpg"));
        QCOMPARE(prompter.LastMessage(), std::string("出力数 = 4"));
    }

    // A thumbnail that cannot be written is reported with the file's name,
    // and the open stops there.
    void unwritableThumbnail() {
        Start(Prompter::Answer::No);
        GiveFile();
        QVERIFY(QDir(workDir->path()).mkdir("Thumbnail.jpg"));  // a folder in the file's place
        Open("a.jpg");
        // One message means that the entry count was never shown, so the open ended at the failed
        // write.
        QCOMPARE(prompter.messages.size(), size_t{1});
        const std::string path = QDir(workDir->path()).filePath("Thumbnail.jpg").toStdString();
        QVERIFY2(prompter.messages[0].find(path) != std::string::npos, prompter.messages[0].c_str());
        // The path label still has its start-up text, so the thumbnail has to be stored before the
        // label is set.
        QCOMPARE(view.pathLabel, std::string("スタティック"));
        QCOMPARE(view.statusLabel, std::string("Error = 0"));
        QVERIFY(logic->thumbnail().isNull());
        // The path stays empty after a failed write, so that a report does not name a file the
        // viewer did not store.
        QVERIFY(logic->thumbnailPath().empty());
    }

    // The thumbnail replaces a link of its name instead of writing through
    // it into the file the link points at.
    void thumbnailReplacesALinkItsNameHolds() {
        Start(Prompter::Answer::No);
        GiveFile();
        const QDir work(workDir->path());
        QFile target(work.filePath("elsewhere.txt"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("keep me");
        // Closing flushes the text to disk and lets the same QFile be opened again for reading at
        // the end.
        target.close();
        QVERIFY(QFile::link(work.filePath("elsewhere.txt"), work.filePath("Thumbnail.jpg")));
        Open("a.jpg");
        // isSymLink looks at the name itself rather than at the link's target. Writing through the
        // link would leave the link standing and put JPEG bytes in place of "keep me".
        QVERIFY(!QFileInfo(work.filePath("Thumbnail.jpg")).isSymLink());
        QVERIFY(!logic->thumbnail().isNull());
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("keep me"));
    }

    // The columns hold uint, and Qt Test requires each value to have exactly the column's type,
    // hence the uint{} around the command ids.
    void reportCommands_data() {
        QTest::addColumn<uint>("id");
        QTest::addColumn<uint>("command");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("CSV") << uint{ID_SAVE_CSV} << 0x10007u << "IMG_0001.JPG.1.csv";
        QTest::newRow("HTML") << uint{ID_SAVE_HTML} << 0x10107u << "IMG_0001.JPG.ooo.1.htm";
        QTest::newRow("office") << uint{ID_SAVE_HTML_MSO} << 0x10207u << "IMG_0001.JPG.mso.1.htm";
    }
    void reportCommands() {
        QFETCH(uint, id);
        QFETCH(uint, command);
        QFETCH(QString, fileName);
        Start(Prompter::Answer::No);
        GiveFile();
        Open("IMG_0001.JPG");
        prompter.folders.push_back("/out");
        QVERIFY(logic->OnCommand(id));
        QCOMPARE(library.commands.back(), uint32_t{command});
        QCOMPARE(prompter.folderTitles, std::vector<std::string>{"TestKorbu"});
        // The record is read as plain bytes because the three requests are different types. All
        // three begin with a folder field of 260 bytes followed by the file name, so these offsets
        // serve each of them.
        QCOMPARE(QString(reinterpret_cast<const char*>(library.lastReport.data() + 260)), fileName);
        QCOMPARE(QString(reinterpret_cast<const char*>(library.lastReport.data())), QString("/out"));
        // Success, too, shows its result.
        QCOMPARE(prompter.LastMessage(), std::string("Error = 0"));
    }

    void cancelledFolderEndsSilently_data() {
        QTest::addColumn<uint>("id");
        QTest::newRow("CSV") << uint{ID_SAVE_CSV};
        QTest::newRow("HTML") << uint{ID_SAVE_HTML};
        QTest::newRow("office") << uint{ID_SAVE_HTML_MSO};
    }
    void cancelledFolderEndsSilently() {
        QFETCH(uint, id);
        Start(Prompter::Answer::No);
        GiveFile();
        Open("a.jpg");
        // Counted after Open, which shows a message itself. Only messages added by the report
        // command matter.
        const size_t messages = prompter.messages.size();
        // With no folder queued the prompt reports a cancel, which must neither show an error nor
        // send any of the three report commands.
        logic->OnCommand(id);
        QCOMPARE(prompter.messages.size(), messages);
        QCOMPARE(library.Count(0x10007) + library.Count(0x10107) + library.Count(0x10207), size_t{0});
    }

    void htmlFormsLoadedFirst_data() {
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("Japanese") << Prompter::Answer::Yes << true;
        QTest::newRow("English") << Prompter::Answer::No << false;
    }
    // Each command loads its own form, 64000 for the plain page and 64001 for the office page, and
    // the flag picks the language. Two folders are queued because each command asks for one. No
    // file has to be open for this.
    void htmlFormsLoadedFirst() {
        QFETCH(Prompter::Answer, answer);
        QFETCH(bool, japanese);
        Start(answer);
        prompter.folders = {"/out", "/out"};
        logic->OnSaveHtml();
        logic->OnSaveHtmlMso();
        QCOMPARE(library.formsSet,
                 (std::vector<std::pair<bool, uint32_t>>{{japanese, 64000}, {japanese, 64001}}));
    }

    void htmlFormFailureStopsBeforeTheFolder() {
        Start(Prompter::Answer::Cancel);
        library.formResult = VKB_E_NO_TEMPLATE;
        // A folder is waiting, so an empty folderTitles proves that the prompt was never reached,
        // not just that it was cancelled.
        prompter.folders.push_back("/out");
        logic->OnSaveHtml();
        QCOMPARE(prompter.messages, std::vector<std::string>{"Error = -404"});
        QVERIFY(prompter.folderTitles.empty());
    }

    // The office command goes on whatever its form gave; the library then
    // refuses the report.
    void officeFormFailureShowsAsTheWriteResult() {
        Start(Prompter::Answer::Cancel);
        library.formResult = VKB_E_NO_TEMPLATE;
        prompter.folders.push_back("/out");
        logic->OnSaveHtmlMso();
        QCOMPARE(prompter.folderTitles.size(), size_t{1});
        // The form's own error is not shown. Only the result of the report command is, which makes
        // one message in all.
        QCOMPARE(prompter.messages, std::vector<std::string>{"Error = -1"});
    }

    void folderTooLongForTheRequest() {
        Start(Prompter::Answer::No);
        GiveFile();
        Open("a.jpg");
        // The folder is 260 characters long and needs 261 bytes with its closing zero, one more
        // than the 260-byte field holds. It must be refused by name and nothing written, since a
        // cut path would point to another folder.
        const std::string folder = "/" + std::string(259, 'f');
        prompter.folders.push_back(folder);
        logic->OnSaveCsv();
        QCOMPARE(library.Count(0x10007), size_t{0});
        QVERIFY(prompter.LastMessage().find(folder) != std::string::npos);
    }

    void timesOfTheReport() {
        Start(Prompter::Answer::No);
        GiveFile();
        Open("a.jpg");
        prompter.folders.push_back("/out");
        logic->OnSaveHtmlMso();
        const auto& request = library.LastReportAs<OfficeReportRequest>();
        QCOMPARE(QString(request.documentPropertyValues[2]), QString("2024-05-06T07:08:09Z"));
        QCOMPARE(QString(request.customPropertyValues[2]), QString("2024-05-06T07:08:09Z"));
        // The header shows local time, which depends on the machine's time zone, so only its
        // ending is compared. The size check then makes sure that some text precedes the six
        // characters of "&nbsp;".
        QVERIFY(QString(request.html.header2).endsWith("&nbsp;"));
        QVERIFY(QString(request.html.header2).size() > 6);
    }

    void sysCommands_data() {
        QTest::addColumn<uint>("id");
        QTest::addColumn<bool>("about");
        QTest::newRow("About") << 16u << true;
        // The low four bits of a system command id are reserved by Windows and must be masked off:
        // 0x1F & 0xFFF0 is 0x10, the About id.
        QTest::newRow("About, low bits set") << 0x1Fu << true;
        QTest::newRow("close") << 0xF060u << false;
        QTest::newRow("32") << 32u << false;
    }
    void sysCommands() {
        QFETCH(uint, id);
        QFETCH(bool, about);
        // False tells the caller that the command was not handled here, so that close and the like
        // keep their default action.
        QCOMPARE(logic->OnSysCommand(id), about);
        QCOMPARE(view.aboutBoxes, about ? 1 : 0);
    }

    // The open dialog offers a phone's videos under a filter of their own,
    // whatever letter case their names are in.
    void theOpenDialogOffersVideos() {
        const QStringList filters = QtNameFilters(kImageFileFilter);
        QString videos;
        for (const QString& filter : filters)
            if (filter.contains("*.mov")) videos = filter;
        QVERIFY(!videos.isEmpty());
        const qsizetype open = videos.indexOf('(');
        // Takes what stands between the brackets. For "Videos (*.mov *.mp4)" the brackets are at 7
        // and 19, so 19 - 7 - 1 = 11 characters from position 8 give "*.mov *.mp4".
        const QString patterns = videos.mid(open + 1, videos.lastIndexOf(')') - open - 1);
        // QDir::match ignores case and accepts several patterns separated by spaces, so the whole
        // bracket text can be passed at once.
        for (const char* name : {"IMG_0001.MOV", "clip.mp4", "trip.M4V", "old.3gp"})
            QVERIFY2(QDir::match(patterns, name), name);
        // A pattern must cover the whole name, so a part file that merely contains .mp4 is not
        // offered.
        for (const char* name : {"IMG_0001.JPG", "film.mkv", "clip.mp4.part"})
            QVERIFY2(!QDir::match(patterns, name), name);
    }

    void menuCommands() {
        QVERIFY(logic->OnCommand(ID_APP_ABOUT));
        QCOMPARE(view.aboutBoxes, 1);
        // An unknown id returns false, which leaves the command to the caller.
        QVERIFY(!logic->OnCommand(12345));
    }
};

// Supplies main with the application object and runs the private slots. The .moc include below is
// needed because a Q_OBJECT class defined in a .cpp file has its generated code compiled along
// with it.
QTEST_MAIN(MainDialogLogicTest)
#include "main_dialog_logic_test.moc"
