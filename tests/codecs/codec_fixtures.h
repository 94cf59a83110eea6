// Small helpers of the codec tests: in-memory files and pictures filled from byte lists.
#pragma once

#include "codecs/bitmap.h"
#include "platform/dictionary_file.h"
#include "tests/support/txd_builder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelvanox::test {

inline DictionaryFile memoryFile(const Bytes& bytes)
{
    return DictionaryFile::openMemory(std::string(bytes.begin(), bytes.end()));
}

// The whole file; the position is left where it was.
inline Bytes contents(DictionaryFile& file)
{
    const int64_t pos = file.position();
    Bytes out(static_cast<size_t>(file.size()));
    file.seek(0);
    if (!out.empty()) file.read(out.data(), out.size());
    file.seek(pos);
    return out;
}

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

// A 32-bit picture of `pixel(x, y)` at every place.
inline Bitmap bgraPicture(int width, int height, const std::function<Pixel(int, int)>& pixel)
{
    Bitmap b(PixelFormat::Bits32, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            std::copy(p.begin(), p.end(), b.scanLine(y) + 4 * x);
        }
    return b;
}

// A picture whose rows hold `pixels` (top row first, width * bytes-per-pixel each).
inline Bitmap pictureOf(PixelFormat format, int width, int height, const Bytes& pixels)
{
    Bitmap b(format, width, height);
    const size_t rowBytes = pixels.size() / static_cast<size_t>(height > 0 ? height : 1);
    for (int y = 0; y < height; ++y)
        std::copy(pixels.begin() + static_cast<long>(rowBytes * y), pixels.begin() + static_cast<long>(rowBytes * (y + 1)),
                  b.scanLine(y));
    return b;
}

// The first `rowBytes` bytes of every row, top row first.
inline Bytes rowBytesOf(const Bitmap& b, size_t rowBytes)
{
    Bytes out;
    for (int y = 0; y < b.height(); ++y) out.insert(out.end(), b.scanLine(y), b.scanLine(y) + rowBytes);
    return out;
}

// The text of the std::runtime_error that `decode` throws for the bytes; "decoded" when it throws none.
template <typename Decode>
std::string errorOf(Decode decode, const Bytes& bytes)
{
    try {
        decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "decoded";
}

}  // namespace pelvanox::test
