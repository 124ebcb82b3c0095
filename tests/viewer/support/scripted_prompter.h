#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "prompter.h"

// A prompter whose answers a test sets beforehand; it records what it was
// asked. An answer that was not set is a cancel.
class ScriptedPrompter : public Prompter {
public:
    Answer startAnswer = Answer::Cancel;
    std::deque<std::optional<ChosenFile>> files;
    std::deque<std::optional<std::string>> folders;

    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<std::string> fileFilters;
    std::vector<std::string> folderTitles;
    std::vector<std::string> modalTexts;  // the About box's version text, per box run

    void ChooseSample(const std::string& folder, const std::string& name) {
        files.push_back(ChosenFile{name, folder + "/" + name});
    }

    Answer AskYesNoCancel(const std::string& text) override {
        questions.push_back(text);
        return startAnswer;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<ChosenFile> ChooseFile(const std::string& filter) override {
        fileFilters.push_back(filter);
        return Next(files);
    }
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        folderTitles.push_back(title);
        return Next(folders);
    }
    void RunModal(QDialog& dialog) override;

    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

private:
    template <typename T>
    static std::optional<T> Next(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) return std::nullopt;
        std::optional<T> next = queue.front();
        queue.pop_front();
        return next;
    }
};
