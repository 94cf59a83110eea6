#include "editing/staged_edit.h"

#include "platform/errors.h"

namespace pelvanox {

const std::string& StagedEdit::checkWritable(const std::string& path)
{
    DictionaryFile::open(path).close();
    return path;
}

StagedEdit::StagedEdit(const std::string& path)
    : staged_(checkWritable(path)), file_(DictionaryFile::open(staged_.path()))
{
}

void StagedEdit::commit()
{
    file_.close();
    staged_.commit();
}

std::vector<uint8_t> readRange(DictionaryFile& file, int64_t from, int64_t to)
{
    if (from < 0 || to < from || to > file.size()) throw InOutError::readBeyondEnd();
    std::vector<uint8_t> block(static_cast<size_t>(to - from));
    file.seek(from);
    file.read(block.data(), block.size());
    return block;
}

}  // namespace pelvanox
