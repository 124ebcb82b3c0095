/*
 * Sets the application-wide name, font and icon, then blocks in the main dialog.
 */
#include "viewer_app.h"

#include "dialog_units.h"
#include "main_dialog.h"
#include "program_icon.h"
#include "qt_prompter.h"

CTestKorbuApp::CTestKorbuApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("TestKorbu"));
    setFont(DialogFont());
    setWindowIcon(ProgramIcon());
}

int CTestKorbuApp::InitInstance() {
    QtPrompter prompter;
    CTestKorbuDlg dialog(m_link, prompter);
    prompter.SetOwner(&dialog);
    dialog.DoModal();
    // However the dialog closes, the exit code is 0.
    return 0;
}
