// The window tests' doubles: scripted dialog answers, and the texts the exception reporter was
// asked to show.
#pragma once

#include "app/dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelvanox::test {

// Every text the exception reporter showed since the test began (filled by test_main.cpp).
std::vector<std::string>& reports();

// One file dialog as it was opened; save tells a saveFile call from an openFile call.
struct FileDialogCall {
    bool save;
    std::string filter;
    std::string presetName;  // the remembered name as the dialog was opened
};

struct InputCall {
    std::string caption, prompt, initial;
};

// Holds copies of the archive's name and of the entries offered, so a test can check them after
// the call has returned.
struct ArchiveEntryCall {
    std::string archive;
    std::vector<std::string> names;
};

struct FolderCall {
    std::string caption;
    std::string presetFolder;
};

// The defaulted comparison lets a test compare a whole list of steps at once.
struct ProgressStep {
    size_t done, total;
    bool operator==(const ProgressStep&) const = default;
};

// Stands in for the user. A method that needs an answer first records its call, then takes the
// front of its queue, so even an unexpected call is on record when it fails the test. It then
// returns the cancelling answer, so the code under test can run on to its end.
class ScriptedDialogs : public Dialogs {
public:
    // Answers in order; a missing answer counts as Cancel (and fails the test).
    std::deque<std::optional<std::string>> fileAnswers;
    // There is no Cancel here: a missing answer counts as false.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<std::string>> inputAnswers;  // nullopt: Cancel
    std::deque<std::optional<std::string>> folderAnswers;  // nullopt: Cancel
    std::deque<std::optional<bool>> askAnswers;            // nullopt: Cancel
    std::deque<std::optional<std::string>> entryAnswers;   // nullopt: Cancel
    // The progress box is cancelled at the report of this many done (none: never).
    std::optional<size_t> cancelAt;

    // The records below only grow; a test that runs several rounds clears them itself, or its
    // counts include the earlier rounds.
    std::vector<FileDialogCall> fileCalls;
    std::vector<FolderCall> folderCalls;
    std::vector<ArchiveEntryCall> entryCalls;
    std::vector<std::string> messages;
    std::vector<std::string> confirms;
    std::vector<std::string> asks;
    std::vector<InputCall> inputs;
    std::vector<std::string> progressTexts;
    std::vector<ProgressStep> progressSteps;
    // Progress boxes still open: their callbacks have not gone yet.
    std::shared_ptr<int> openProgress = std::make_shared<int>(0);

    std::optional<std::string> openFile(const std::string& filter, std::string& name) override
    {
        return file(false, filter, name);
    }
    std::optional<std::string> saveFile(const std::string& filter, std::string& name) override
    {
        return file(true, filter, name);
    }
    std::optional<std::string> chooseFolder(const std::string& caption, std::string& folder) override
    {
        // Recorded before the answer overwrites folder, so presetFolder is what the caller passed
        // in.
        folderCalls.push_back({caption, folder});
        if (folderAnswers.empty()) {
            ADD_FAILURE() << "unexpected folder dialog: " << caption;
            return std::nullopt;
        }
        std::optional<std::string> answer = folderAnswers.front();
        folderAnswers.pop_front();
        // On Cancel the caller's folder keeps its old value.
        if (answer) folder = *answer;
        return answer;
    }
    std::optional<std::string> chooseArchiveEntry(const std::string& archive,
                                                  const std::vector<std::string>& names) override
    {
        entryCalls.push_back({archive, names});
        if (entryAnswers.empty()) {
            ADD_FAILURE() << "unexpected archive dialog: " << archive;
            return std::nullopt;
        }
        std::optional<std::string> answer = entryAnswers.front();
        entryAnswers.pop_front();
        return answer;
    }
    void message(const std::string& text) override
    {
        // Only message() checks this; confirm and ask may come while a progress box is open.
        EXPECT_EQ(*openProgress, 0) << "a box over a progress box: " << text;
        messages.push_back(text);
    }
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
    std::optional<bool> ask(const std::string& text) override
    {
        asks.push_back(text);
        if (askAnswers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return std::nullopt;
        }
        // Three outcomes: true, false, or nullopt for Cancel.
        std::optional<bool> answer = askAnswers.front();
        askAnswers.pop_front();
        return answer;
    }
    Progress progress(const std::string& text) override
    {
        progressTexts.push_back(text);
        // The box is open while a copy of its callback lives.
        ++*openProgress;
        // The pointer is null, but a shared_ptr still runs its deleter when the last copy goes,
        // and that lowers the count. The deleter holds the counter by its own shared_ptr, so it
        // works even if the callback outlives this object.
        std::shared_ptr<void> box(nullptr, [open = openProgress](void*) { --*open; });
        // The callback uses this object's members, so it may be dropped after the object is gone
        // but not called.
        return [this, box](size_t done, size_t total) {
            progressSteps.push_back({done, total});
            // False asks the caller to stop. With cancelAt 3, the reports of 1 and 2 return true
            // and the report of 3 returns false; that step is recorded too.
            return !cancelAt || done < *cancelAt;
        };
    }
    std::optional<std::string> getText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override
    {
        inputs.push_back({caption, prompt, initial});
        if (inputAnswers.empty()) {
            ADD_FAILURE() << "unexpected text input: " << prompt;
            return std::nullopt;
        }
        std::optional<std::string> answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }

private:
    // Serves openFile and saveFile from one queue, so the answers have to stand in the order the
    // dialogs open, whichever kind each one is.
    std::optional<std::string> file(bool save, const std::string& filter, std::string& name)
    {
        fileCalls.push_back({save, filter, name});
        if (fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog " << filter;
            return std::nullopt;
        }
        std::optional<std::string> answer = fileAnswers.front();
        fileAnswers.pop_front();
        // name goes both ways: it comes in as the preset recorded above and leaves as the chosen
        // file, or unchanged on Cancel.
        if (answer) name = *answer;
        return answer;
    }
};

}  // namespace pelvanox::test
