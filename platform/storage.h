// Storage: where a dictionary's bytes live, as the editing code sees them. A loose file is one
// kind (LooseFileStorage); a dictionary inside an archive is another (its bytes are a range of the
// archive file). The document opens a Storage for what the user named and reads, locks, writes
// in place and replaces through it alone, never knowing which kind it has.
//
// What every implementation promises:
// - Offsets are the dictionary's own: 0 is its first byte, size() of a file it hands out is its
//   length. Every failed call throws InOutError with the platform's texts (platform/errors.h).
// - One writer at a time: lock() waits up to its limit for other writers of the same bytes (other
//   programs included), then throws DictionaryBusyError ("the dictionary is being changed by
//   another program"). Readers never lock.
// - In place: a write through LockedStorage::file() of bytes inside the dictionary goes to the
//   storage with one call and is not flushed (it is as durable as write(2)); it never changes the
//   dictionary's length and never touches bytes outside the range written.
// - Replacement: the new content is written whole into StagedContent::file(), which the storage
//   never shows as the dictionary's until commit(). commit() is atomic and durable: it flushes the
//   new bytes, then switches the dictionary to them in one step (a rename over the file, or a
//   directory entry rewritten), so that a crash or a kill at any moment leaves the old bytes or the
//   new ones, never a mix. A StagedContent that goes without commit() leaves the storage as it was
//   and removes what it staged.
// - stamp() changes whenever the dictionary's bytes may have changed (another program's write,
//   rename or directory switch included); two equal stamps mean nothing was written in between.
#pragma once

#include "platform/dictionary_file.h"
#include "platform/dictionary_lock.h"
#include "platform/posix_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pelvanox {

// The state of a storage's bytes for the stale check: what identifies them (a loose file's device
// and inode; an archive's own choice), their length and their last change.
using StorageStamp = FileStamp;

// A whole replacement of the dictionary's bytes in the making.
class StagedContent {
public:
    virtual ~StagedContent() = default;
    // The new content: empty at first, written from offset 0 (the layout writer writes it whole).
    virtual DictionaryFile& file() = 0;
    // Makes the bytes written the dictionary's, atomically and durably (see above). Returns a file
    // that reads the dictionary's new bytes and stays open after the lock goes: the document goes
    // on reading from it. file() is not to be used after the commit.
    virtual DictionaryFile commit() = 0;
};

// The storage under its writers' lock, from lock() until release() or the object goes.
class LockedStorage {
public:
    virtual ~LockedStorage() = default;
    // The dictionary's bytes as they are under the lock, opened once when the lock was taken, for
    // reading and for in-place writes.
    virtual DictionaryFile& file() = 0;
    // Cuts the dictionary to its first `length` bytes (at most its size), in place.
    virtual void truncate(int64_t length) = 0;
    // Starts a replacement of the whole dictionary; at most one at a time.
    virtual std::unique_ptr<StagedContent> beginReplacement() = 0;
    // Releases the lock and hands over file(), which goes on reading the same bytes.
    virtual DictionaryFile release() = 0;

    // Undo without a copy, for a storage whose replacements leave the old bytes where they lay
    // (an archive keeps an entry's old sectors until it is compacted): a token that names the
    // present content, kept safe for as long as the Storage lives; none when the storage can't
    // (a loose file: the undo history keeps a copy of it).
    virtual std::optional<std::string> keepContent() { return std::nullopt; }
    // Makes the content a token of keepContent names the dictionary's again, atomically and
    // durably as a commit is, and returns the file that reads it.
    virtual DictionaryFile restoreContent(const std::string& token);
};

class Storage {
public:
    using LockOptions = DictionaryLock::Options;

    virtual ~Storage() = default;
    // What the user named: the name messages and the undo history use.
    virtual const std::string& name() const = 0;
    // The dictionary opened for reading (one open each call).
    virtual DictionaryFile openForReading() = 0;
    // The state of its bytes now, or none when they cannot be reached.
    virtual std::optional<StorageStamp> stamp() const = 0;
    // Whether a change may be written; checkWritable throws the error that opening the
    // dictionary for writing gives when it may not.
    virtual bool writable() const = 0;
    virtual void checkWritable() const = 0;
    // Takes the writers' lock (waiting as `options` say; the file is opened for writing).
    virtual std::unique_ptr<LockedStorage> lock(const LockOptions& options) = 0;
    // Removes what an interrupted change of this dictionary left behind (staged copies nobody
    // holds); called before a change takes the lock.
    virtual void removeLeftOvers() = 0;
};

}  // namespace pelvanox
