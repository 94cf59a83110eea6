// The platform's two failure kinds: input/output errors with their fixed texts, and the
// text-to-integer conversion error. Every file step throws one of these; nothing returns codes.
#pragma once

#include <stdexcept>
#include <string>

namespace pelvanox {

// An input/output error. `code` is the operating system's error number (0 for a short read).
class InOutError : public std::runtime_error {
public:
    InOutError(const std::string& text, int code) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }

    // The platform's texts: "File not found", "File access denied", "Disk full", "I/O error %d".
    static InOutError fromErrno(int err);
    // "Read beyond end of file": a read that got fewer bytes than it asked for.
    static InOutError readBeyondEnd();

private:
    int code_;
};

// "'%s' is not a valid integer value".
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& text);
};

}  // namespace pelvanox
