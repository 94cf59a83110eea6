// Batch work of the document: a folder of pictures imported into the textures they match, and a
// new dictionary built from a folder of pictures.
#include "editing/document.h"

#include "codecs/picture_file.h"
#include "editing/export.h"
#include "editing/import.h"
#include "editing/import_dds.h"
#include "editing/new_texture.h"
#include "editing/texture_levels.h"
#include "platform/dictionary_file.h"
#include "platform/paths.h"
#include "platform/staged_file.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace pelvanox {

namespace {

// The PNG, BMP, DDS and TGA files among `paths`, in the order given, and the other files. Each is
// named `name(path)` in the report.
template <class Name>
std::vector<BatchPicture> picturesAmong(const std::vector<std::string>& paths, const Name& name,
                                        std::vector<BatchImportReport::Item>* others)
{
    // A file that isn't a picture goes to `others`, or is dropped when that is null; the pictures
    // keep the order of `paths`, which later decides which of two files for one texture wins.
    std::vector<BatchPicture> pictures;
    for (const std::string& path : paths) {
        const std::string file = std::filesystem::path(path).filename().string();
        const size_t dot = file.rfind('.');
        // Cutting at the last dot keeps earlier dots in the stem: "wall.old.PNG" gives the
        // extension ".png" and the stem "wall.old". Only the extension is lowered, so the stem
        // keeps its case for the match with a texture.
        std::string extension = dot == std::string::npos ? "" : file.substr(dot);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A dot at position 0 means the file has no stem, so a file called just ".png" is refused
        // although its extension fits.
        if (dot == 0 || (extension != ".png" && extension != ".bmp" && extension != ".dds" && extension != ".tga")) {
            // The 0 only fills the row's place here, since no row has been looked for yet.
            if (others) others->push_back({name(path), 0, "not a PNG, BMP, DDS or TGA picture"});
            continue;
        }
        pictures.push_back({name(path), file.substr(0, dot), path});
    }
    return pictures;
}

// The picture files of a folder in the byte order of their names, and the other entries.
std::vector<BatchPicture> picturesIn(const std::string& folder, std::vector<BatchImportReport::Item>* others)
{
    std::vector<std::string> names;
    // The iterator doesn't go down into subfolders, and a subfolder itself is left out without a
    // line in the report.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the sort is what makes two runs over the same
    // folder agree. Bytes are compared, so "Zeta.png" comes before "alpha.png".
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back((std::filesystem::path(folder) / name).string());
    return picturesAmong(
        paths, [](const std::string& path) { return std::filesystem::path(path).filename().string(); }, others);
}

ImportSettings settingsOf(const ImportOptions& options)
{
    return {.alpha = options.mode == ImportMode::Alpha,
            .colourAndAlpha = options.mode == ImportMode::ColourAndAlpha,
            .flip = options.flip};
}

// A new texture of a built dictionary named `name`, the rest of its header as the placeholder's.
TextureOut namedTexture(const std::string& name)
{
    TextureOut out = placeholderTexture(std::nullopt);
    out.header.texture_name = nameField(name);
    out.header.alpha_name = nameField("");
    return out;
}

// A new texture of a built dictionary: a palette picture as PAL8, any other as 8888, both with the
// picture's alpha.
TextureOut builtTexture(const Bitmap& picture, const std::string& name)
{
    TextureOut out = namedTexture(name);
    TextureHeader& h = out.header;
    h.width = static_cast<uint16_t>(picture.width());
    h.height = static_cast<uint16_t>(picture.height());
    h.mip_count = 1;
    bool alpha = false;
    std::string raster;
    // The shifts put the lowest byte first on any machine: 2048, which is 0x0800, is written as 00
    // 08 00 00.
    const auto appendU32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) raster.push_back(static_cast<char>(v >> (8 * i)));
    };
    const size_t pixels = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height());
    // The raster holds the palette as red, green, blue and alpha, then the byte count of the
    // level, then one index for each pixel. The count's offset is four times the number of palette
    // entries.
    if (picture.pixelFormat() == PixelFormat::Bits8) {
        for (const PaletteEntry& e : picture.palette()) {
            const uint8_t a = picture.hasAlpha() ? e.flags : 255;
            // One entry below 255 is enough to make the whole texture one with alpha, even if no
            // pixel uses that entry.
            alpha = alpha || a != 255;
            raster.append({static_cast<char>(e.red), static_cast<char>(e.green), static_cast<char>(e.blue),
                           static_cast<char>(a)});
        }
        appendU32(static_cast<uint32_t>(pixels));
        // Lines are copied one at a time and only `width` bytes of each, so padding at the end of
        // a scan line never gets into the raster.
        for (int y = 0; y < picture.height(); ++y)
            raster.append(reinterpret_cast<const char*>(picture.scanLine(y)), static_cast<size_t>(picture.width()));
        h.depth = 8;
        h.raster_format = alpha ? 0x2500 : 0x2600;
    } else {
        // The count is in bytes, not pixels: a 64 x 32 picture writes 8192 here, where the palette
        // branch writes 2048.
        appendU32(static_cast<uint32_t>(4 * pixels));
        // Only a 32-bit scan line has a fourth byte at 4 * x + 3; for the other formats that
        // offset would belong to another pixel, so they get 255.
        const bool carried = picture.pixelFormat() == PixelFormat::Bits32;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const Rgb c = picture.colorAt(x, y);
                const uint8_t a = carried ? picture.scanLine(y)[4 * x + 3] : 255;
                alpha = alpha || a != 255;
                // Blue comes first here, while the palette entries above start with red.
                raster.append({static_cast<char>(c.blue), static_cast<char>(c.green), static_cast<char>(c.red),
                               static_cast<char>(a)});
            }
        }
        h.depth = 32;
        h.raster_format = alpha ? 0x0500 : 0x0600;
    }
    // The flag comes from the same `alpha` that chose the raster format, so the two header fields
    // can't disagree.
    h.has_alpha = alpha ? 1 : 0;
    out.raster = std::move(raster);
    return out;
}

}  // namespace

