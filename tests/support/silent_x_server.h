// A stand-in for an X server that takes every connection and never answers:
// a listening socket under the abstract name Xlib tries first for a display
// number (no file, so nothing outlives the test), which the kernel connects
// clients to while nobody accepts or reads. What a hung server looks like to
// a client's connection set-up.
#pragma once

#include <string>
#include <vector>

namespace zav_test {

class SilentXServer {
public:
    // Takes the first display number from 2000 on (after the last one an
    // earlier server of the process took) whose abstract socket name is free
    // and whose socket file does not exist; IsListening tells whether one was
    // found.
    SilentXServer();
    ~SilentXServer();
    SilentXServer(const SilentXServer&) = delete;
    SilentXServer& operator=(const SilentXServer&) = delete;

    bool IsListening() const { return descriptor_ >= 0; }
    // ":<number>", the DISPLAY value that names it.
    const std::string& DisplayName() const { return display_; }
    // Connects clients of its own until the queue of connections waiting to
    // be accepted is full, so that a further client's connection is not
    // even taken; false when the queue did not fill.
    bool FillQueue();

private:
    int descriptor_ = -1;
    std::string display_;
    std::vector<int> queued_;
};

} // namespace zav_test
