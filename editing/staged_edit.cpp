#include "editing/staged_edit.h"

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

}  // namespace pelvanox
