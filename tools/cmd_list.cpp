// txdtool list and trim, and the argument helpers every command shares.
#include "tools/command_table.h"
#include "tools/commands.h"
#include "tools/json_text.h"

#include "editing/desktop.h"
#include "editing/row_texts.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace pelvanox::tool {

namespace {

// ROW text, 1-based, checked against the rows; returns the 0-based index or throws UsageError.
size_t parseRow(const std::string& text, size_t rows, const std::string& usage)
{
    // parseDigits refuses signs, so the value is never negative. Zero must be refused before the
    // subtraction, which would wrap round to a huge index. With no rows at all, every number is
    // refused.
    const auto row = static_cast<size_t>(parseDigits(text, usage));
    if (row < 1 || row > rows) throw UsageError(usage);
    return row - 1;
}

}  // namespace

// Accepts decimal digits only: no sign, no space, no empty text. Nine digits at most keep
// std::stoi from overflowing, as 999999999 is below the 2147483647 that a 32-bit int holds.
// Leading zeros count towards the nine, and "007" gives 7.
int parseDigits(const std::string& text, const std::string& usage)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        throw UsageError(usage);
    return std::stoi(text);
}

// Shared by commands of the form FILE ROW on|off; each passes the Document setter to call, as mips
// does with setMipChain. The third argument is checked before the file is opened.
int onOffCommand(const Args& args, const std::string& usage, void (Document::*set)(size_t, bool))
{
    if (args.size() != 3 || (args[2] != "on" && args[2] != "off")) throw UsageError(usage);
    SelectedRow s = selectRow(args[0], args[1], usage, Document::OpenFor::Change);
    (s.document.*set)(s.row, args[2] == "on");
    return 0;
}

// An error met while reading the file is kept in walkError instead of thrown, so a row that was
// read before it can still be used.
SelectedRow selectRow(const std::string& path, const std::string& rowText, const std::string& usage,
                      Document::OpenFor purpose)
{
    SelectedRow s;
    s.walkError = s.document.open(path, {}, purpose);
    try {
        s.row = parseRow(rowText, s.document.rowCount(), usage);
    } catch (const UsageError&) {
        // The row may be missing only because reading stopped early, so the read error is the more
        // useful one to report. If five rows were read before an error, asking for row 9 throws
        // that error; in a file read to its end it throws UsageError.
        if (s.walkError) std::rethrow_exception(s.walkError);
        throw;
    }
    return s;
}

// Finds only what splitArgs let through, so a flag missing from the list given to splitArgs is
// always reported as absent here.
bool SplitArgs::has(const std::string& flag) const
{
    return std::find(given.begin(), given.end(), flag) != given.end();
}

// Flags may stand anywhere among the plain arguments, and repeating one changes nothing for has.
// Plain arguments keep their order, and after the count check callers can index plain without
// testing its size.
SplitArgs splitArgs(const Args& args, size_t count, const std::vector<std::string>& flags, const std::string& usage)
{
    SplitArgs split;
    for (const std::string& a : args) {
        if (std::find(flags.begin(), flags.end(), a) != flags.end())
            split.given.push_back(a);
        else if (a.rfind("--", 0) == 0)
            throw UsageError(usage);
        else
            split.plain.push_back(a);
    }
    if (split.plain.size() != count) throw UsageError(usage);
    return split;
}

ImportMode importModeOf(const SplitArgs& split, const std::string& usage)
{
    if (split.has("--alpha") && split.has("--with-alpha")) throw UsageError(usage);
    if (split.has("--alpha")) return ImportMode::Alpha;
    if (split.has("--with-alpha")) return ImportMode::ColourAndAlpha;
    return ImportMode::Colour;
}

// Returns an empty Progress when standard error is not a terminal, so that logs and pipes get no
// counter lines; whoever calls the result must allow for an empty one, as interruptible does. The
// callback captures the word by value because it outlives this call, and it returns true so that
// the work goes on.
Progress terminalProgress(const std::string& what)
{
    if (!desktop::errorsGoToTerminal()) return {};
    return [what](size_t done, size_t total) {
        // The carriage return makes each count overwrite the one before it. The line is ended only
        // when done reaches total.
        std::cerr << '\r' << what << ' ' << done << " of " << total << (done == total ? "\n" : "") << std::flush;
        return true;
    };
}

