// The table of txdtool's commands: what each one runs, its synopsis, what it does and its options.
// The usage lines, --help, the manual page and the shell completion are all made from it.
#pragma once

#include "tools/commands.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelvanox::tool {

struct Option {
    std::string_view flag;  // "--long"
    std::string_view what;  // what it does, one sentence
};

// What an operand holds, for the completion: a dictionary, a row of the dictionary named before it,
// any file, a folder, an IMG archive, an entry of the archive named before it, one of fixed words
// (the text after "word:", separated by spaces), a header field assignment, or anything.
enum class Operand { Dictionary, Row, File, Folder, Archive, Entry, Words, Field, Text };
struct OperandSpec {
    Operand kind;
    std::string_view words;  // for Words
};

struct CommandEntry {
    std::string_view name;     // "list", or "img list" for a subcommand
    Command run;               // runs the arguments after the command's first word
    std::string_view synopsis; // what follows "txdtool " in its usage line
    std::string_view summary;  // one line
    std::string_view details;  // a paragraph, empty when the summary says it all
    std::vector<Option> options;
    std::vector<OperandSpec> operands;  // in order; the last one repeats when `repeats`
    bool repeats = false;
};

// Every command, in the order --help and the manual list them.
const std::vector<CommandEntry>& commandTable();
// The entry named `name` ("list", "img list"); throws std::logic_error when there is none.
const CommandEntry& commandNamed(std::string_view name);
// "usage: txdtool " and the synopsis of the named entry.
std::string usageOf(std::string_view name);
// The usage line of every entry whose first word is `word`, one a line; empty when there is none.
std::string usageOfWord(std::string_view word);

// The texts made from the table.
std::string programHelp();                   // txdtool --help
std::string commandHelp(std::string_view word, std::string_view sub);  // txdtool COMMAND [SUB] --help
std::string versionText();                   // "txdtool X.Y\n"
std::string manualPage();                    // txdtool.1, in man(7) roff
std::string bashCompletion();                // the bash completion script

}  // namespace pelvanox::tool
