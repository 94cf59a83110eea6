// Fault injection for tests: makes the Nth file-layer call from now on (1-based) fail with
// "I/O error 5". Every public call of DictionaryFile, StagedReplacement and DictionaryLock counts,
// as does each chunk of a buffered copy, so a test can fail each step of a command in turn.
#pragma once

namespace pelvanox::faults {

void failCall(long n);
// Makes the Nth file-layer call from now on raise `signal` in the process instead of failing:
// a test's child process is interrupted at that step.
void raiseAt(long n, int signal);
void reset();
long callsSinceReset();
// Called by the file layer before each operation; throws when the armed call is reached.
void tick();

}  // namespace pelvanox::faults
