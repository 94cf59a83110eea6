/*
 * Edits a staged copy, which takes the file's place on commit, and reads bounds-checked blocks of
 * bytes.
 */
#include "editing/staged_edit.h"

#include "platform/errors.h"

namespace pelvanox {

const std::string& StagedEdit::checkWritable(const std::string& path)
{
    DictionaryFile::open(path).close();
    return path;
}

// staged_ is declared before file_, so the copy exists before it is opened.
StagedEdit::StagedEdit(const std::string& path)
    : staged_(checkWritable(path)), file_(DictionaryFile::open(staged_.path()))
{
}

void StagedEdit::commit()
{
    // The copy's handle must be closed before the replacement.
    file_.close();
    staged_.commit();
}

Block readRange(DictionaryFile& file, int64_t from, int64_t to)
{
    if (from < 0 || to < from || to > file.size()) throw InOutError::readBeyondEnd();
    Block block;
    block.size = static_cast<size_t>(to - from);
    block.bytes.reset(new uint8_t[block.size]);
    file.seek(from);
    file.read(block.bytes.get(), block.size);
    return block;
}

}  // namespace pelvanox
