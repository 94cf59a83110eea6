// The whole-file reads and writes of the picture codecs: a picture file is read into memory and
// decoded there, and written from its encoded bytes.
#pragma once

#include <string>

namespace pelvanox {

enum class SaveMode { Replace, CreateNew };

// The file's bytes; a file that cannot be read throws InOutError, one larger than a picture can
// be throws std::length_error.
std::string readPictureFile(const std::string& path);
// Writes the bytes as the file. CreateNew refuses to replace anything already at `path` (a
// symbolic link included). A failure throws InOutError and removes what was written.
void writePictureBytes(const std::string& path, const std::string& bytes, SaveMode mode);

}  // namespace pelvanox
