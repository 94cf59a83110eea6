// The window tests' doubles: scripted dialog answers, and the texts the exception reporter was
// asked to show.
#pragma once

#include "app/dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox::test {

// Every text the exception reporter showed since the test began (filled by test_main.cpp).
std::vector<std::string>& reports();

struct FileDialogCall {
    bool save;
    std::string filter;
    std::string presetName;  // the remembered name as the dialog was opened
};

struct InputCall {
    std::string caption, prompt, initial;
};

class ScriptedDialogs : public Dialogs {
public:
    // Answers in order; a missing answer counts as Cancel (and fails the test).
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<std::string>> inputAnswers;  // nullopt: Cancel

    std::vector<FileDialogCall> fileCalls;
    std::vector<std::string> messages;
    std::vector<std::string> confirms;
    std::vector<InputCall> inputs;

    std::optional<std::string> openFile(const std::string& filter, std::string& name) override
    {
        return file(false, filter, name);
    }
    std::optional<std::string> saveFile(const std::string& filter, std::string& name) override
    {
        return file(true, filter, name);
    }
    void message(const std::string& text) override { messages.push_back(text); }
    bool confirm(const std::string& text) override
    {
        confirms.push_back(text);
        if (confirmAnswers.empty()) {
            ADD_FAILURE() << "unexpected confirmation: " << text;
            return false;
        }
        bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    std::string inputQuery(const std::string& caption, const std::string& prompt, const std::string& initial) override
    {
        inputs.push_back({caption, prompt, initial});
        if (inputAnswers.empty()) {
            ADD_FAILURE() << "unexpected text input: " << prompt;
            return initial;
        }
        std::optional<std::string> answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer ? *answer : initial;
    }

private:
    std::optional<std::string> file(bool save, const std::string& filter, std::string& name)
    {
        fileCalls.push_back({save, filter, name});
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog " << filter;
            return std::nullopt;
        }
        std::optional<std::string> answer = fileAnswers.front();
        fileAnswers.pop_front();
        if (answer) name = *answer;
        return answer;
    }
};

}  // namespace pelvanox::test
