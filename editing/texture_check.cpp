/*
 * Judges the textures of a dictionary from its walk and its stored bytes, and gathers what it
 * finds row by row. checkPath splits an archive into its .txd entries, checkNamed opens a single
 * name, and both lead to checkFile, which indexes the file and hands the walk to a Checker. The
 * Checker looks at a row's name, version stamps and size, and goes on to mip flags, levels and
 * alpha only for readable PC and D3D9 textures. On the way through checkFile, a failed read
 * becomes an `unreadable` finding instead of an exception.
 */
#include "editing/texture_check.h"

#include "archive/archive.h"
#include "codecs/native.h"
#include "codecs/native_d3d.h"
#include "codecs/raster_format.h"
#include "editing/storage_factory.h"
#include "editing/texture_levels.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>

namespace pelvanox {

namespace {

// What the stored alpha of level 0 holds.
struct AlphaSeen {
    bool known = false;        // the format's stored bytes were looked at
    bool belowFull = false;    // some pixel's alpha is below 255
};

// A power of two has a single bit set, which v - 1 clears: 64 & 63 is 0, but 96 & 95 is 64. Zero
// needs its own test, as it would pass the mask.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// D3D9 rows carry the flag as a bit of the compression field; for the others any nonzero has_alpha
// counts.
bool alphaFlagged(const TextureRecord& row)
{
    if (row.platform() == TexturePlatform::D3D9) return (row.header.compression & d3d9flag::HasAlpha) != 0;
    return row.header.has_alpha != 0;
}

// Either field may carry the mark. checkLevels uses this to leave out short-mips, since such a
// texture need not store its whole chain.
bool automaticMips(const TextureRecord& row)
{
    return row.platform() == TexturePlatform::D3D9 &&
           ((row.header.raster_format & kFlagAutoMips) || (row.header.compression & d3d9flag::AutoMips));
}

// Whether a pixel of the 4 x 4 block at (bx, by) lies inside a w x h level.
bool inside(uint32_t bx, uint32_t by, unsigned pixel, uint32_t w, uint32_t h)
{
    // Pixels count 0 to 15 along the block's rows. In a 2 x 2 level pixel 5 is at (1, 1) and
    // inside, while pixel 2 is in column 2 and only padding, whose alpha must not count.
    return bx * 4 + pixel % 4 < w && by * 4 + pixel / 4 < h;
}

// Whether the 3-bit index of a DXT5 alpha block gives an alpha below 255.
bool dxt5BelowFull(uint8_t a0, uint8_t a1, unsigned index)
{
    // Indices 0 and 1 are the two stored alphas. When a0 > a1 the other six are interpolated;
    // otherwise 2 to 5 are, and 6 and 7 are fixed. With a0 = 0 and a1 = 255, index 7 is full and
    // index 6 is not.
    if (index == 0) return a0 != 255;
    if (index == 1) return a1 != 255;
    if (a0 > a1) return !(a0 == 255 && a1 == 255);  // interpolated: 255 only between two 255s
    if (index == 6) return true;                     // the six-value mode's 0
    if (index == 7) return false;                    // and its 255
    return !(a0 == 255 && a1 == 255);
}

// Stops at the first pixel below full. px must hold the whole level, because the loops index it by
// width and height without looking at its length; checkLevels makes sure of that by comparing the
// stored size first.
bool blocksBelowFull(RasterFormat format, const std::string& px, const std::vector<uint8_t>& palette, uint32_t w,
                     uint32_t h)
{
    const auto* p = reinterpret_cast<const uint8_t*>(px.data());
    const uint64_t pixels = static_cast<uint64_t>(w) * h;
    switch (format) {
    case RasterFormat::Rgba8888:
        for (uint64_t i = 0; i < pixels; ++i)
            if (p[i * 4 + 3] != 255) return true;
        return false;
    case RasterFormat::Rgba1555:
        // The alpha bit is the top bit of the pixel's second byte, as pixels are stored low byte
        // first.
        for (uint64_t i = 0; i < pixels; ++i)
            if (!(p[i * 2 + 1] & 0x80)) return true;
        return false;
    case RasterFormat::Rgba4444:
        for (uint64_t i = 0; i < pixels; ++i)
            if ((p[i * 2 + 1] & 0xF0) != 0xF0) return true;
        return false;
    case RasterFormat::Alpha8:
        for (uint64_t i = 0; i < pixels; ++i)
            if (p[i] != 255) return true;
        return false;
    case RasterFormat::LumAlpha8:
        for (uint64_t i = 0; i < pixels; ++i)
            if (p[i * 2 + 1] != 255) return true;
        return false;
    case RasterFormat::Palette8:
    case RasterFormat::Palette4: {
        const size_t entries = palette.size() / 4;
        // Both palette formats are read as one index byte a pixel. Only entries that some pixel
        // uses count, and an index past the palette's end has no alpha to look at, so it is passed
        // over.
        for (uint64_t i = 0; i < pixels; ++i)
            if (static_cast<size_t>(p[i]) < entries && palette[p[i] * 4u + 3] != 255) return true;
        return false;
    }
    default: break;
    }
    // Partial blocks count as whole ones: a 6 x 6 level has 2 x 2 blocks. A format that is none of
    // the three below leaves the loop with nothing found.
    const uint32_t bw = std::max(1u, (w + 3) / 4), bh = std::max(1u, (h + 3) / 4);
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const size_t block = static_cast<size_t>(by) * bw + bx;
            if (format == RasterFormat::Dxt1) {
                const uint8_t* b = p + block * 8;
                if (getU16(b) > getU16(b + 2)) continue;  // four colours, no transparent one
                const uint32_t indices = getU32(b + 4);
                // In this mode index 3 is the transparent colour. Each index takes two bits, so
                // pixel 5 is bits 10 and 11.
                for (unsigned i = 0; i < 16; ++i)
                    if (((indices >> (2 * i)) & 3) == 3 && inside(bx, by, i, w, h)) return true;
            } else if (format == RasterFormat::Dxt3) {
                const uint8_t* b = p + block * 16;
                // Four bits of alpha a pixel, low half of the byte first: pixel 5 is the high half
                // of byte 2.
                for (unsigned i = 0; i < 16; ++i)
                    if (((b[i / 2] >> (4 * (i % 2))) & 0xF) != 0xF && inside(bx, by, i, w, h)) return true;
            } else if (format == RasterFormat::Dxt5) {
                const uint8_t* b = p + block * 16;
                uint64_t bits = 0;
                // Bytes 2 to 7 are joined into one 48-bit number because the 3-bit indices cross
                // byte borders: pixel 5 is bits 15 to 17.
                for (unsigned k = 0; k < 6; ++k) bits |= static_cast<uint64_t>(b[2 + k]) << (8 * k);
                for (unsigned i = 0; i < 16; ++i)
                    if (dxt5BelowFull(b[0], b[1], static_cast<unsigned>((bits >> (3 * i)) & 7)) &&
                        inside(bx, by, i, w, h))
                        return true;
            }
        }
    }
    return false;
}

