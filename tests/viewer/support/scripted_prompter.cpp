#include "scripted_prompter.h"

#include "about_dlg.h"

void ScriptedPrompter::RunModal(QDialog& dialog) {
    // The box is not run: the test reads what it would show.
    if (auto* about = qobject_cast<CAboutDlg*>(&dialog))
        modalTexts.push_back(about->versionText().toStdString());
    else
        modalTexts.push_back("");
}
