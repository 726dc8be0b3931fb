// The errors of the shared-memory buffers' block operations: a new generation
// of the data segment could not be made (ResizeError), a ring block or ring
// record could not be added because of that (AddError), or a write met a
// shrink by another process and is lost (LostWriteError). The message is the
// whole content of each.
#pragma once

#include <exception>
#include <string>
#include <utility>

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

// A write into a segment's view, or a layout change's copy of the old
// generation into the new one, met a shrink by another process: what was
// written is lost (a layout change publishes nothing). The message names the
// segment: "IPCBuffer: <what> <segment> was not whole: another process shrank
// it; <consequence>".
class LostWriteError : public std::exception {
public:
    explicit LostWriteError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace Zav::IpcBuffer