// Keeps references to the file and the walk, so both must outlive it. run() moves the findings
// out, so a Checker serves for one run.
class Checker {
public:
    Checker(DictionaryFile& file, const OpenResult& walk) : file_(file), walk_(walk) {}

    std::vector<Finding> run()
    {
        if (walk_.damage) whole("damaged", *walk_.damage + ": the game stops reading it there");
        if (walk_.error) {
            // The error is held as an exception pointer, so rethrowing it is the way to its text.
            // It is not reported on top of damage, which already tells that the walk stopped.
            try {
                std::rethrow_exception(walk_.error);
            } catch (const std::exception& e) {
                if (!walk_.damage) whole("damaged", std::string(e.what()) + ": the game can't read it whole");
            }
        }
        std::set<TexturePlatform> platforms;
        std::map<std::string, size_t> firstOfName;
        // Rows must be taken in ascending order: duplicate-name points back to the first holder of
        // a name, and at() expects a row's findings to sit together at the end.
        for (size_t i = 0; i < walk_.rows.size(); ++i) {
            const TextureRecord& row = walk_.rows[i];
            platforms.insert(row.platform());
            checkName(i, firstOfName);
            checkStamps(i);
            checkTexture(i);
        }
        if (platforms.size() > 1)
            whole("mixed-platforms", "textures of more than one platform: the game reads its own platform's alone");
        std::stable_sort(found_.begin(), found_.end(), [](const Finding& a, const Finding& b) {
            // A whole-dictionary finding ranks 0 and row 0 ranks 1, so the former sort ahead of
            // every row.
            const size_t ra = a.row ? *a.row + 1 : 0, rb = b.row ? *b.row + 1 : 0;
            return ra != rb ? ra < rb : a.code < b.code;
        });
        return std::move(found_);
    }

private:
    void whole(const std::string& code, const std::string& message) { found_.push_back({{}, {}, code, message}); }

