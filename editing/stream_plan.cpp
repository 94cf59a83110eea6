/*
 * Collects the pieces of a new file and writes them out in order. A plan is built with copy and
 * append, appended bytes may be patched afterwards, and checkRuns and writePlan then take it with
 * the same list of sources, since a piece names its source by index. A length of 0 marks a piece
 * as bytes in memory.
 */
#include "editing/stream_plan.h"

#include "editing/refusal.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"

#include <algorithm>

namespace pelvanox {

void StreamPlan::copy(int64_t from, int64_t length, size_t source)
{
    // An empty run would pass for a bytes piece, whose length is also 0.
    if (length == 0) return;
    // Runs that follow each other in the file cross as one.
    if (!pieces_.empty()) {
        Piece& last = pieces_.back();
        // Offset 100, length 50, then offset 150, length 30 of the same source become one run of
        // 80.
        if (last.length > 0 && last.source == source && last.from + last.length == from) {
            last.length += length;
            size_ += length;
            return;
        }
    }
    pieces_.push_back({from, length, {}, source});
    size_ += length;
}

size_t StreamPlan::append(std::string bytes)
{
    // Counted once, here: a patch through bytesOf must keep the length, or size() no longer
    // matches what is written.
    size_ += static_cast<int64_t>(bytes.size());
    pieces_.push_back({0, 0, std::move(bytes)});
    return pieces_.size() - 1;
}

namespace {

// Runs of a plan cross in pieces of this size, so that a long write can say how far it came.
constexpr int64_t kProgressPiece = int64_t{16} << 20;

void tell(const std::function<bool(size_t, size_t)>& progress, int64_t done, int64_t total)
{
    if (progress && !progress(static_cast<size_t>(done), static_cast<size_t>(total))) throw Cancelled();
}

}  // namespace

void checkRuns(const StreamPlan& plan, const std::vector<DictionaryFile*>& sources)
{
    std::vector<int64_t> sizes;
    for (DictionaryFile* source : sources) sizes.push_back(source->size());
    for (const StreamPlan::Piece& p : plan.pieces())
        if (p.length > 0 && (p.source >= sizes.size() || p.from < 0 || p.length < 0 || p.from + p.length > sizes[p.source]))
            throw InOutError::readBeyondEnd();
}

void writePlan(const StreamPlan& plan, const std::vector<DictionaryFile*>& sources, DictionaryFile& out,
               const std::function<bool(size_t, size_t)>& progress)
{
    out.seek(0);
    int64_t done = 0;
    // Told at 0 first, so a cancel can come before any byte is written.
    tell(progress, done, plan.size());
    for (const StreamPlan::Piece& p : plan.pieces()) {
        if (p.length == 0) {
            out.write(p.bytes.data(), p.bytes.size());
            done += static_cast<int64_t>(p.bytes.size());
            tell(progress, done, plan.size());
            continue;
        }
        for (int64_t at = 0; at < p.length;) {
            // With progress, a 40 MiB run crosses as 16, 16 and 8 MiB; without it, in one call.
            const int64_t n = progress ? std::min(kProgressPiece, p.length - at) : p.length;
            out.copyFrom(*sources.at(p.source), p.from + at, n);
            at += n;
            done += n;
            tell(progress, done, plan.size());
        }
    }
}

void appendU32(std::string& bytes, uint32_t v)
{
    // Lowest byte first: 0x01020304 goes in as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
}

void appendU16(std::string& bytes, uint16_t v)
{
    bytes.push_back(static_cast<char>(v));
    bytes.push_back(static_cast<char>(v >> 8));
}

void appendChunkHeader(std::string& bytes, uint32_t type, uint32_t size, uint32_t version)
{
    appendU32(bytes, type);
    appendU32(bytes, size);
    appendU32(bytes, version);
}

}  // namespace pelvanox
