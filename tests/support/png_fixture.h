// Test fixture: a PNG writer of its own, apart from the library the codec uses, so that the reader
// is tested against files made another way: chunks and CRCs by hand, the pixels through zlib.
#pragma once

#include "tests/support/txd_builder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pelvanox::test {

struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t colorType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    uint8_t depth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples;  // top row first, the channels of each pixel together
    Bytes palette;                  // PLTE: red, green, blue of each entry
    Bytes trns;                     // tRNS as written
    uint8_t filter = 0;             // every row's filter byte; 1 (sub) filters, others are written as they are
    std::vector<std::pair<std::string, Bytes>> chunks;  // more chunks, before IDAT
    int level = 9;                  // zlib's compression level
};

int pngChannels(uint8_t colorType);
void putBe32(Bytes& out, uint32_t v);
void appendPngChunk(Bytes& out, const char* type, const Bytes& data);
Bytes buildPng(const PngSpec& spec);
// A picture of zero samples, its rows deflated as they are made, so that a file of a few kilobytes
// can claim a picture of hundreds of megabytes (a palette picture gets a PLTE of one black entry).
Bytes buildBlankPng(uint32_t width, uint32_t height, uint8_t colorType, uint8_t depth);

}  // namespace pelvanox::test
