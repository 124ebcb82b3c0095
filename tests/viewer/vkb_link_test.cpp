// CVkbLink: the module test, the form table, a missing library, and the
// real library bound at run time.
#include <QTest>

#include <string>
#include <vector>

#include "common/html_form_request.h"
#include "module_checksums.h"
#include "vkb_link.h"

namespace {

// The entries of a recording library: each call is noted, results are set.
struct Recorder {
    // The commands in call order, so a test can check both what was sent and that nothing else
    // was.
    std::vector<uint32_t> commands;
    std::u16string checksumPath;
    std::u16string initializedName;
    HtmlFormRequest form{};
    int32_t checksum = 0;
    int initializeCalls = 0;
};
// The entries are plain function pointers and carry no object, so they reach the running test's
// recorder through this global. It must be set before a link built on them is called.
Recorder* g_recorder = nullptr;

// Copies the name up to its zero unit and answers 0, so InitLibrary sees a library that accepts
// any module. A refusal in these tests therefore comes from CVkbLink itself.
int32_t RecordInitialize(const InitializeRequest* request) {
    ++g_recorder->initializeCalls;
    g_recorder->initializedName = request->name;
    return 0;
}

// Notes the command before looking at it, so calls with an unexpected command are recorded too.
// The meaning of `request` depends on the command: a UTF-16 path for the checksum, an
// HtmlFormRequest for the template.
int32_t RecordBegin(uint32_t command, void* request) {
    g_recorder->commands.push_back(command);
    if (command == VKB_CMD_FILE_CHECKSUM) {
        g_recorder->checksumPath = static_cast<const char16_t*>(request);
        // For this command the return value is the checksum itself, not a status.
        return g_recorder->checksum;
    }
    // The record is copied, because the caller's request need not outlive the call.
    if (command == VKB_CMD_LOAD_HTML_TEMPLATE) g_recorder->form = *static_cast<HtmlFormRequest*>(request);
    return 0;
}

// The third entry stays null: no test calls GetFileVersion on a link made from this table.
constexpr VkbEntries kRecordingEntries{RecordInitialize, RecordBegin, nullptr};

}  // namespace

