// CTestKorbuDlg driven as a user would, with the library of this build and
// the samples; every dialog and message box is answered by the test.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "client_area.h"
#include "command_ids.h"
#include "elided_label.h"
#include "main_dialog.h"
#include "scripted_prompter.h"
#include "vkb_link.h"

namespace {

// The build supplies this path as a macro. Tests append "/name" to it, and Open uses it as the
// default folder, so samples are read in place and never depend on the current directory, which
// init changes.
const std::string kSamples = VKB_SAMPLES_DIR;

// Reads a top-level row. A row past the end gives a null item and crashes, so tests check
// topLevelItemCount first or rely on a sample known to have that row.
QString Cell(QTreeWidget* list, int row, int column) {
    return list->topLevelItem(row)->text(column);
}

}  // namespace

// Lets the answer travel in a QVariant, which data columns and QFETCH need. The macro has to stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(Prompter::Answer)

class TestKorbuDlgTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CVkbLink> link;
    // The dialog is built on this object and on link, so both are declared before it and outlive
    // it on destruction. The tests fill the scripted answers before an action and read the
    // recorded questions and messages afterwards.
    ScriptedPrompter prompter;
    std::unique_ptr<CTestKorbuDlg> dialog;
    std::unique_ptr<QTemporaryDir> workDir;
    QString startDir;

    // The answer has to be in place before the dialog is built, because the language question
    // comes up during start-up. Yes gives the Japanese listing, No the English one and Cancel the
    // raw one.
    void Start(Prompter::Answer answer, const char* library = kLibraryFile) {
        link = std::make_unique<CVkbLink>(library);
        prompter.startAnswer = answer;
        dialog = std::make_unique<CTestKorbuDlg>(*link, prompter);
        dialog->OnInitDialog();
        dialog->show();
        // Geometry, column widths and grabbed pixels are read later, so the window must really be
        // on screen first. A failed check in this helper marks the test as failed but returns only
        // from the helper; the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Queues the file choice first, then triggers the same action a user would click. The slot has
    // finished when trigger returns, so callers check list, labels and messages at once.
    void Open(const std::string& name, const std::string& folder = kSamples) {
        prompter.ChooseSample(folder, name);
        dialog->commandAction(ID_FILE_OPEN)->trigger();
    }
    QString Status() const { return dialog->statusLabel()->text(); }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no answers or
    // messages carry over. The viewer writes Thumbnail.jpg to the current directory, hence the
    // switch to a fresh temporary one; the old directory is noted first so that cleanup can return
    // to it.
    void init() {
        prompter = ScriptedPrompter{};
        startDir = QDir::currentPath();
        workDir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(workDir->path()));
    }
    // Order matters: the dialog goes first because it uses the link, then the library is reset
    // while the link still exists. The current directory is restored before the temporary one is
    // deleted, since some platforms refuse to remove a directory in use. The link is null if Start
    // was never reached.
    void cleanup() {
        dialog.reset();
        if (link) link->InitLibrary("", false);  // the library's state outlives a test otherwise
        link.reset();
        QDir::setCurrent(startDir);
        workDir.reset();
    }

    // Each row ties one start answer to a status and a column set. Both column sets add up to the
    // same list width: 60+60+200+800 and 60+80+60+920 are each 1120 pixels.
    void startUp_data() {
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("Japanese") << Prompter::Answer::Yes << "Error = 0"
                                  << QStringList{"Kind", "Tag", "IFD NAME", "IFD Value"}
                                  << QList<int>{60, 60, 200, 800};
        QTest::newRow("English") << Prompter::Answer::No << "Error = 0"
                                 << QStringList{"Kind", "Tag", "IFD NAME", "IFD Value"}
                                 << QList<int>{60, 60, 200, 800};
        // No module to unload: the library says so.
        QTest::newRow("Raw") << Prompter::Answer::Cancel << "Error = -107"
                             << QStringList{"Tag", "Type", "Count", "IFD Value"}
                             << QList<int>{60, 80, 60, 920};
    }
    void startUp() {
        QFETCH(Prompter::Answer, answer);
        QFETCH(QString, status);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, widths);
        Start(answer);
        // Comparing the whole vector also proves that the question is asked exactly once.
        QCOMPARE(prompter.questions, std::vector<std::string>{"日本語?"});
        QCOMPARE(Status(), status);
        QTreeWidget* list = dialog->entryList();
        QCOMPARE(list->columnCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list->headerItem()->text(i), headings[i]);
            QCOMPARE(list->columnWidth(i), widths[i]);
        }
        QVERIFY(!list->header()->sectionsClickable());
        QCOMPARE(list->topLevelItemCount(), 0);
        QCOMPARE(dialog->windowTitle(), QString("TestKorbu"));
        // This is the label's text until a file has been opened; unwritableThumbnailNamesTheFile
        // uses it to show that an open did not go through.
        QCOMPARE(dialog->pathLabel()->text(), QString("スタティック"));
    }

    // A library that cannot be loaded must leave a usable dialog: start-up reports the code in the
    // status label, and each later command answers with a message instead of crashing.
    void missingLibrary() {
        Start(Prompter::Answer::Yes, "libvkbcore-not-there.so");
        QCOMPARE(Status(), QString("Error = -1"));
        Open("Canon_40D.jpg");
        // The full list is compared, so start-up and the open attempt together produce one message
        // box.
        QCOMPARE(prompter.messages, std::vector<std::string>{"Error = -1"});
        prompter.folders.push_back(workDir->path().toStdString());
        dialog->commandAction(ID_SAVE_CSV)->trigger();
        QCOMPARE(prompter.LastMessage(), std::string("Error = -1"));
        dialog->commandAction(ID_SAVE_HTML)->trigger();
        QCOMPARE(prompter.LastMessage(), std::string("Error = -1"));
    }

    // Only the tag name is expected to differ between the two languages; the row count, kinds and
    // values checked in the test are the same for both.
    void renderedListing_data() {
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<QString>("makeName");
        QTest::newRow("Japanese") << Prompter::Answer::Yes << "メーカー名";
        QTest::newRow("English") << Prompter::Answer::No << "Make";
    }
    void renderedListing() {
        QFETCH(Prompter::Answer, answer);
        QFETCH(QString, makeName);
        Start(answer);
        Open("Canon_40D.jpg");
        QTreeWidget* list = dialog->entryList();
        QCOMPARE(prompter.messages, std::vector<std::string>{"出力数 = 50"});
        QCOMPARE(list->topLevelItemCount(), 50);
        // The first row is the first entry of the primary directory.
        QCOMPARE(Cell(list, 0, 0), QString("Tiff  "));
        // Cells are compared as text, so the four-digit hexadecimal form with its leading zero is
        // part of what is checked, as are the two trailing spaces in the kind column.
        QCOMPARE(Cell(list, 0, 1), QString("0x010f"));
        QCOMPARE(Cell(list, 0, 2), makeName);
        QCOMPARE(Cell(list, 0, 3), QString("Canon"));
        // Row 49 is the last of the 50 rows, so this shows that the thumbnail directory's entries
        // close the list.
        QCOMPARE(Cell(list, 49, 0), QString("Thumb.  "));
        // fullText holds the whole path, while text may return a shortened form when the label is
        // too narrow.
        QCOMPARE(dialog->pathLabel()->fullText(), QString::fromStdString(kSamples + "/Canon_40D.jpg"));
        QVERIFY(QFileInfo::exists(QDir(workDir->path()).filePath("Thumbnail.jpg")));
        QVERIFY(!dialog->logic().thumbnail().isNull());
    }

    // Raw mode replaces the status code with the byte order of the opened file, and the columns
    // become tag, type, count and value.
    void rawListingOfBigEndianTiff() {
        Start(Prompter::Answer::Cancel);
        Open("Jobagent.tiff");
        QCOMPARE(Status(), QString("Big endian"));
        QTreeWidget* list = dialog->entryList();
        QCOMPARE(list->topLevelItemCount(), 14);
        QStringList first{Cell(list, 0, 0), Cell(list, 0, 1), Cell(list, 0, 2), Cell(list, 0, 3)};
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        QCOMPARE(first, (QStringList{"0x0100", "SHORT", "1", "264"}));
        // An entry with several values shows them in one cell, joined by commas without spaces.
        QCOMPARE(Cell(list, 2, 3), QString("8,8,8,8"));
        QCOMPARE(Cell(list, 9, 3), QString("12870"));
        // A TIFF without a thumbnail, then the count.
        QCOMPARE(prompter.messages, (std::vector<std::string>{"Error = -108", "出力数 = 14"}));
    }

    void rawListingOfLittleEndianJpeg() {
        Start(Prompter::Answer::Cancel);
        Open("Canon_40D.jpg");
        QCOMPARE(Status(), QString("Little endian"));
        QTreeWidget* list = dialog->entryList();
        QCOMPARE(Cell(list, 0, 0), QString("0x010f"));
        QCOMPARE(Cell(list, 0, 1), QString("ASCII"));
        QCOMPARE(Cell(list, 0, 3), QString("Canon"));
    }

    // The digit in the name follows the language, 0 for Japanese and 1 for English. Keep the order
    // of each list: the test opens files[1] as the HTML page.
    void reportsInTheChosenFolder_data() {
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("English") << Prompter::Answer::No
                                 << QStringList{"Canon_40D.jpg.1.csv", "Canon_40D.jpg.ooo.1.htm",
                                                "Canon_40D.jpg.mso.1.htm"};
        QTest::newRow("Japanese") << Prompter::Answer::Yes
                                  << QStringList{"Canon_40D.jpg.0.csv", "Canon_40D.jpg.ooo.0.htm",
                                                 "Canon_40D.jpg.mso.0.htm"};
    }
    void reportsInTheChosenFolder() {
        QFETCH(Prompter::Answer, answer);
        QFETCH(QStringList, files);
        Start(answer);
        Open("Canon_40D.jpg");
        QTemporaryDir out;
        // Each command asks for its folder separately, so one answer is queued per round, before
        // the trigger.
        for (uint32_t id : {ID_SAVE_CSV, ID_SAVE_HTML, ID_SAVE_HTML_MSO}) {
            prompter.folders.push_back(out.path().toStdString());
            dialog->commandAction(id)->trigger();
            QCOMPARE(prompter.LastMessage(), std::string("Error = 0"));
        }
        for (const QString& file : files)
            QVERIFY2(QFileInfo::exists(QDir(out.path()).filePath(file)), qPrintable(file));
        QFile page(QDir(out.path()).filePath(files[1]));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("Thumbnail.jpg"));
    }

    // The steps build on each other: the folder queued first is not used by the HTML command, so
    // it is still waiting when the office command asks. CSV then needs a second one.
    void rawModeReports() {
        Start(Prompter::Answer::Cancel);
        Open("Jobagent.tiff");
        QTemporaryDir out;
        prompter.folders.push_back(out.path().toStdString());
        // No module: the HTML form cannot load, and no folder is asked for.
        dialog->commandAction(ID_SAVE_HTML)->trigger();
        QCOMPARE(prompter.LastMessage(), std::string("Error = -404"));
        QVERIFY(prompter.folderTitles.empty());
        // The office command asks, then the library finds no entries after the raw listing.
        dialog->commandAction(ID_SAVE_HTML_MSO)->trigger();
        QCOMPARE(prompter.folderTitles, std::vector<std::string>{"TestKorbu"});
        QCOMPARE(prompter.LastMessage(), std::string("Error = -1"));
        prompter.folders.push_back(out.path().toStdString());
        dialog->commandAction(ID_SAVE_CSV)->trigger();
        QCOMPARE(prompter.LastMessage(), std::string("Error = -1"));
        // Failed reports must not leave empty or partial files behind.
        QVERIFY(QDir(out.path()).isEmpty());
    }

    // The list holds 14 rows, not 50+14=64, and the first file's thumbnail is gone because the
    // TIFF has none of its own.
    void secondFileReplacesTheFirst() {
        Start(Prompter::Answer::No);
        Open("Canon_40D.jpg");
        QVERIFY(!dialog->logic().thumbnail().isNull());
        Open("Jobagent.tiff");
        QCOMPARE(dialog->entryList()->topLevelItemCount(), 14);
        QVERIFY(dialog->logic().thumbnail().isNull());
        QCOMPARE(prompter.LastMessage(), std::string("出力数 = 14"));
    }

    void unwritableThumbnailNamesTheFile() {
        Start(Prompter::Answer::No);
        // A directory that already bears the name makes creating the file fail, even for a user
        // whom file permissions would not stop.
        QVERIFY(QDir(workDir->path()).mkdir("Thumbnail.jpg"));
        Open("Canon_40D.jpg");
        // Besides ruling out a further count message, this check returns on an empty list before
        // messages[0] is read.
        QCOMPARE(prompter.messages.size(), size_t{1});
        QVERIFY2(QString::fromStdString(prompter.messages[0])
                     .contains(QDir(workDir->path()).filePath("Thumbnail.jpg")),
                 prompter.messages[0].c_str());
        QCOMPARE(dialog->pathLabel()->text(), QString("スタティック"));
    }

    void longPathIsShortenedInTheMiddle() {
        Start(Prompter::Answer::No);
        // The 22 characters repeated 8 times make one folder name of 176, too wide for the label
        // yet within the usual 255-byte limit for a name.
        const QString deep = workDir->path() + "/" + QString("very-long-folder-name-").repeated(8);
        QVERIFY(QDir().mkpath(deep));
        QVERIFY(QFile::copy(QString::fromStdString(kSamples + "/Canon_40D.jpg"), deep + "/Canon_40D.jpg"));
        Open("Canon_40D.jpg", deep.toStdString());
        const QString shown = dialog->pathLabel()->text();
        QCOMPARE(dialog->pathLabel()->fullText(), deep + "/Canon_40D.jpg");
        // U+2026 is the single ellipsis character, not three dots. With the start of the path and
        // the whole file name still present, the cut can only lie between them.
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.startsWith(workDir->path().left(4)));
        QVERIFY(shown.endsWith("Canon_40D.jpg"));
        QVERIFY(dialog->pathLabel()->fontMetrics().horizontalAdvance(shown) <= dialog->pathLabel()->width());
    }

    // Controls where the template puts them; the thumbnail at its pixel
    // place right of the list, whole within the window, drawn unscaled.
    void layoutAndThumbnail() {
        Start(Prompter::Answer::No);
        const DialogUnits& du = dialog->units();
        QCOMPARE(dialog->entryList()->geometry(), du.Rect(5, 15, 430, 341));
        QCOMPARE(dialog->pathLabel()->geometry(), du.Rect(5, 3, 540, 9));
        QCOMPARE(dialog->statusLabel()->geometry(), du.Rect(440, 345, 102, 8));
        // The area must enclose the controls: in dialog units the path label ends at 5+540=545
        // across and the list at 15+341=356 down, inside 550 by 361.
        QVERIFY(dialog->clientArea()->width() >= du.X(550));
        QVERIFY(dialog->clientArea()->height() >= du.Y(361));
        QVERIFY(dialog->entryList()->geometry().right() < ClientArea::kThumbnailOrigin.x());
        Open("Canon_40D.jpg");
        const QImage& image = dialog->logic().thumbnail();
        QVERIFY(!image.isNull());
        const QRect drawn(ClientArea::kThumbnailOrigin, image.size());
        QVERIFY(dialog->clientArea()->rect().contains(drawn));
        const QImage shot = dialog->clientArea()->grab().toImage();
        // Two opposite corners and the middle catch a shifted or scaled image. Widget coordinates
        // index the screenshot directly, which presumes a device pixel ratio of 1; QColor drops
        // the alpha value from the comparison.
        for (const QPoint at : {QPoint(0, 0), QPoint(image.width() / 2, image.height() / 2),
                                QPoint(image.width() - 1, image.height() - 1)})
            QCOMPARE(QColor(shot.pixel(drawn.topLeft() + at)), QColor(image.pixel(at)));
        // With this constraint the layout holds the window at its size hint, so the user cannot
        // resize it and the fixed positions stay valid.
        QVERIFY(dialog->layout()->sizeConstraint() == QLayout::SetFixedSize);
    }

    // The identifiers are wrapped in uint because a value streamed into a row must have exactly
    // the type its column was declared with. The ampersands mark keyboard mnemonics and belong to
    // the text.
    void menuTexts_data() {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << uint{ID_FILE_OPEN} << "ファイル(&F)"
                              << "開く(&O)";
        QTest::newRow("HTML") << uint{ID_SAVE_HTML} << "ファイル(&F)"
                              << "HTML保存";
        QTest::newRow("office") << uint{ID_SAVE_HTML_MSO} << "ファイル(&F)"
                                << "HTML保存 (MSO)";
        QTest::newRow("CSV") << uint{ID_SAVE_CSV} << "ファイル(&F)"
                             << "CSV保存";
        QTest::newRow("About") << uint{ID_APP_ABOUT} << "ヘルプ(&H)"
                               << "バージョン情報 TestKorbu(&A)...";
    }
    void menuTexts() {
        QFETCH(uint, id);
        QFETCH(QString, menu);
        QFETCH(QString, text);
        Start(Prompter::Answer::No);
        QAction* action = dialog->commandAction(id);
        QVERIFY(action != nullptr);
        QCOMPARE(action->text(), text);
        // The menu is found through the action's QObject parent, so each command action must be
        // created as a child of the menu that shows it.
        auto* owner = qobject_cast<QMenu*>(action->parent());
        QVERIFY(owner != nullptr);
        QCOMPARE(owner->title(), menu);
    }

    void menuOrder() {
        Start(Prompter::Answer::No);
        const QList<QAction*> menus = dialog->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        const QList<QAction*> file = menus[0]->menu()->actions();
        // Separators count as actions: open, the separator and three save commands make five, with
        // CSV at index 4.
        QCOMPARE(file.size(), 5);
        QVERIFY(file[1]->isSeparator());
        QCOMPARE(file[4]->text(), QString("CSV保存"));
    }

    // The same box must open by three routes: the Help command, the window menu's entry and a
    // direct system command.
    void aboutFromBothMenus() {
        Start(Prompter::Answer::No);
        dialog->commandAction(ID_APP_ABOUT)->trigger();
        // value(0) gives a null pointer on an empty menu, which the next check reports, where
        // indexing would abort.
        QAction* windowEntry = dialog->windowMenu()->actions().value(0);
        QVERIFY(windowEntry != nullptr);
        QCOMPARE(windowEntry->text(), QString("バージョン情報 TestKorbu(&A)..."));
        QCOMPARE(windowEntry->data().toUInt(), 16u);
        windowEntry->trigger();
        // The entry carries 16, or 0x10; 0x13 differs only in its low four bits, which Windows
        // reserves in system commands, and must still count as About. The other command is
        // declined, and the total of three texts shows that it opened nothing.
        QVERIFY(dialog->OnSysCommand(0x13));
        QVERIFY(!dialog->OnSysCommand(0xF020));
        QCOMPARE(prompter.modalTexts.size(), size_t{3});
        QCOMPARE(prompter.modalTexts[1], prompter.modalTexts[0]);
        QCOMPARE(prompter.modalTexts[2], prompter.modalTexts[0]);
        QVERIFY(QString::fromStdString(prompter.modalTexts[0])
                    .startsWith("TestKorbu32\tVersion 4.1600.14032.64444\n"));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included at the end,
// after the class is complete.
QTEST_MAIN(TestKorbuDlgTest)
#include "main_dialog_test.moc"
