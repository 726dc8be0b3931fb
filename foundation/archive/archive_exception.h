// The exception the byte-vector archive throws through IArchive::error: a code
// and a text, formatted once into the message what() returns.
#pragma once

#include <exception>
#include <string>

namespace Zav {

class IArchiveException : public std::exception {
public:
    // what() becomes: Zav archive exception: <text> - code: "<code>"
    IArchiveException(int code, const std::string& text);

    const char* what() const noexcept override;
    int code() const noexcept { return code_; }

private:
    int code_;
    std::string message_;
};

} // namespace Zav
