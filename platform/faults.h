// Fault injection for tests: makes the Nth file-layer call from now on (1-based) fail with
// "I/O error 5". Every public call of DictionaryFile, StagedReplacement and DictionaryLock counts,
// as does each chunk of a buffered copy, so a test can fail each step of a command in turn.
#pragma once

#include <string>
#include <vector>

namespace pelvanox::faults {

void failCall(long n);
// Makes the Nth file-layer call from now on raise `signal` in the process instead of failing:
// a test's child process is interrupted at that step.
void raiseAt(long n, int signal);
// Disarms, and ends a recording of opens.
void reset();
long callsSinceReset();
// Called by the file layer before each operation; throws when the armed call is reached.
void tick();

// The files the file layer opened since recording began (each open of a path, in order), so that
// a test can tell how often a command opened the dictionary, its staged copy and a picture.
void recordOpens();
const std::vector<std::string>& opensRecorded();
// Called by the file layer at each open of a path: a file-layer call that is recorded as an open.
void tickOpen(const std::string& path);

}  // namespace pelvanox::faults
