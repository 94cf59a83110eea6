// Small archives on disk for the archive tests, and what an archive holds as the independent
// reader sees it.
#pragma once

#include "platform/dictionary_file.h"
#include "tests/support/img_reader.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pelvanox::test {

// Writes an archive of `files` as `name` in `dir` (version 1: its .dir beside it) and returns the
// .img's path.
inline std::string writeArchive(const TempDir& dir, int version, const std::vector<ImgFile>& files,
                                const std::string& name = "a.img")
{
    const std::string img = dir.file(name);
    if (version == 2) {
        writeFile(img, buildImgVersion2(files));
    } else {
        const ImgVersion1 v1 = buildImgVersion1(files);
        writeFile(img, v1.img);
        writeFile(img.substr(0, img.size() - 4) + ".dir", v1.dir);
    }
    return img;
}

// The records of the archive by the independent reader (which throws on anything it refuses).
inline std::vector<ImgRecord> recordsOf(const std::string& img, int version)
{
    if (version == 2) return readImgVersion2(readFile(img));
    return readImgVersion1(readFile(img.substr(0, img.size() - 4) + ".dir"), readFile(img));
}

// Each name's sectors, the first entry of a name taken.
inline std::map<std::string, Bytes> contentsOf(const std::string& img, const std::vector<ImgRecord>& records)
{
    const Bytes data = readFile(img);
    std::map<std::string, Bytes> contents;
    for (const ImgRecord& r : records) contents.emplace(r.name, imgSectors(data, r));
    return contents;
}

inline std::map<std::string, Bytes> contentsOf(const std::string& img, int version)
{
    return contentsOf(img, recordsOf(img, version));
}

// `bytes` padded with zeros to whole sectors, as the archive holds them.
inline Bytes padded(Bytes bytes)
{
    bytes.resize((bytes.size() + kImgSector - 1) / kImgSector * kImgSector, 0);
    return bytes;
}

inline DictionaryFile memoryFile(const Bytes& bytes)
{
    return DictionaryFile::openMemory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Four entries as the games hold them: two dictionaries, a model, another dictionary.
inline std::vector<ImgFile> fourEntries()
{
    return {{"a.txd", renderwareStream(5000, 1)},
            {"b.txd", renderwareStream(2048, 2)},
            {"c.dff", patternBytes(700, 3)},
            {"d.txd", renderwareStream(9000, 4)}};
}

}  // namespace pelvanox::test
