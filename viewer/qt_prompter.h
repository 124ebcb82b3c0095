#pragma once

#include <QPointer>
#include <QWidget>

#include "prompter.h"

// The prompter of the program: Qt's message boxes and file dialogs, owned
// by the main window.
class QtPrompter : public Prompter {
public:
    void SetOwner(QWidget* owner) { m_owner = owner; }

    Answer AskYesNoCancel(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    std::optional<ChosenFile> ChooseFile(const std::string& filter) override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;
    void RunModal(QDialog& dialog) override;

private:
    QPointer<QWidget> m_owner;
};
