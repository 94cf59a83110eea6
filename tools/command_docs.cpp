// The help texts, the manual page and the bash completion, all made from the command table.
#include "tools/command_table.h"

#include "pelvanox/version.h"

#include <set>

namespace pelvanox::tool {

namespace {

// Builds the program's texts from the command table: general help, help for one command, a manual
// page in roff and a bash completion script. Each builder walks commandTable() and returns one
// string, so a change to an entry reaches all of them together. They share the small helpers for
// the first word of a name and the description, while roff and completionKind translate table text
// for the manual page and the script. Nothing is printed or kept here. The script does its work
// later, in the user's shell, where it runs txdtool again to list rows and entries.
const char* const kExitCodes =
    "0 done; 1 failed, nothing written, the message alone on standard error; 2 usage error, a usage line on "
    "standard error; 3 done in part: a batch wrote what it could and said what it skipped.";

// Gives the command of a two-word name, so "img list" yields "img". Without a space, find returns
// npos and substr keeps the whole name.
std::string_view firstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

// The full stop is added here, so summaries in the table are written without one, while details
// must bring their own punctuation.
std::string description(const CommandEntry& e)
{
    std::string text(e.summary);
    text += '.';
    if (!e.details.empty()) text += ' ' + std::string(e.details);
    return text;
}

// A text as roff reads it: backslashes doubled as \e, minus signs as \-, and a line that would
// start with a control character kept as text.
std::string roff(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // Added after the loop, which would otherwise turn its backslash into "\e". The "\&" prints
    // nothing but keeps the dot or quote from opening a request, so ".txd" becomes "\&.txd". Only
    // the start of the text is guarded, so the text should be a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// The completion's word for an operand: dictionary, row, file, folder, archive, entry, field,
// text, or words:A|B|C.
std::string completionKind(const OperandSpec& o)
{
    switch (o.kind) {
    case Operand::Dictionary: return "dictionary";
    case Operand::Row: return "row";
    case Operand::File: return "file";
    case Operand::Folder: return "folder";
    case Operand::Archive: return "archive";
    case Operand::Entry: return "entry";
    case Operand::Field: return "field";
    case Operand::Text: return "text";
    case Operand::Words: {
        // The kinds of a command are joined with spaces and split on them again by the script, so
        // the choices must not contain any. "on off" becomes "words:on|off", and the script turns
        // each bar back into a space.
        std::string words(o.words);
        for (char& c : words)
            if (c == ' ') c = '|';
        return "words:" + words;
    }
    }
    // Reached only for a value outside the listed ones. The script has no case for "text", so such
    // an operand gets no suggestions.
    return "text";
}

}  // namespace

std::string versionText() { return std::string("txdtool ") + PELVANOX_VERSION + '\n'; }

std::string programHelp()
{
    std::string text =
        "usage: txdtool COMMAND ARGS...\n"
        "       txdtool COMMAND --help\n"
        "       txdtool --version\n\n"
        "Edits RenderWare TXD texture dictionaries (and IMG archives) as the Pelvanox editor does. ROW is a\n"
        "row's 1-based number in the texture list.\n\nCommands:\n";
    for (const CommandEntry& e : commandTable())
        text += "  " + std::string(e.synopsis) + "\n      " + std::string(e.summary) + '\n';
    return text + "\nExit codes: " + kExitCodes + '\n';
}

// With word "img" and sub "list" the result is that one entry; with a sub that names no entry, or
// an empty one, it is every img entry, separated by blank lines. An unknown word gives an empty
// string, which the caller can test for.
std::string commandHelp(std::string_view word, std::string_view sub)
{
    // A subcommand's own entry when it names one, else every entry of the command.
    bool subNamed = false;
    for (const CommandEntry& e : commandTable())
        if (!sub.empty() && e.name == std::string(word) + ' ' + std::string(sub)) subNamed = true;
    std::string text;
    for (const CommandEntry& e : commandTable()) {
        if (firstWord(e.name) != word) continue;
        // Skips the word and the space after it to compare the rest. The name must be longer than
        // the word, or substr throws, so a command with subcommands must not also have an entry
        // under its bare name.
        if (subNamed && e.name.substr(word.size() + 1) != sub) continue;
        if (!text.empty()) text += '\n';
        text += "usage: txdtool " + std::string(e.synopsis) + "\n\n" + description(e) + '\n';
        if (!e.options.empty()) {
            text += "\nOptions:\n";
            for (const Option& o : e.options) text += "  " + std::string(o.flag) + "\n      " + std::string(o.what) + '\n';
        }
    }
    return text;
}

// The fixed text here is already written as roff, with its minus signs escaped by hand; text from
// the table must go through roff() first, and must not go through it twice.
std::string manualPage()
{
    std::string page = ".TH TXDTOOL 1 \"\" \"txdtool " + std::string(PELVANOX_VERSION) + "\" \"User Commands\"\n";
    page += ".SH NAME\ntxdtool \\- edit RenderWare TXD texture dictionaries on the command line\n";
    page += ".SH SYNOPSIS\n.B txdtool\n.I COMMAND\n.RI [ ARGS ...]\n.br\n.B txdtool\n.I COMMAND\n.B \\-\\-help\n"
            ".br\n.B txdtool \\-\\-help\n.br\n.B txdtool \\-\\-version\n";
    page += ".SH DESCRIPTION\ntxdtool runs the commands of the Pelvanox editor on TXD texture dictionaries of "
            "Grand Theft Auto III and its successors, and on IMG archives. Every change is written into the "
            "file at once; a command that fails leaves the file as it was.\n"
            ".I ROW\nis a row's 1-based number in the texture list.\n";
    page += ".SH COMMANDS\n";
    for (const CommandEntry& e : commandTable()) {
        // After .TP the next line is the tag and what follows is its indented text, so the
        // synopsis and the description must each stay on a line of their own.
        page += ".TP\n.B " + roff(e.synopsis) + '\n' + roff(description(e)) + '\n';
        if (e.options.empty()) continue;
        // Shifts the options to the right so that they sit under their command; .RE undoes it.
        // Entries without options skip both, which keeps the pair balanced.
        page += ".RS\n";
        for (const Option& o : e.options) page += ".TP\n.B " + roff(o.flag) + '\n' + roff(o.what) + ".\n";
        page += ".RE\n";
    }
    page += ".SH EXIT STATUS\n" + roff(kExitCodes) + '\n';
    page += ".SH SEE ALSO\n.BR pelvanox (1)\n";
    return page;
}

std::string bashCompletion()
{
    // A set, because every subcommand entry repeats its command's word and the completion should
    // offer that word once. It also puts the words in alphabetical order.
    std::set<std::string, std::less<>> words;
    std::string subs;
    for (const CommandEntry& e : commandTable()) {
        words.emplace(firstWord(e.name));
        // Collects the second words of all two-word names in one list, which the script offers
        // after img alone. A second command with subcommands would need a list of its own and a
        // branch in the script.
        if (e.name.find(' ') != std::string_view::npos) subs += std::string(e.name.substr(e.name.find(' ') + 1)) + ' ';
    }
    std::string wordList;
    for (const std::string& w : words) wordList += w + ' ';
    std::string fields;
    // The "=" is part of the suggestion, and the script turns off the space after it, so that the
    // value can be typed straight on.
    for (const InfoField& f : kInfoFields) fields += std::string(f.key) + "= ";

    // The script is cut where the word lists go in, each inside a double-quoted shell string, so
    // words from the table must not hold quotes, dollar signs, backquotes or backslashes. The
    // lists end in a space, which separates them from the "--help" that follows. In the row and
    // entry helpers, "tail -n +2" drops the header line that both list commands print.
    std::string script = R"sh(# bash completion for txdtool, made from its command table.

# The rows of a dictionary, and the entry names of an archive, as txdtool itself lists them.
_txdtool_rows() {
  local count
  count=$("$1" list "$2" 2>/dev/null | tail -n +2 | wc -l)
  ((count > 0)) && seq 1 "$count"
}
_txdtool_entries() {
  "$1" img list "$2" 2>/dev/null | tail -n +2 | cut -f1
}
_txdtool_path() {
  if [[ $1 == "~/"* ]]; then printf '%s\n' "$HOME/${1#"~/"}"; else printf '%s\n' "$1"; fi
}

_txdtool() {
  local cur=${COMP_WORDS[COMP_CWORD]} tool
  tool=$(_txdtool_path "${COMP_WORDS[0]}")
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W ")sh" + wordList + R"sh(--help --version" -- "$cur")
    return
  fi
  local key=${COMP_WORDS[1]} first=2
  if [[ $key == img ]]; then
    if ((COMP_CWORD == 2)); then
      mapfile -t COMPREPLY < <(compgen -W ")sh" + subs + R"sh(--help" -- "$cur")
      return
    fi
    key="img ${COMP_WORDS[2]}"
    first=3
  fi
  local options="" kinds="" repeats=0
  case $key in
)sh";
    // Writes one branch of the shell's case for each entry, setting the three variables that the
    // rest of the script reads. The name is quoted because it may contain a space, as in "img
    // list".
    for (const CommandEntry& e : commandTable()) {
        std::string options = "--help";
        for (const Option& o : e.options) options += ' ' + std::string(o.flag);
        std::string kinds;
        for (const OperandSpec& o : e.operands) kinds += (kinds.empty() ? "" : " ") + completionKind(o);
        script += "    \"" + std::string(e.name) + "\") options=\"" + options + "\"; kinds=\"" + kinds +
                  "\"; repeats=" + (e.repeats ? "1" : "0") + " ;;\n";
    }
    // Closes the case and picks the kind by counting the operands already typed. Past the last
    // kind there is nothing to offer unless repeats is set, when the last kind is used again: with
    // two kinds and three operands typed, n goes from 3 to 1. Rows and entries are looked up in
    // the first operand, so the table must put the dictionary or archive first.
    script += R"sh(    *) return 0 ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  local operands=() i
  for ((i = first; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == --* ]] || operands+=("${COMP_WORDS[i]}")
  done
  local -a kind_list
  read -ra kind_list <<<"$kinds"
  local n=${#operands[@]}
  if ((n >= ${#kind_list[@]})); then
    ((repeats)) || return 0
    n=$((${#kind_list[@]} - 1))
  fi
  local kind=${kind_list[n]} source
  [[ ${#operands[@]} -gt 0 ]] && source=$(_txdtool_path "${operands[0]}")
  case $kind in
    dictionary) mapfile -t COMPREPLY < <(compgen -f -X '!*.[tT][xX][dD]' -- "$cur"; compgen -d -- "$cur") ;;
    archive) mapfile -t COMPREPLY < <(compgen -f -X '!*.[iIdD][mMiI][gGrR]' -- "$cur"; compgen -d -- "$cur") ;;
    file) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    folder) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    row) mapfile -t COMPREPLY < <(compgen -W "$(_txdtool_rows "$tool" "$source")" -- "$cur") ;;
    entry) mapfile -t COMPREPLY < <(compgen -W "$(_txdtool_entries "$tool" "$source")" -- "$cur") ;;
    field)
      mapfile -t COMPREPLY < <(compgen -W ")sh" + fields + R"sh(" -- "$cur")
      compopt -o nospace 2>/dev/null || true ;;
    words:*)
      local choices=${kind#words:}
      mapfile -t COMPREPLY < <(compgen -W "${choices//|/ }" -- "$cur") ;;
  esac
}
complete -o filenames -F _txdtool txdtool
)sh";
    return script;
}

}  // namespace pelvanox::tool