BatchImportReport Document::importFolder(const std::string& folder, const ImportOptions& options,
                                         const Progress& progress)
{
    checkWritable();
    BatchImportReport report;
    const std::vector<BatchPicture> files = picturesIn(folder, &report.skipped);
    importPictureFiles(files, options, progress, report, "import folder");
    return report;
}

BatchImportReport Document::importPictures(const std::vector<std::string>& paths, const ImportOptions& options,
                                           const Progress& progress)
{
    checkWritable();
    BatchImportReport report;
    const std::vector<BatchPicture> files =
        picturesAmong(paths, [](const std::string& path) { return path; }, &report.skipped);
    importPictureFiles(files, options, progress, report, "import pictures");
    return report;
}

void Document::importPictureFiles(const std::vector<BatchPicture>& files, const ImportOptions& options,
                                  const Progress& progress, BatchImportReport& report, const char* step)
{
    // Matching uses the stems that an export would give the rows, so files exported from this
    // dictionary find their way back to their rows. Should a stem occur twice, emplace keeps the
    // first row.
    std::map<std::string, size_t> rowOfStem;
    const std::vector<std::optional<std::string>> stems = exportStems();
    for (size_t i = 0; i < stems.size(); ++i)
        if (stems[i]) rowOfStem.emplace(*stems[i], i);

    const ImportSettings settings = settingsOf(options);
    std::map<size_t, ImportSource> pictures;
    for (size_t n = 0; n < files.size(); ++n) {
        // Nothing has been written during this loop, so a cancel here leaves the dictionary as it
        // was.
        if (progress && !progress(n, files.size())) {
            report.cancelled = true;
            return;
        }
        const BatchPicture& f = files[n];
        const auto match = rowOfStem.find(f.stem);
        if (match == rowOfStem.end()) {
            report.skipped.push_back({f.name, 0, "no texture of that name"});
            continue;
        }
        const size_t row = match->second;
        // Of "wall.bmp" and "wall.png" the first in the list wins. Only pictures that loaded are
        // in the map, so if the first one failed the second still gets its turn.
        if (pictures.count(row) != 0) {
            report.skipped.push_back({f.name, row, "another picture goes into the same texture"});
            continue;
        }
        try {
            checkEditable(rows_[row]);
            // The picture is loaded before the map or `matched` gets an entry, so a file that
            // throws ends up in `failed` alone.
            pictures.emplace(row, loadImportSource(rows_[row], f.path, settings));
            report.matched.push_back({f.name, row, {}});
        } catch (const std::exception& e) {
            report.failed.push_back({f.name, row, e.what()});
        }
    }
    if (!report.written()) return;
    try {
        // All matched pictures go into one rewrite: it starts from the unchanged rows and replaces
        // the matched ones by index, so row numbers stay valid throughout.
        rewrite([&](DictionaryFile& dictionary) {
            std::vector<TextureOut> textures = unchangedRows();
            size_t done = 0;
            for (const auto& [row, picture] : pictures) {
                // Progress starts again with a new total: with 10 files and 3 matches the caller
                // sees 0 to 9 of 10, then 0 to 2 of 3, and at the end 10 of 10. The exception is
                // the way out of the callback, which otherwise has to return textures.
                if (progress && !progress(done++, pictures.size())) throw Cancelled();
                textures[row] = importedTexture(dictionary, rows_[row], picture, settings);
            }
            return textures;
        }, step);
    } catch (const Cancelled&) {
        report.cancelled = true;
        return;
    }
    if (progress) progress(files.size(), files.size());
}

BuildReport Document::buildDictionary(const std::string& chosenPath, const std::string& folder,
                                      const Progress& progress)
{
    BuildReport report;
    const std::vector<BatchPicture> files = picturesIn(folder, nullptr);
    std::vector<TextureOut> textures;
    for (size_t n = 0; n < files.size(); ++n) {
        // A cancel leaves by exception here, not through the report as in an import; the new
        // dictionary is written only after the loop.
        if (progress && !progress(n, files.size())) throw Cancelled();
        const std::string bytes = readPictureFile(files[n].path);
        const std::string name = textureNameOfFile(files[n].stem);
        // A name that is too long is refused rather than cut, and the limit counts bytes.
        if (name.size() > kMaxNameBytes) {
            report.skipped.push_back(files[n].name + ": " + kNameTooLongRefusal);
            continue;
        }
        // A DDS keeps its format and levels where a PC raster format stores them as they are.
        if (looksLikeDds(bytes)) {
            const PictureHeader header = readBuildHeader(bytes);
            const DdsTexture dds = decodeDds(bytes);
            // A DDS that fails this test isn't refused: it falls through to builtTexture and is
            // stored as plain pixels. That happens to a format without a raster format of its own
            // and to a DXT picture whose size doesn't fit.
            if (storedRasterFormat(dds.format) && (!isDxt(dds.format) || dxtSizeFits(header.width, header.height))) {
                textures.push_back(builtDdsTexture(dds, namedTexture(name)));
                continue;
            }
        }
        textures.push_back(builtTexture(buildPictureOf(bytes), name));
    }
    // This comes before the write, so no dictionary without textures is ever made.
    if (textures.empty()) throw Refusal("there is no PNG, BMP, DDS or TGA picture in the folder");
    report.path = writeNewDictionary(chosenPath, textures);
    report.textures = textures.size();
    return report;
}

}  // namespace pelvanox
