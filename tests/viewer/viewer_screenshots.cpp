// Grabs the viewer's windows on a sample into PNG files, for looking at the
// dialogs as a user sees them: viewer_screenshots OUTPUT_FOLDER.
// The viewer finds libvkbcore.so by the loader's search; under AddressSanitizer,
// whose dlopen does not see the program's RUNPATH, name the bin folder (as a
// full path: the program works in its output folder):
//   LD_LIBRARY_PATH=$PWD/build-asan/bin QT_QPA_PLATFORM=offscreen build-asan/bin/viewer_screenshots
//   build-asan/screenshots
#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

#include "about_dlg.h"
#include "command_ids.h"
#include "dialog_units.h"
#include "main_dialog.h"
#include "scripted_prompter.h"
#include "vkb_link.h"

namespace {

bool Save(QWidget& window, const QString& file) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    QTest::qWait(100);
    const bool saved = window.grab().save(file);
    std::printf("%s %s (%dx%d)\n", saved ? "wrote" : "cannot write", qPrintable(file), window.width(),
                window.height());
    return saved;
}

bool Listing(const QString& out, Prompter::Answer answer, const char* sample, const char* png) {
    CVkbLink link;
    ScriptedPrompter prompter;
    prompter.startAnswer = answer;
    CTestKorbuDlg dialog(link, prompter);
    dialog.OnInitDialog();
    prompter.ChooseSample(VKB_SAMPLES_DIR, sample);
    dialog.commandAction(ID_FILE_OPEN)->trigger();
    for (const std::string& message : prompter.messages) std::printf("  message: %s\n", message.c_str());
    const bool saved = Save(dialog, QDir(out).filePath(png));
    link.InitLibrary("", false);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setFont(DialogFont());
    const QStringList args = QApplication::arguments();
    const QString out = QDir(args.size() > 1 ? args[1] : QStringLiteral("screenshots")).absolutePath();
    QDir().mkpath(out);
    // Thumbnails are written into the current folder.
    QDir::setCurrent(out);

    bool ok = Listing(out, Prompter::Answer::Yes, "Canon_40D.jpg", "listing_japanese.png");
    ok &= Listing(out, Prompter::Answer::No, "Canon_40D.jpg", "listing_english.png");
    ok &= Listing(out, Prompter::Answer::Cancel, "Jobagent.tiff", "listing_raw.png");
    {
        CVkbLink link;
        CAboutDlg box(link);
        ok &= Save(box, QDir(out).filePath("about.png"));
    }
    return ok ? 0 : 1;
}
