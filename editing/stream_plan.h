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

class DictionaryFile;

class StreamPlan {
public:
    struct Piece {
        int64_t from = 0;    // a run of a source file: its offset
        int64_t length = 0;  // and length; 0 for bytes
        std::string bytes;   // or these bytes
        size_t source = 0;   // which source file the run is of: 0 the current dictionary
    };

    // Appends the bytes [from, from + length) of a source file (0: the current file).
    void copy(int64_t from, int64_t length, size_t source = 0);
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

// Throws "Read beyond end of file" unless every run of the plan lies inside its source file
// (sources[i] for source i), so that a plan that cannot be written is refused before anything is.
void checkRuns(const StreamPlan& plan, const std::vector<DictionaryFile*>& sources);
// Writes the plan from offset 0 of `out`: runs copied from their sources through a bounded buffer,
// bytes as they are. `progress` (optional) is told the bytes written of the plan's total as the
// write goes; when it returns false the write stops with Cancelled.
void writePlan(const StreamPlan& plan, const std::vector<DictionaryFile*>& sources, DictionaryFile& out,
               const std::function<bool(size_t done, size_t total)>& progress = {});

// Little-endian pieces of chunk headers and fields.
void appendU32(std::string& bytes, uint32_t value);
void appendU16(std::string& bytes, uint16_t value);
void appendChunkHeader(std::string& bytes, uint32_t type, uint32_t size, uint32_t version);

}  // namespace pelvanox
