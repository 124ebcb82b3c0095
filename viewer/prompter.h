#pragma once

#include <optional>
#include <string>

class QDialog;

// Every question, file or folder dialog and message box of the viewer goes
// through a Prompter, so that tests can answer them.
class Prompter {
public:
    enum class Answer { Yes, No, Cancel };

    // The image file the user chose to open.
    struct ChosenFile {
        std::string name;  // without folder
        std::string path;  // full path
    };

    virtual ~Prompter() = default;

    // A question with Yes, No and Cancel; closing the box answers Cancel.
    virtual Answer AskYesNoCancel(const std::string& text) = 0;
    // A message with an information icon and OK.
    virtual void ShowMessage(const std::string& text) = 0;
    // An existing file, chosen with the name filters of `filter`
    // ("label|patterns|...||"); nothing when the user cancels.
    virtual std::optional<ChosenFile> ChooseFile(const std::string& filter) = 0;
    // A folder; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
    // Runs one of the viewer's own modal dialogs (the About box).
    virtual void RunModal(QDialog& dialog) = 0;
};
