/*
 * Carries out the steps of one change under the storage's lock. In-place writes go to whatever
 * file() gives, while replace writes a staged file and keeps the committed result in replaced_,
 * which file() prefers from then on.
 */
#include "editing/change_transaction.h"

namespace pelvanox {

ChangeTransaction::ChangeTransaction(Storage& storage, const Storage::LockOptions& options)
{
    storage.removeLeftOvers();
    locked_ = storage.lock(options);
}

ChangeTransaction::~ChangeTransaction() = default;

void ChangeTransaction::writeInPlace(int64_t offset, std::string_view bytes)
{
    DictionaryFile& f = file();
    f.seek(offset);
    f.write(bytes.data(), bytes.size());
}

void ChangeTransaction::truncate(int64_t length) { locked_->truncate(length); }

void ChangeTransaction::replace(const StreamPlan& plan, const Progress& progress,
                                const std::vector<DictionaryFile*>& extra)
{
    std::vector<DictionaryFile*> sources{&file()};
    sources.insert(sources.end(), extra.begin(), extra.end());
    checkRuns(plan, sources);
    const std::unique_ptr<StagedContent> staged = locked_->beginReplacement();
    writePlan(plan, sources, staged->file(), progress);
    // Set last: if staging, writing or committing throws, file() still gives the locked content.
    replaced_ = staged->commit();
}

DictionaryFile ChangeTransaction::finish()
{
    DictionaryFile kept = locked_->release();
    // The lock is already released here, whichever file is returned.
    if (replaced_.isOpen()) return std::move(replaced_);
    return kept;
}

}  // namespace pelvanox