// Qt Test finds the private slots by name: init() runs before each test and each data row, and a
// slot ending in _data fills the table for the slot it is named after.
class VkbLinkTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        g_recorder = &m_recorder;
        // Resets the member in place, so the global pointer stays valid and call counts start at
        // zero for each row.
        m_recorder = Recorder{};
    }

    void moduleTest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("checksum");  // what FileChecksum answers
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("checksumAsked");
        QTest::addColumn<bool>("initialized");
        // The name is matched without regard to case, yet handed on as it was given: moduleTest
        // expects the upper-case spelling in both the checksum path and the initialize request.
        QTest::newRow("Japanese in upper case")
            << "VKB4JPN.DLL" << qint64(kModuleChecksumJapanese) << 0 << true << true;
        QTest::newRow("English") << "vkb4enu.dll" << qint64(kModuleChecksumEnglish) << 0 << true << true;
        // The checksum must be the one that belongs to the named module. A checksum known for the
        // other language is refused, and initialize is not reached.
        QTest::newRow("English with the Japanese checksum")
            << "vkb4enu.dll" << qint64(kModuleChecksumJapanese) << -1 << true << false;
        // An unknown name is refused before the library is asked anything, so the checksum in this
        // row is not used.
        QTest::newRow("another module") << "vkb4deu.dll" << qint64(0) << -1 << false << false;
        QTest::newRow("empty name") << "" << qint64(0) << -1 << false << false;
    }
    void moduleTest() {
        QFETCH(QString, name);
        QFETCH(qint64, checksum);
        QFETCH(int, result);
        QFETCH(bool, checksumAsked);
        QFETCH(bool, initialized);
        // The column is wider than the answer. Going through uint32_t keeps the 32-bit pattern, so
        // a checksum such as 0x80000000 arrives as the negative int32_t with the same bits.
        m_recorder.checksum = static_cast<int32_t>(static_cast<uint32_t>(checksum));
        CVkbLink link(kRecordingEntries);
        QCOMPARE(link.InitLibrary(name.toStdString(), true), result);
        if (checksumAsked) {
            QCOMPARE(m_recorder.commands, std::vector<uint32_t>{VKB_CMD_FILE_CHECKSUM});
            QCOMPARE(QString::fromStdU16String(m_recorder.checksumPath), name);
        } else {
            QVERIFY2(m_recorder.commands.empty(), "no library call for a module that is not ours");
        }
        QCOMPARE(m_recorder.initializeCalls, initialized ? 1 : 0);
        if (initialized) QCOMPARE(QString::fromStdU16String(m_recorder.initializedName), name);
    }

    void initializeWithoutTest() {
        CVkbLink link(kRecordingEntries);
        // Without the module test the name is not checked: even an empty one reaches initialize,
        // and no checksum is asked.
        QCOMPARE(link.InitLibrary("", false), 0);
        QVERIFY(m_recorder.commands.empty());
        QCOMPARE(m_recorder.initializeCalls, 1);
        QVERIFY(m_recorder.initializedName.empty());
        // The link takes UTF-8 and the library UTF-16, so a name outside ASCII shows that the text
        // is converted and not widened byte by byte.
        QCOMPARE(link.InitLibrary("ファイル.dll", false), 0);
        QCOMPARE(m_recorder.initializedName, std::u16string(u"ファイル.dll"));
    }

    void moduleNameMustFitItsBuffer() {
        CVkbLink link(kRecordingEntries);
        // 259 characters and the closing zero fill 260 units. One more character is refused, not
        // cut, and initialize is not called for it, so the count stays at 1.
        QCOMPARE(link.InitLibrary(std::string(259, 'm'), false), 0);
        QCOMPARE(link.InitLibrary(std::string(260, 'm'), false), -1);
        QCOMPARE(m_recorder.initializeCalls, 1);
    }

    // The sizes the viewer is documented to send; they come from the
    // modules' template sources, so a source that changes a slot shows here.
    void htmlForms_data() {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<uint>("form");
        // The form id, the total size, then the eleven part sizes in slot order. In the first row
        // the parts add up to 1260 before the last one, and 1260 + 505 = 1765.
        QTest::addColumn<QList<int>>("fields");
        QTest::newRow("64000 Japanese")
            << true << 64000u << QList<int>{64000, 1765, 285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 505};
        QTest::newRow("64000 otherwise")
            << false << 64000u << QList<int>{64000, 1754, 285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494};
        QTest::newRow("64001 Japanese")
            << true << 64001u << QList<int>{64001, 2183, 285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 874};
        QTest::newRow("64001 otherwise")
            << false << 64001u << QList<int>{64001, 2171, 285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 862};
        // An id without sizes of its own is still sent unchanged; only the sizes are borrowed from
        // 64000.
        QTest::newRow("other id, cut like 64000")
            << false << 12345u << QList<int>{12345, 1754, 285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494};
    }
    void htmlForms() {
        QFETCH(bool, japanese);
        QFETCH(uint, form);
        QFETCH(QList<int>, fields);
        CVkbLink link(kRecordingEntries);
        QCOMPARE(link.SetHtmlForm(japanese, form), 0);
        QCOMPARE(m_recorder.commands, std::vector<uint32_t>{VKB_CMD_LOAD_HTML_TEMPLATE});
        const HtmlFormRequest& sent = m_recorder.form;
        QList<int> got{static_cast<int>(sent.resourceId), sent.totalSize};
        int sum = 0;
        for (int32_t part : sent.partSizes) {
            got << part;
            sum += part;
        }
        QCOMPARE(got, fields);
        // Checks the sent record against itself, apart from the table: a row with a wrong total
        // copied into both places would still fail here.
        QCOMPARE(sum, sent.totalSize);
    }

    void missingLibraryAnswersMinusOne() {
        CVkbLink link("libvkbcore-not-there.so");
        QVERIFY(!link.IsLoaded());
        // A link without its library can still be called: each call answers -1, with or without
        // the module test.
        QCOMPARE(link.InitLibrary("vkb4jpn.dll", false), -1);
        QCOMPARE(link.InitLibrary("vkb4jpn.dll", true), -1);
        QCOMPARE(link.SetHtmlForm(true, vkbclient::kHtmlForm), -1);
        QCOMPARE(link.Begin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), -1);
        int32_t major = 7, minor = 7, build = 7, revision = 7;
        QCOMPARE(link.GetFileVersion(u"libvkbcore.so", &major, &minor, &build, &revision), -1);
        // A failed version query leaves its outputs alone: four sevens still add up to 28.
        QCOMPARE(major + minor + build + revision, 28);
    }

    // Where only the run-time library is installed, the viewer finds it by
    // its soname; a fallback that is not there either leaves it missing.
    void aMissingNameFallsBackToTheSoname() {
        // The first name cannot be loaded, so the second is tried. The module test that follows
        // shows the library found this way really answers.
        CVkbLink link("libvkbcore-not-there.so", kLibrarySoname);
        QVERIFY(link.IsLoaded());
        QCOMPARE(link.InitLibrary("vkb4enu.dll", true), 0);
        QCOMPARE(link.InitLibrary("", false), 0);
        CVkbLink neither("libvkbcore-not-there.so", "libvkbcore-not-there.so.4");
        QVERIFY(!neither.IsLoaded());
    }

    void missingEntryAnswersMinusOne() {
        CVkbLink link(VkbEntries{RecordInitialize, nullptr, nullptr});
        QCOMPARE(link.Begin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES, nullptr), -1);
        // The module test needs the checksum, which goes through the missing Begin entry.
        // InitLibrary then fails before it uses the initialize entry, although that one is
        // present.
        QCOMPARE(link.InitLibrary("vkb4jpn.dll", true), -1);  // the checksum cannot be asked
        QCOMPARE(m_recorder.initializeCalls, 0);
    }

    // The library of this build, found by its bare name: the modules it was
    // built with pass the module test.
    void realLibraryPassesTheModuleTest() {
        CVkbLink link;
        QVERIFY(link.IsLoaded());
        QCOMPARE(link.InitLibrary("vkb4jpn.dll", true), 0);
        QCOMPARE(link.InitLibrary("", false), 0);  // unloads it again
        QCOMPARE(link.InitLibrary("vkb4enu.dll", true), 0);
        // An answer of 0 from the real library means that the module holds the form and that the
        // sizes the viewer sends agree with it.
        QCOMPARE(link.SetHtmlForm(false, vkbclient::kHtmlForm), 0);
        QCOMPARE(link.SetHtmlForm(false, vkbclient::kOfficeForm), 0);
        // The loaded module belongs to the library and not to one form call, so it is unloaded
        // before the other language is loaded and again at the end, leaving none for later tests.
        QCOMPARE(link.InitLibrary("", false), 0);
        QCOMPARE(link.InitLibrary("vkb4jpn.dll", false), 0);
        QCOMPARE(link.SetHtmlForm(true, vkbclient::kHtmlForm), 0);
        QCOMPARE(link.SetHtmlForm(true, vkbclient::kOfficeForm), 0);
        QCOMPARE(link.InitLibrary("", false), 0);
    }

private:
    Recorder m_recorder;
};

QTEST_MAIN(VkbLinkTest)
#include "vkb_link_test.moc"
