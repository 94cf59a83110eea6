// Refusal: a command declined before it wrote anything, with the text the user is shown. The
// window shows it in a message box, txdtool on standard error; it is not a failure of a file step.
#pragma once

#include <stdexcept>

namespace pelvanox {

class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A long command the user cancelled; the dictionary is as it was.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("cancelled") {}
};

// The dictionary on disk no longer holds what the document read from it.
extern const char* const kChangedOnDiskRefusal;
// What opening says of a file whose first chunk is not a texture dictionary.
extern const char* const kNotADictionaryRefusal;
// What every change says of a dictionary that could not be read whole.
extern const char* const kDamagedReadOnlyRefusal;
// What undo and redo say when another program changed the file since.
extern const char* const kUndoChangedRefusal;
// What an export of the alpha view to a DDS file says: a DDS file holds the texture itself.
extern const char* const kDdsAlphaRefusal;
// What delete says instead of deleting the only texture of a dictionary.
extern const char* const kLastTextureMessage;

}  // namespace pelvanox
