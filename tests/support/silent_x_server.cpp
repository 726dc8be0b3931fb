// The silent X server: bind and listen, never accept.
#include "tests/support/silent_x_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace zav_test {

SilentXServer::SilentXServer()
{
    // Each server of the process takes a number no earlier one took (from
    // 2000 to 2999, then round again): what a program says once per server
    // is said again for a later server, as in a test repeated.
    static int next = 0;
    for (int tried = 0; tried < 1000; ++tried) {
        const int number = 2000 + (next + tried) % 1000;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            continue;
        }
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            return;
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, path.c_str(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::listen(descriptor, 16) == 0) {
            descriptor_ = descriptor;
            display_ = ":" + std::to_string(number);
            next = (number - 2000 + 1) % 1000;
            return;
        }
        ::close(descriptor);
    }
}

bool SilentXServer::FillQueue()
{
    if (descriptor_ < 0) {
        return false;
    }
    const std::string path = "/tmp/.X11-unix/X" + display_.substr(1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.c_str(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    for (int i = 0; i < 1000; ++i) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (client < 0) {
            return false;
        }
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            const bool full = errno == EAGAIN;
            ::close(client);
            return full;
        }
        queued_.push_back(client);
    }
    return false;
}

SilentXServer::~SilentXServer()
{
    for (const int client : queued_) {
        ::close(client);
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

} // namespace zav_test