    // One finding of a code for a texture, however many ways it shows.
    void at(size_t i, const std::string& code, const std::string& message)
    {
        // Looks back over this row's findings alone. The first message of a code stays, so a
        // mip-flags finding from checkFlags wins over a later one from checkLevels.
        for (auto f = found_.rbegin(); f != found_.rend() && f->row == i; ++f)
            if (f->code == code) return;
        found_.push_back({i, nameOf(walk_.rows[i]), code, message});
    }

    static std::string nameOf(const TextureRecord& row)
    {
        if (row.platform() == TexturePlatform::PS2) return row.ps2 ? nameText(row.ps2->name) : std::string();
        return nameText(row.header.texture_name);
    }

    void checkName(size_t i, std::map<std::string, size_t>& firstOfName)
    {
        const TextureRecord& row = walk_.rows[i];
        // Without its PS2 data the row has no name to judge, which is not the same as an empty
        // one.
        if (row.platform() == TexturePlatform::PS2 && !row.ps2) return;
        const std::string name = nameOf(row);
        if (name.empty()) {
            at(i, "empty-name", "the texture has no name: no model can find it");
            return;
        }
        // The games look textures up by name without regard to case.
        std::string key = name;
        // The cast matters for name bytes from 0x80 up: as a signed char they would be negative,
        // which tolower does not accept.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // emplace leaves the earliest row in place. With "Wall" in row 0 and "WALL" in rows 2 and
        // 5, both later ones are told of "row 1", counted from 1.
        const auto [first, added] = firstOfName.emplace(key, i);
        if (!added)
            at(i, "duplicate-name",
               "row " + std::to_string(first->second + 1) + " has the same name: the game takes that one and never this");
    }

    void checkStamps(size_t i)
    {
        const TextureRecord& row = walk_.rows[i];
        if (!row.chunks) return;
        const uint32_t own = rwVersionOf(walk_.header.dict_version);
        std::vector<uint32_t> stamps{row.header.native_version, row.header.struct_version};
        // A chunk header is 12 bytes with its version at offset 8. One that would run past the
        // file's end is left out rather than read.
        if (row.chunks->extension + 12 <= file_.size()) {
            const std::string ext = readFileBytes(file_, row.chunks->extension, 12);
            stamps.push_back(getU32(reinterpret_cast<const uint8_t*>(ext.data()) + 8));
        }
        // One differing stamp is enough, so the loop ends at the first.
        for (uint32_t stamp : stamps) {
            if (rwVersionOf(stamp) == own) continue;
            at(i, "stamp-mismatch",
               "its chunks name another RenderWare version than the dictionary's: copied in from another game's "
               "file, which this game may draw wrong or refuse");
            return;
        }
    }