// Makes a name printable as one field of one line: a tab becomes "\x09" and a newline "\x0a", so
// neither can break the columns of a listing. Escaping the backslash as well keeps the result
// unambiguous.
std::string escapeName(const std::string& name)
{
    std::string out;
    // Read as unsigned so that bytes from 0x80 up format as two hex digits; a negative char would
    // be widened to many more. The five bytes of buf hold the backslash, the x, two digits and the
    // closing null.
    for (unsigned char c : name) {
        if (c < 0x20 || c == '\\' || c >= 0x7F) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void tellDamage(const Document& document)
{
    if (!document.damage().empty()) std::cerr << document.damage() << '\n';
    for (const std::string& warning : document.warnings()) std::cerr << warning << '\n';
}

static void printRows(const std::vector<TextureRecord>& rows, bool longForm);
static void printRowsAsJson(const std::vector<TextureRecord>& rows);

int cmdList(const Args& args)
{
    const std::string usage = usageOf("list");
    const SplitArgs split = splitArgs(args, 1, {"--long", "--json"}, usage);
    const bool longForm = split.has("--long");
    Document document;
    // The callback answers whether the unneeded bytes after the end should go. Listing answers no
    // and only reports them, while cmdTrim answers yes.
    const std::exception_ptr walkError = document.open(split.plain[0], [](int64_t) { return false; });
    // The JSON form holds format, levels and platform in any case, so --long makes no difference
    // to it.
    if (split.has("--json"))
        printRowsAsJson(document.rows());
    else
        printRows(document.rows(), longForm);
    std::cout.flush();
    tellDamage(document);
    for (const std::string& line : document.duplicateNames()) std::cerr << line << '\n';
    if (auto bytes = document.trailingBytes())
        std::cerr << "this file contains " << *bytes << " unneeded bytes after end\n";
    // Thrown last, so that the rows read before the error and the notes about them have already
    // been written.
    if (walkError) std::rethrow_exception(walkError);
    return 0;
}

static void printRows(const std::vector<TextureRecord>& rows, bool longForm)
{
    std::cout << "name\talpha name\tbpp\twidth\theight\tstart\tsize\tend" << (longForm ? "\tformat\tlevels\tplatform" : "")
              << '\n';
    for (const TextureRecord& row : rows) {
        const auto texts = rowTexts(row);
        std::cout << escapeName(texts[kNameColumn]) << '\t' << escapeName(texts[kAlphaNameColumn]);
        // The header written above names the columns by hand, so its order and number must match
        // the column constants that this loop runs through.
        for (size_t c = kDepthColumn; c < kRowColumnCount; ++c) std::cout << '\t' << texts[c];
        if (longForm) {
            const RowKind kind = rowKind(row);
            std::cout << '\t' << kind.format << '\t' << kind.levels << '\t' << kind.platform;
        }
        std::cout << '\n';
    }
}

static void printRowsAsJson(const std::vector<TextureRecord>& rows)
{
    // The same data as the text form, typed: what a PS2 struct does not hold is null.
    std::cout << "{\"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const TextureRecord& row = rows[i];
        const TextureHeader& h = row.header;
        const bool ps2 = row.platform() == TexturePlatform::PS2;
        const RowKind kind = rowKind(row);
        // Gives JSON text, not a value: the word null without quotes for a PS2 row, else the
        // number in decimal.
        const auto number = [ps2](auto value) { return ps2 ? std::string("null") : std::to_string(value); };
        // Rows are numbered from 1, as the ROW argument expects. Size and end are null together,
        // since both depend on rasterLength, while start is written for every row.
        std::cout << (i ? ", " : "") << "{\"row\": " << i + 1
                  << ", \"name\": " << (ps2 ? "null" : jsonString(rowText(row, kNameColumn)))
                  << ", \"alpha_name\": " << (ps2 ? "null" : jsonString(rowText(row, kAlphaNameColumn)))
                  << ", \"bpp\": " << number(h.depth) << ", \"width\": " << number(h.width)
                  << ", \"height\": " << number(h.height) << ", \"start\": " << row.rasterOffset
                  << ", \"size\": " << (row.rasterLength ? std::to_string(*row.rasterLength) : "null")
                  << ", \"end\": " << (row.rasterLength ? std::to_string(row.end()) : "null")
                  << ", \"format\": " << jsonString(kind.format) << ", \"levels\": " << number(h.mip_count)
                  << ", \"platform\": " << jsonString(kind.platform) << '}';
    }
    std::cout << "]}\n";
}

int cmdTrim(const Args& args)
{
    const std::string usage = usageOf("trim");
    if (args.size() != 1) throw UsageError(usage);
    Document document;
    const auto yes = [](int64_t) { return true; };
    if (const std::exception_ptr walkError = document.open(args[0], yes, Document::OpenFor::Change))
        std::rethrow_exception(walkError);
    // Damage that list merely prints stops this command with a Refusal. A file with nothing to
    // trim is no failure: it gets a message and exit code 0.
    if (!document.damage().empty()) throw Refusal(document.damage());
    if (!document.trimmed()) std::cerr << "no unneeded bytes\n";
    return 0;
}

}  // namespace pelvanox::tool
