#include "editing/rename.h"

#include "dictionary/header_io.h"
#include "editing/refusal.h"
#include "platform/dictionary_file.h"

namespace pelvanox {

const char* const kNameTooLongRefusal = "names hold at most 31 bytes";

std::optional<std::string> renameTexture(DictionaryFile& file, const TextureRecord& row, NameKind which,
                                         const std::function<std::string(const std::string& stored)>& ask)
{
    const int64_t at = row.headerOffset;
    TextureHeader header = readTextureHeader(file, at);
    NameField& field = which == NameKind::Texture ? header.texture_name : header.alpha_name;
    // The file stays open while the question is asked, as the dialog is modal.
    std::string answer = ask(storedName(field));
    if (answer == storedName(field)) return std::nullopt;
    // The game reads a name up to its NUL: one of 32 bytes runs on into the next field.
    if (answer.substr(0, answer.find('\0')).size() > kMaxNameBytes) throw Refusal(kNameTooLongRefusal);
    field = nameField(answer);
    writeTextureHeader(file, at, header);
    return answer;
}

}  // namespace pelvanox
