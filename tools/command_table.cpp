/*
 * Holds the single list that ties each txdtool command to the function that runs it and to its
 * texts, options and operands, with lookups over that list. The operand and option constants at
 * the top are copied into the rows that share them. The list is built on first use and only read
 * afterwards, so dispatch and usage texts work from the same rows. A name is one word, or two for
 * the img subcommands: commandNamed compares the whole name, while usageOfWord and the dispatch in
 * main compare its first word, which lets several rows answer for one command.
 */
#include "tools/command_table.h"

#include <stdexcept>

namespace pelvanox::tool {

namespace {

using O = Operand;

// Only the Words kind carries a word list, so the others leave it empty. Row and Entry refer to
// the operand before them: in every row of the table kRow comes after kTxd and kEntry after
// kArchive, and a new row has to keep that order.
const OperandSpec kTxd{O::Dictionary, {}};
const OperandSpec kRow{O::Row, {}};
const OperandSpec kFile{O::File, {}};
const OperandSpec kFolder{O::Folder, {}};
const OperandSpec kArchive{O::Archive, {}};
const OperandSpec kEntry{O::Entry, {}};
const OperandSpec kText{O::Text, {}};
// The accepted words sit in one string separated by spaces. alpha-used and mips share this one;
// convert spells out its own list in its row.
const OperandSpec kOnOff{O::Words, "on off"};

// Two constants carry the flag --alpha because it works in opposite directions: this one, for
// export and export-all, takes the alpha out as a picture, while kAlphaIn, for import and
// import-all, puts a picture in as alpha. Sharing one would give half of those commands the wrong
// help text.
const Option kAlpha{"--alpha", "the alpha view: the texture's alpha as a grey picture"};
const Option kAlphaIn{"--alpha", "the picture's grey levels become the texture's alpha; its colour stays"};
const Option kWithAlpha{"--with-alpha", "the picture's colour and its alpha channel both go in"};
const Option kLevel0{"--level0", "a DDS file holds level 0 alone instead of every level"};

}  // namespace

// The static is built once, on the first call, even when threads race for it, and lives until the
// program exits. That is why commandNamed can return a reference into it and entryOf in
// txdtool.cpp a pointer. The views in the rows point at string literals; a row made from a
// temporary std::string would be left dangling.
const std::vector<CommandEntry>& commandTable()
{
    // Rows are filled by position, in the field order of CommandEntry; {} stands for no details or
    // no options. The closing true marks the two commands whose last operand repeats, header and
    // check. Every img row runs cmdImg, which is handed the subcommand as its first argument:
    // "txdtool img delete A B" calls it with delete, A, B. Each synopsis has to start with the
    // row's name, since usageOfWord cuts the first word off by its length.
    static const std::vector<CommandEntry> table = {
        {"list", cmdList, "list [--long] [--json] FILE", "the texture list, one TAB-separated line per row",
         "A heading line, then each row's name, alpha name, bits per pixel, width, height and the start, size and "
         "end of its raster in the file. Name bytes below 0x20, the backslash and bytes from 0x7F are written as "
         "\\xHH. Rows read before a damage are listed, then the damage is the failure.",
         {{"--long", "also each row's format, level count and platform"},
          {"--json", "one JSON document {\"rows\": [...]} with every column, numbers as numbers"}},
         {kTxd}},
        {"trim", cmdTrim, "trim FILE", "cut unneeded bytes after the dictionary", {}, {}, {kTxd}},
        {"export", cmdExport, "export FILE ROW OUT [--alpha] [--level0] [--bmp]",
         "save the picture the window shows for ROW",
         "PNG when OUT ends in .png, TGA for .tga, the texture's stored levels for .dds, else BMP. OUT - writes a "
         "PNG to standard output (refused onto a terminal).",
         {kAlpha, kLevel0, {"--bmp", "with OUT -, a BMP file instead of a PNG"}},
         {kTxd, kRow, kFile}},
        {"export-all", cmdExportAll, "export-all FILE DIR [--alpha] [--png|--tga|--dds] [--level0]",
         "every texture into DIR as NAME.bmp (or .png, .tga, .dds)",
         "DIR is made when it is missing. A row that cannot be exported is one line on standard error; the run "
         "then exits 1.",
         {kAlpha,
          {"--png", "PNG files"},
          {"--tga", "32-bit TGA files"},
          {"--dds", "DDS files of the stored levels"},
          kLevel0},
         {kTxd, kFolder}},
        {"import", cmdImport, "import FILE ROW IN [--alpha|--with-alpha] [--flip]",
         "put a PNG, BMP, TGA or DDS picture into ROW",
         "The picture takes the texture's format, size and mip chain. IN - reads standard input; a pipe or FIFO "
         "is read to its end, 256 MiB at most.",
         {kAlphaIn, kWithAlpha, {"--flip", "the picture upside down"}},
         {kTxd, kRow, kFile}},
        {"import-all", cmdImportAll, "import-all FILE DIR [--alpha|--with-alpha]",
         "every picture of DIR named like a texture, in one write",
         "Each picture matched, failed or skipped is one line on standard error.",
         {kAlphaIn, kWithAlpha},
         {kTxd, kFolder}},
        {"build", cmdBuild, "build OUT DIR", "a new dictionary of every picture in DIR",
         "Prints the path written.", {}, {kFile, kFolder}},
        {"rename", cmdRename, "rename FILE ROW NAME", "set a texture's name", {}, {}, {kTxd, kRow, kText}},
        {"rename-alpha", cmdRenameAlpha, "rename-alpha FILE ROW NAME", "set a texture's alpha name", {}, {},
         {kTxd, kRow, kText}},
        {"alpha-used", cmdAlphaUsed, "alpha-used FILE ROW on|off", "switch the mark that the texture uses its alpha",
         {}, {}, {kTxd, kRow, kOnOff}},
        {"delete", cmdDelete, "delete FILE ROW", "remove a texture (a dictionary keeps at least one)", {}, {},
         {kTxd, kRow}},
        {"duplicate", cmdDuplicate, "duplicate FILE ROW", "append a copy of a texture", {}, {}, {kTxd, kRow}},
        {"new-image", cmdNewImage, "new-image FILE", "append a 64 x 64 placeholder texture", {}, {}, {kTxd}},
        {"new", cmdNew, "new FILE", "a new dictionary with one placeholder texture",
         "The extension becomes .txd; prints the path written.", {}, {kFile}},
        {"header", cmdHeader, "header FILE ROW [--json] [FIELD=TEXT ...] [--force]",
         "show or edit the sixteen raw header fields",
         "Without assignments, each field's label and value, one TAB-separated line each. FIELD is the field's "
         "key (lead_type ... compression); all assignments are checked before one write.",
         {{"--json", "one JSON document {\"fields\": [{\"key\", \"label\", \"value\"}]}"},
          {"--force", "write the edit even when the file would then no longer read as it does"}},
         {kTxd, kRow, {O::Field, {}}},
         true},
        {"convert", cmdConvert,
         "convert FILE ROW|all 8888|888|1555|565|4444|555|LUM8|PAL8|PAL4|DXT1|DXT3|DXT5 [--quality fast|normal|best] "
         "[--jobs N] [--strict]",
         "change a texture's format, or every texture's",
         "On standard error: a warning when a texture's alpha is lost, and the PSNR of each level 0 written. With "
         "all, the rows go in one write; a row that cannot be converted is one line there (exit 3).",
         {{"--quality", "fast, normal (the default) or best, for the DXT formats"},
          {"--jobs", "the number of threads that encode a batch"},
          {"--strict", "write nothing unless every row converts"}},
         {kTxd, kRow, {O::Words, "8888 888 1555 565 4444 555 LUM8 PAL8 PAL4 DXT1 DXT3 DXT5"}}},
        {"mips", cmdMips, "mips FILE ROW on|off", "a full mip chain made from level 0, or level 0 alone", {}, {},
         {kTxd, kRow, kOnOff}},
        {"resize", cmdResize, "resize FILE ROW WIDTH HEIGHT", "scale a texture, 1 to 4096 on each side",
         "The mip chain is made again.", {}, {kTxd, kRow, kText, kText}},
        {"check", cmdCheck, "check [--json] PATH...", "find what makes the game draw a dictionary wrong",
         "One TAB-separated line per finding: path, row (- for the whole dictionary), texture, code, message; "
         "PATHs in argument order, an archive's dictionaries in directory order, then row, then code. PATH is a dictionary, ARCHIVE:NAME or an IMG archive (each of its .txd entries). Exits 1 when "
         "anything is found, 0 when nothing is; a PATH that can't be read is the finding unreadable.",
         {{"--json", "one JSON array of objects {\"path\", \"row\", \"texture\", \"code\", \"message\"}"}},
         {kTxd},
         true},
        {"img list", cmdImg, "img list [--json] ARCHIVE", "the entries of an IMG archive",
         "Name, offset and size of each entry in directory order; what the layout needs follows on standard error.",
         {{"--json", "one JSON document {\"entries\": [{\"name\", \"offset\", \"size\"}], \"hole_bytes\"}"}},
         {kArchive}},
        {"img extract", cmdImg, "img extract ARCHIVE NAME OUT", "save one entry as a file", {}, {},
         {kArchive, kEntry, kFile}},
        {"img extract-all", cmdImg, "img extract-all ARCHIVE DIR", "every entry into DIR", {}, {},
         {kArchive, kFolder}},
        {"img add", cmdImg, "img add ARCHIVE FILE [NAME]", "add a file as an entry, under its own name or NAME",
         {}, {}, {kArchive, kFile, kText}},
        {"img replace", cmdImg, "img replace ARCHIVE NAME FILE", "replace an entry's bytes with a file", {}, {},
         {kArchive, kEntry, kFile}},
        {"img delete", cmdImg, "img delete ARCHIVE NAME", "remove an entry", {}, {}, {kArchive, kEntry}},
        {"img rename", cmdImg, "img rename ARCHIVE NAME NEW", "give an entry a new name", {}, {},
         {kArchive, kEntry, kText}},
        {"img compact", cmdImg, "img compact ARCHIVE", "close the holes between the entries", {}, {}, {kArchive}},
        {"img new", cmdImg, "img new ARCHIVE --version 1|2", "a new empty archive (version 1: a .dir and a .img)",
         {}, {{"--version", "the archive's version, 1 or 2"}}, {kFile}},
    };
    return table;
}

// The match is on the full name, so "img list" is found but "img" alone throws. The name is
// expected to come from the code, not from the user, hence a logic_error; main would report it
// with exit code 1 like any other failure.
const CommandEntry& commandNamed(std::string_view name)
{
    for (const CommandEntry& e : commandTable())
        if (e.name == name) return e;
    throw std::logic_error("no command " + std::string(name));
}

// The text has no newline at its end; main adds one when it prints the text of a UsageError.
std::string usageOf(std::string_view name) { return "usage: txdtool " + std::string(commandNamed(name).synopsis); }

// For "img" the result starts "usage: txdtool img list [--json] ARCHIVE | extract ARCHIVE NAME OUT
// | extract-all ARCHIVE DIR" and goes on through the img rows in table order, all without a line
// break.
std::string usageOfWord(std::string_view word)
{
    // One line: the first synopsis whole, the others after " | " without the command's word.
    std::string line;
    for (const CommandEntry& e : commandTable()) {
        // For a name without a space find gives npos and substr keeps the whole name. Comparing
        // complete first words keeps "rename" from also matching "rename-alpha".
        if (e.name.substr(0, e.name.find(' ')) != word) continue;
        std::string_view synopsis = e.synopsis;
        // An empty line means that no row has matched yet, because the first match puts the
        // "usage: txdtool " prefix in.
        if (line.empty()) {
            line = "usage: txdtool ";
        } else {
            line += " | ";
            // Drops the word and the space after it, 4 characters for "img". The synopsis must be
            // at least that long, as remove_prefix past the end is undefined.
            synopsis.remove_prefix(word.size() + 1);
        }
        line += synopsis;
    }
    return line;
}

}  // namespace pelvanox::tool
