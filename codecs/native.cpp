/*
 * Maps a texture's platform to the functions that read it. One lookup in a constant table serves
 * naming, describing and the wording of refusals, so a platform without a row gets an unreadable
 * NativeTexture with a reason, not an exception. The console test compares the enum on its own, so
 * a new console needs both a row and a change there.
 */
#include "codecs/native.h"

#include "codecs/native_d3d.h"
#include "codecs/native_ps2.h"
#include "codecs/native_xbox.h"

#include <array>

namespace pelvanox {

namespace {

// Rows are found by their platform field, so their order carries no meaning.
constexpr std::array<PlatformCodec, 4> kPlatforms{{
    {TexturePlatform::PC, "PC", describeD3d8, readPcPalette, readPcLevel},
    {TexturePlatform::D3D9, "D3D9", describeD3d9, readPcPalette, readPcLevel},
    {TexturePlatform::Xbox, "Xbox", describeXbox, readXboxPalette, readXboxLevel},
    {TexturePlatform::PS2, "PS2", describePs2, readPs2Palette, readPs2Level},
}};

}  // namespace

// The pointer leads into the constant table and stays valid for the whole run; null means no row
// matched.
const PlatformCodec* platformCodec(TexturePlatform platform)
{
    for (const PlatformCodec& codec : kPlatforms)
        if (codec.platform == platform) return &codec;
    return nullptr;
}

std::string platformName(const TextureRecord& row)
{
    if (const PlatformCodec* codec = platformCodec(row.platform())) return std::string(codec->name);
    return "platform " + std::to_string(row.header.platform_id);
}

NativeTexture describeNative(const TextureRecord& row)
{
    if (const PlatformCodec* codec = platformCodec(row.platform())) return codec->describe(row);
    NativeTexture native;
    native.refusal = unknownLayoutRefusal(row.platform());
    return native;
}

bool isConsolePlatform(TexturePlatform platform)
{
    return platform == TexturePlatform::Xbox || platform == TexturePlatform::PS2;
}

std::string unknownLayoutRefusal(TexturePlatform platform)
{
    const PlatformCodec* codec = platformCodec(platform);
    return codec ? std::string(codec->name) + " texture of an unknown layout" : "texture of an unknown platform";
}

}  // namespace pelvanox
