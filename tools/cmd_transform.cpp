// txdtool commands that change a texture's format, size and mip chain.
#include "tools/command_table.h"
#include "tools/commands.h"

#include "editing/transform.h"

#include <algorithm>
#include <csignal>
#include <iostream>

namespace pelvanox::tool {

namespace {

// "--quality Q" and "--jobs N" taken out of the arguments; the rest are left in `rest`.
struct ConvertFlags {
    DxtQuality quality = DxtQuality::Normal;
    unsigned jobs = 0;
    Args rest;
};

ConvertFlags convertFlags(const Args& args, const std::string& usage)
{
    ConvertFlags flags;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--quality" && args[i] != "--jobs") {
            flags.rest.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) throw UsageError(usage);
        const std::string& value = args[++i];
        if (args[i - 1] == "--quality") {
            const std::optional<DxtQuality> quality = dxtQualityFromName(value);
            if (!quality) throw UsageError(usage);
            flags.quality = *quality;
        } else {
            const int jobs = parseDigits(value, usage);
            if (jobs < 1) throw UsageError(usage);
            flags.jobs = static_cast<unsigned>(jobs);
        }
    }
    return flags;
}

volatile std::sig_atomic_t interruptSeen = 0;

extern "C" void noteInterrupt(int) { interruptSeen = 1; }

std::string rowLabel(const Document& document, size_t row)
{
    return "row " + std::to_string(row + 1) + " (" + escapeName(document.exportName(row, "texture")) + ")";
}

}  // namespace

Progress interruptible(Progress progress)
{
    interruptSeen = 0;
    std::signal(SIGINT, noteInterrupt);
    return [progress = std::move(progress)](size_t done, size_t total) {
        if (interruptSeen) return false;
        return !progress || progress(done, total);
    };
}

int cmdConvert(const Args& args)
{
    const std::string usage = usageOf("convert");
    const ConvertFlags flags = convertFlags(args, usage);
    const SplitArgs split = splitArgs(flags.rest, 3, {"--strict"}, usage);
    const std::optional<RasterFormat> format = rasterFormatNamed(split.plain[2]);
    if (!format) throw UsageError(usage);
    if (split.plain[1] != "all") {
        if (split.has("--strict")) throw UsageError(usage);
        SelectedRow s = selectRow(split.plain[0], split.plain[1], usage, Document::OpenFor::Change);
        if (const std::string warning = s.document.conversionWarning(s.row, *format, split.plain[2]); !warning.empty())
            std::cerr << "warning: " << warning << '\n';
        if (const auto quality = s.document.convertTexture(s.row, *format, flags.quality))
            std::cerr << rowLabel(s.document, s.row) << ": " << qualityText(*quality) << '\n';
        return 0;
    }
    Document document;
    if (const std::exception_ptr walkError = document.open(split.plain[0], {}, Document::OpenFor::Change))
        std::rethrow_exception(walkError);
    std::vector<size_t> rows(document.rowCount());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    // The alpha each texture loses is known only before the rows are converted.
    std::vector<std::string> warnings(rows.size());
    for (const size_t row : rows) {
        try {
            warnings[row] = document.conversionWarning(row, *format, split.plain[2]);
        } catch (const std::exception&) {
            // A texture that can't be read is skipped by the conversion, which says why.
        }
    }
    // Ctrl+C stops the batch after the textures being encoded, or the write of the file, and
    // nothing is written.
    document.setProgress(interruptible({}));
    const ConvertReport report = document.convertRows(
        rows, *format, {.quality = flags.quality, .jobs = flags.jobs, .strict = split.has("--strict")},
        interruptible(terminalProgress("converted")));
    // One line a row in row order: why it was skipped, or its warning and how far it came out.
    std::vector<std::pair<size_t, std::string>> lines;
    for (const auto& item : report.skipped) lines.emplace_back(item.row, item.text);
    if (report.written)
        for (const auto& item : report.converted) {
            if (!warnings[item.row].empty()) lines.emplace_back(item.row, "warning: " + warnings[item.row]);
            lines.emplace_back(item.row, item.text);
        }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [row, text] : lines) std::cerr << rowLabel(document, row) << ": " << text << '\n';
    if (report.cancelled) {
        std::cerr << "cancelled: nothing was converted\n";
        return 1;
    }
    if (!report.written) {
        std::cerr << (report.skipped.empty() ? "nothing was converted: every texture is already " + split.plain[2]
                                             : std::string("nothing was converted"))
                  << '\n';
        return report.skipped.empty() ? 0 : 1;
    }
    return report.skipped.empty() ? 0 : 3;
}

int cmdMips(const Args& args)
{
    return onOffCommand(args, usageOf("mips"), &Document::setMipChain);
}

int cmdResize(const Args& args)
{
    const std::string usage = usageOf("resize");
    if (args.size() != 4) throw UsageError(usage);
    // The document refuses the sides that lie outside its range.
    const int width = parseDigits(args[2], usage), height = parseDigits(args[3], usage);
    SelectedRow s = selectRow(args[0], args[1], usage, Document::OpenFor::Change);
    s.document.resizeTexture(s.row, width, height);
    return 0;
}

}  // namespace pelvanox::tool
