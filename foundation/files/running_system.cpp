// The distribution's and the kernel's names. The os-release file is outside
// data: it is read once, bounded, into memory, and every name taken from it
// is cleaned and cut before use.
#include "foundation/files/running_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>

namespace Zav {
namespace {

// A longer file is cut here without notice, so its last line may arrive incomplete.
constexpr std::size_t kOsReleaseMax = 64 * 1024;

// `name` cut to kRunningSystemNameMax bytes without splitting a UTF-8
// character.
void Cut(std::string& name)
{
    if (name.size() <= kRunningSystemNameMax) return;
    // name[end] is the first byte to be dropped, and the loop steps back while it is a
    // continuation byte. With a three-byte character at bytes 199 to 201, end moves from 200 to
    // 199 and the whole character goes.
    std::size_t end = kRunningSystemNameMax;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
}

// Appends c unless it is a control byte. Without the unsigned cast, UTF-8 bytes from 0x80 up could
// compare as negative and be lost.
void Keep(std::string& out, char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) out += c;
}

// The value of one assignment's right side.
std::string ValueOf(std::string_view raw)
{
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r')) raw.remove_suffix(1);
    std::string value;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
        for (const char c : raw.substr(1, raw.size() - 2)) Keep(value, c);
    } else if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        const std::string_view inner = raw.substr(1, raw.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // Before any other character the backslash stays as text. Skipping the escaped
            // character stops the second of two backslashes from starting a new escape.
            if (inner[i] == '\\' && i + 1 < inner.size()) {
                const char next = inner[i + 1];
                if (next == '"' || next == '\\' || next == '$' || next == '`') {
                    Keep(value, next);
                    ++i;
                    continue;
                }
            }
            Keep(value, inner[i]);
        }
    } else {
        for (const char c : raw) Keep(value, c);
    }
    // Cut last, so that the limit counts the bytes left after quotes and escapes are gone.
    Cut(value);
    return value;
}

std::string ReadBounded(const char* path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The type is then checked
    // on the descriptor, so the file tested is the file read.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string text;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        text.resize(kOsReleaseMax);
        std::size_t have = 0;
        // A read may deliver less than asked, so this goes on until end of file, an error or a
        // full buffer; what came before an error is kept.
        while (have < text.size()) {
            const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            have += static_cast<std::size_t>(got);
        }
        // Drops the unused zero bytes, which would otherwise be parsed as text.
        text.resize(have);
    }
    ::close(fd);
    return text;
}

}  // namespace

std::string os_release_name(std::string_view text)
{
    std::string pretty;
    std::string name;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still handled: the rest becomes empty and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // The key must match exactly, so "NAME =x" and "#NAME=x" are both ignored.
        const std::string_view key = line.substr(0, equals);
        if (key == "PRETTY_NAME") {
            pretty = ValueOf(line.substr(equals + 1));
        } else if (key == "NAME") {
            name = ValueOf(line.substr(equals + 1));
        }
    }
    return pretty.empty() ? name : pretty;
}

std::string distribution_name()
{
    // The second file is also tried when the first one exists but yields no name.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::string name = os_release_name(ReadBounded(path));
        if (!name.empty()) return name;
    }
    return {};
}

std::string kernel_name_and_release()
{
    struct utsname names {};
    if (::uname(&names) != 0) return {};
    std::string text;
    // The casts give all three parts one type, which the braced list needs.
    for (const char* part : {static_cast<const char*>(names.sysname), " ", static_cast<const char*>(names.release)}) {
        for (const char* c = part; *c != '\0'; ++c) Keep(text, *c);
    }
    Cut(text);
    return text;
}

}  // namespace Zav