    void checkTexture(size_t i)
    {
        const TextureRecord& row = walk_.rows[i];
        const TexturePlatform platform = row.platform();
        const NativeTexture native = describeNative(row);
        const bool pcFamily = platform == TexturePlatform::PC || platform == TexturePlatform::D3D9;
        if (row.chunks && !native.readable()) at(i, "damaged", native.refusal + ": the texture can't be decoded");
        // An unreadable PC or D3D9 texture still has its header's dimensions to judge; an
        // unreadable one of another platform is not judged by size.
        const bool sized = native.readable() || pcFamily;
        const uint32_t w = native.readable() ? native.width : row.header.width;
        const uint32_t h = native.readable() ? native.height : row.header.height;
        if (sized && w && h && (!isPowerOfTwo(w) || !isPowerOfTwo(h)))
            at(i, "not-power-of-two", std::to_string(w) + " x " + std::to_string(h) +
                                          " is not a power of two on each side: the game's cards may stretch or refuse it");
        if (native.readable() && isDxtFormat(native.format) && !dxtSizeFits(static_cast<int>(w), static_cast<int>(h)))
            at(i, "dxt-size", std::to_string(w) + " x " + std::to_string(h) +
                                  " is not whole 4 x 4 blocks: the game's cards draw it garbled or not at all");
        if (!pcFamily || !row.chunks || !native.readable()) return;
        checkFlags(i);
        checkLevels(i, native);
    }

    void checkFlags(size_t i)
    {
        const TextureHeader& h = walk_.rows[i].header;
        const bool flag = (h.raster_format & kFlagMipChain) != 0;
        if (flag != (h.mip_count > 1))
            at(i, "mip-flags",
               std::string(flag ? "the mip flag is set on a single level" : "levels without the mip flag") +
                   ": the game samples the chain as the flag says, not as it is stored");
    }

    // Walks the raster as the palette, then for each level a 4-byte size and that many bytes. Each
    // length is compared with the raster's end before it is read, and a level that does not fit
    // ends the walk.
    void checkLevels(size_t i, const NativeTexture& native)
    {
        const TextureRecord& row = walk_.rows[i];
        const unsigned count = row.header.mip_count;
        const int64_t end = row.end();
        int64_t position = row.rasterOffset;
        std::vector<uint8_t> palette;
        const uint32_t paletteSize = paletteBytes(native.format);
        // Clamped at 0, because a negative remainder cast to unsigned would look like plenty of
        // room.
        if (paletteSize > static_cast<uint64_t>(std::max<int64_t>(0, end - position))) {
            at(i, "damaged", "its palette runs past its raster: the texture can't be decoded");
            return;
        }
        if (paletteSize) {
            const std::string bytes = readFileBytes(file_, position, paletteSize);
            palette.assign(bytes.begin(), bytes.end());
        }
        position += paletteSize;
        // A 64 x 64 texture has 7 levels down to 1 x 1, so a count of 3 is short; a count of 1 is
        // no chain and is not called short.
        bool shortChain = count > 1 && count < fullMipCount(native.width, native.height);
        // A count of 0 is still walked as one level.
        const unsigned levels = std::max(1u, count);
        for (unsigned n = 0; n < levels; ++n) {
            const LevelSize size = levelSize(native.width, native.height, n);
            const uint64_t expected = levelBytes(native.format, size.width, size.height);
            if (position + 4 > end) {
                if (n == 0)
                    at(i, "damaged", "level 0 runs past its raster: the texture can't be decoded");
                else
                    at(i, "mip-flags", "the level count names more levels than the raster holds: the game reads "
                                       "past the texture");
                break;
            }
            const std::string sizeField = readFileBytes(file_, position, 4);
            const uint32_t stored = getU32(reinterpret_cast<const uint8_t*>(sizeField.data()));
            position += 4;
            // The remainder can't be negative here, since the size field itself was found to fit.
            if (stored > static_cast<uint64_t>(end - position)) {
                at(i, n == 0 ? "damaged" : "mip-flags",
                   n == 0 ? "level 0 runs past its raster: the texture can't be decoded"
                          : "the level count names more levels than the raster holds: the game reads past the texture");
                break;
            }
            if (n == 0) {
                // An exact match is needed: the alpha check reads as many bytes as the format and
                // dimensions make.
                if (stored != expected) {
                    at(i, "damaged", "level 0 is not the size its format and dimensions make: the texture can't be decoded");
                    break;
                }
                checkAlpha(i, native, readFileBytes(file_, position, stored), palette);
            } else if (stored != expected || stored == 0) {
                // A wrong size further down spoils the chain but not the walk, which goes on by
                // the stored size.
                shortChain = true;
            }
            position += stored;
        }
        if (count > fullMipCount(native.width, native.height))
            at(i, "mip-flags", "more levels than a chain down to 1 x 1: the game reads levels that aren't there");
        // Left until after the loop, since a level of the wrong size counts as short even when the
        // level count is full.
        if (shortChain && !automaticMips(row))
            at(i, "short-mips", "the mip chain stops before 1 x 1 or holds a level of the wrong size: the game draws "
                                "it black or seamed from afar");
    }

