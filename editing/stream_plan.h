// StreamPlan: the bytes of a new dictionary file described as pieces, each a run of the current
// file's bytes or bytes made in memory, so that a layout change writes its staged file in one pass:
// runs of the old file cross with a bounded buffer, new bytes are written between them, and the
// staged file replaces the dictionary only when the whole plan was written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanox {

class StreamPlan {
public:
    struct Piece {
        int64_t from = 0;    // a run of the current file: its offset
        int64_t length = 0;  // and length; 0 for bytes
        std::string bytes;   // or these bytes
    };

    // Appends the current file's bytes [from, from + length).
    void copy(int64_t from, int64_t length);
    // Appends bytes; returns the index of the piece, for a later patch.
    size_t append(std::string bytes);
    // The bytes of a piece made by append, to fill in once the total is known.
    std::string& bytesOf(size_t piece) { return pieces_.at(piece).bytes; }

    int64_t size() const { return size_; }
    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    std::vector<Piece> pieces_;
    int64_t size_ = 0;
};

// Writes the plan into a staged file beside the dictionary at `path` (a symbolic link is followed),
// flushes it to disk and renames it over the dictionary. The dictionary must open for writing.
// Every run of the plan must lie inside the current file ("Read beyond end of file" before anything
// is staged otherwise). Any failure removes the staged file and leaves the dictionary as it was.
// `progress` (optional) is told the bytes written of the plan's total as the write goes; when it
// returns false the write stops with Cancelled and the dictionary stays as it was.
void writeStaged(const std::string& path, const StreamPlan& plan,
                 const std::function<bool(size_t done, size_t total)>& progress = {});

// Replaces the dictionary at `path` by a staged copy of the file `source`, as writeStaged does.
void writeStagedCopyOf(const std::string& path, const std::string& source,
                       const std::function<bool(size_t done, size_t total)>& progress = {});

// Little-endian pieces of chunk headers and fields.
void appendU32(std::string& bytes, uint32_t value);
void appendU16(std::string& bytes, uint16_t value);
void appendChunkHeader(std::string& bytes, uint32_t type, uint32_t size, uint32_t version);

}  // namespace pelvanox
