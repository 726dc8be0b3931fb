// The errors of the shared-memory buffers' block operations: a new generation
// of the data segment could not be made (ResizeError), or a ring block or ring
// record could not be added because of that (AddError). The message is the
// whole content of each.
#pragma once

#include <exception>
#include <string>

namespace Zav::IpcBuffer {

// A data segment of the asked size could not be created. The message reads
// "Failed to create shared memory with size <size>: <cause>".
class ResizeError : public std::exception {
public:
    explicit ResizeError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A ring block or ring record could not be added; the message carries the
// ResizeError (or the other cause) behind it.
class AddError : public std::exception {
public:
    explicit AddError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace Zav::IpcBuffer