    void checkAlpha(size_t i, const NativeTexture& native, const std::string& level0, const std::vector<uint8_t>& palette)
    {
        const TextureRecord& row = walk_.rows[i];
        // The format is asked first, so the pixels of one without alpha are not scanned.
        const bool belowFull = formatHasAlpha(native.format) &&
                               blocksBelowFull(native.format, level0, palette, native.width, native.height);
        const bool flagged = alphaFlagged(row);
        if (flagged && !belowFull)
            at(i, "alpha-unused", "flagged as having alpha but every alpha is 255: the game blends it for nothing, "
                                  "a format without alpha would do");
        else if (!flagged && belowFull)
            at(i, "alpha-unflagged", "alpha below 255 in a texture that says it has none: the game draws it opaque "
                                     "and its cut-outs show");
    }

    DictionaryFile& file_;
    const OpenResult& walk_;
    std::vector<Finding> found_;
};

}  // namespace

std::vector<Finding> checkDictionary(DictionaryFile& file, const OpenResult& walk)
{
    return Checker(file, walk).run();
}

namespace {

Finding unreadable(const std::exception& e, const char* what)
{
    return Finding{{}, {}, "unreadable", std::string(e.what()) + what};
}

std::vector<Finding> checkFile(DictionaryFile& file)
{
    OpenResult walk;
    try {
        // If either call throws, the findings gathered so far are dropped and the single
        // `unreadable` one stands for the file.
        walk = indexDictionary(file, IndexOptions{});
        return checkDictionary(file, walk);
    } catch (const std::exception& e) {
        return {unreadable(e, ": the game can't read it whole")};
    }
}

bool namesDictionary(const std::string& entry)
{
    // Keeps the subtraction below from wrapping on names shorter than the extension.
    if (entry.size() < 4) return false;
    std::string extension = entry.substr(entry.size() - 4);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".txd";
}

}  // namespace

std::vector<NamedFindings> checkPath(const std::string& path)
{
    if (!img::isArchive(path)) return {{path, checkNamed(path)}};
    std::vector<NamedFindings> out;
    try {
        img::Archive archive = img::Archive::open(path);
        // Directory problems come out under the archive's own path, ahead of its entries.
        for (const std::string& problem : archive.directory().problems)
            out.push_back({path, {Finding{{}, {}, "damaged", problem + ": the game passes over that entry"}}});
        for (const img::Entry& entry : archive.directory().entries) {
            if (!namesDictionary(entry.name)) continue;
            NamedFindings named{path + ":" + entry.name, {}};
            // Each entry has its own try, so one that can't be read is reported and the rest are
            // still checked.
            try {
                DictionaryFile file =
                    DictionaryFile::range(archive.data(), entry.offsetBytes(), archive.contentLength(entry));
                named.findings = checkFile(file);
            } catch (const std::exception& e) {
                named.findings = {unreadable(e, ": the game can't read it")};
            }
            out.push_back(std::move(named));
        }
    } catch (const std::exception& e) {
        out.push_back({path, {unreadable(e, ": the game can't read it")}});
    }
    return out;
}

std::vector<Finding> checkNamed(const std::string& name)
{
    DictionaryFile file;
    try {
        file = storageFor(name)->openForReading();
    } catch (const std::exception& e) {
        return {unreadable(e, ": the game can't read it")};
    }
    return checkFile(file);
}

}  // namespace pelvanox
