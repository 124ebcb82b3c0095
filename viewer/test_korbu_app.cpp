/*
 * Names the application, then runs its main dialog modally.
 */
#include "test_korbu_app.h"

#include "dialog_units.h"
#include "program_icon.h"
#include "qt_prompter.h"
#include "test_korbu_dlg.h"

CTestKorbuApp::CTestKorbuApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("TestKorbu"));
    setFont(DialogFont());
    setWindowIcon(ProgramIcon());
}

int CTestKorbuApp::InitInstance() {
    QtPrompter prompter;
    CTestKorbuDlg dialog(m_link, prompter);
    // The dialog needs the prompter at construction, so the owner is set afterwards.
    prompter.SetOwner(&dialog);
    dialog.DoModal();
    return 0;
}
