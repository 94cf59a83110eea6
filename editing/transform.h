// A texture's format, size and mip chain changed in place: the refusals, the alpha rules of a
// conversion, and the texture each change makes of a row, level 0 encoded again where it must be
// and the chain made again from it.
#pragma once

#include "codecs/bitmap.h"
#include "codecs/dxt_encode.h"
#include "codecs/picture_error.h"
#include "codecs/raster_format.h"
#include "dictionary/layout.h"
#include "editing/layout_write.h"
#include "platform/dictionary_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace pelvanox {

// The refusals, each given before anything is written.
extern const char* const kTransformUnreadRefusal;      // a texture of no format the editor reads
extern const char* const kConvertFormatRefusal;        // a target that is no PC format
extern const char* const kResizeSideRefusal;           // sides of 1 to 4096 pixels
extern const char* const kPositionalTransformRefusal;  // a dictionary that keeps the positional layout

// The largest side a texture is resized to.
constexpr int kMaxResizeSide = 4096;

// The format of a name as rasterFormatName gives it ("8888" .. "DXT5"); none for another text.
std::optional<RasterFormat> rasterFormatNamed(std::string_view name);

// The format a row's texture decodes as; Refusal(kTransformUnreadRefusal) when it decodes as none.
RasterFormat transformableFormat(const TextureRecord& row);

// Whether the texture uses its alpha: its format holds one (an opaque DXT1 does not) and the
// header says it is used (has_alpha 1) or level 0 has a pixel that is not opaque.
bool usesAlpha(const TextureRecord& row, RasterFormat format, const Bitmap& levelZero);

// What converting the texture to `target` (named `name`) does that the user should know, or empty:
// "the alpha becomes 0 or 255 in DXT1" (1555 and DXT1, an alpha of other values), "the texture's
// alpha is lost in 565" (a format without alpha), "the colours become grey in LUM8" (a level of
// colours).
std::string conversionWarning(const TextureRecord& row, RasterFormat format, const Bitmap& levelZero,
                              RasterFormat target, const std::string& name);

// Whether converting the texture to `target` drops an alpha it uses: 888, 565, 555 and LUM8 drop
// it; 1555 and DXT1 keep one bit of it, so they drop it when level 0 has an alpha other than 0
// and 255; every other format keeps it.
bool conversionDropsAlpha(const TextureRecord& row, RasterFormat format, const Bitmap& levelZero,
                          RasterFormat target);

// The texture converted to `target`: level 0 decoded and encoded again (PAL8 and PAL4 through
// median cut when it has more colours than the palette holds), the chain made again from the
// decoded level 0 by the chain count rule, raster_format's code and palette flag, depth,
// compression and has_alpha following the new format; every other header bit stays.
// `quality` is the DXT encoder's effort.
TextureOut convertedTexture(DictionaryFile& file, const TextureRecord& row, RasterFormat target,
                            DxtQuality quality = DxtQuality::Normal);

// A conversion in two steps, so that the encoding (the slow part, which touches no file) may run
// on another thread: level 0 as it stands, read from the file, then the texture made from it.
struct ConversionSource {
    RasterFormat format = RasterFormat::Unknown;  // the texture's format as it stands
    Bitmap top;                                   // its level 0 decoded
};
ConversionSource conversionSource(DictionaryFile& file, const TextureRecord& row);

// How far level 0 as written, decoded again, lies from level 0 as it stood (made opaque when the
// new texture keeps no alpha).
struct ConversionQuality {
    SquaredErrors errors;
    bool keepsAlpha = false;  // the new texture stores the alpha it uses
};
// "PSNR 36.81 dB, alpha 41.20 dB": the colour's PSNR over red, green and blue, then the alpha's
// when the texture keeps one; "exact" for no error.
std::string qualityText(const ConversionQuality& quality);

struct Conversion {
    TextureOut texture;
    ConversionQuality quality;
};
// `spread` shares out the block rows of its DXT levels, when given.
Conversion convertedFrom(const TextureRecord& row, ConversionSource source, RasterFormat target, DxtQuality quality,
                         const DxtRowSpread& spread = {});

// The texture with a full chain filtered from level 0 (0x8000 set) or level 0 alone (0x8000 and
// 0x1000 cleared); level 0 and the palette stay byte for byte.
TextureOut mipChainTexture(DictionaryFile& file, const TextureRecord& row, bool on);

// The texture scaled to width x height in its own format (PAL8 and PAL4 mapped onto the palette
// they have), the chain made again by the chain count rule.
TextureOut resizedTexture(DictionaryFile& file, const TextureRecord& row, int width, int height);

// Throws Refusal(kPositionalTransformRefusal) when the dictionary keeps the positional layout and
// `texture` is not one level of the raster length its depth models.
void checkPositionalFits(const LayoutSource& source, const TextureOut& texture);

}  // namespace pelvanox
