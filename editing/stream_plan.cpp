#include "editing/stream_plan.h"

#include "editing/refusal.h"
#include "platform/dictionary_file.h"
#include "platform/errors.h"
#include "platform/staged_file.h"

#include <algorithm>

namespace pelvanox {

void StreamPlan::copy(int64_t from, int64_t length)
{
    if (length == 0) return;
    // Runs that follow each other in the file cross as one.
    if (!pieces_.empty()) {
        Piece& last = pieces_.back();
        if (last.length > 0 && last.from + last.length == from) {
            last.length += length;
            size_ += length;
            return;
        }
    }
    pieces_.push_back({from, length, {}});
    size_ += length;
}

size_t StreamPlan::append(std::string bytes)
{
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

void writeStaged(const std::string& path, const StreamPlan& plan, const std::function<bool(size_t, size_t)>& progress)
{
    DictionaryFile source = DictionaryFile::open(path);
    const int64_t sourceSize = source.size();
    for (const StreamPlan::Piece& p : plan.pieces())
        if (p.length > 0 && (p.from < 0 || p.length < 0 || p.from + p.length > sourceSize))
            throw InOutError::readBeyondEnd();

    StagedReplacement staged(path, StagedReplacement::Start::Empty);
    DictionaryFile out = DictionaryFile::open(staged.path());
    int64_t done = 0;
    tell(progress, done, plan.size());
    for (const StreamPlan::Piece& p : plan.pieces()) {
        if (p.length == 0) {
            out.write(p.bytes.data(), p.bytes.size());
            done += static_cast<int64_t>(p.bytes.size());
            tell(progress, done, plan.size());
            continue;
        }
        for (int64_t at = 0; at < p.length;) {
            const int64_t n = progress ? std::min(kProgressPiece, p.length - at) : p.length;
            out.copyFrom(source, p.from + at, n);
            at += n;
            done += n;
            tell(progress, done, plan.size());
        }
    }
    out.close();
    source.close();
    staged.commit();
}

void writeStagedCopyOf(const std::string& path, const std::string& source,
                       const std::function<bool(size_t, size_t)>& progress)
{
    DictionaryFile::open(path).close();
    DictionaryFile from = DictionaryFile::openReadOnly(source);
    StagedReplacement staged(path, StagedReplacement::Start::Empty);
    DictionaryFile out = DictionaryFile::open(staged.path());
    const int64_t total = from.size();
    for (int64_t at = 0; at < total;) {
        const int64_t n = progress ? std::min(kProgressPiece, total - at) : total;
        out.copyFrom(from, at, n);
        at += n;
        tell(progress, at, total);
    }
    out.close();
    from.close();
    staged.commit();
}

void appendU32(std::string& bytes, uint32_t v)
{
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
