// Finding and walking the sample sonar files; they are read in place.
#include "tests/libraries/decode/support/sonar_files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Zav::decode::test {
namespace fs = std::filesystem;

std::optional<fs::path> sonar_dir()
{
    std::error_code ec;
    // A non-empty variable is final: if its sonar folder is absent the result is nullopt, with no
    // search up the tree.
    if (const char* env = std::getenv("ZAV_SHARED_DATA"); env != nullptr && *env != '\0') {
        const fs::path dir = fs::path(env) / "sonar";
        if (fs::is_directory(dir, ec))
            return dir;
        return std::nullopt;
    }
    // Resolves links and dot segments so that each parent_path below is a real step up.
    fs::path dir = fs::weakly_canonical(fs::path(ZAV_SOURCE_DIR), ec);
    if (ec)
        dir = fs::path(ZAV_SOURCE_DIR);
    // Looks beside each ancestor: from /a/b/zav it tries /a/b/shared/data/sonar, then
    // /a/shared/data/sonar, then /shared/data/sonar.
    while (true) {
        const fs::path candidate = dir.parent_path() / "shared" / "data" / "sonar";
        if (fs::is_directory(candidate, ec))
            return candidate;
        // The root is its own parent, which ends the climb.
        if (!dir.has_parent_path() || dir.parent_path() == dir)
            return std::nullopt;
        dir = dir.parent_path();
    }
}

std::optional<fs::path> sonar_file(const std::string& name)
{
    const auto dir = sonar_dir();
    if (!dir)
        return std::nullopt;
    std::error_code ec;
    const fs::path path = *dir / name;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    return path;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
// memcpy allows unaligned positions; the value is right on a little-endian host.
uint32_t le32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

// The spans point into `file`, which must outlive them unchanged.
std::vector<datagram_span> em_datagrams(const std::vector<uint8_t>& file, bool* complete)
{
    std::vector<datagram_span> out;
    size_t pos = 0;
    while (file.size() - pos >= 4) {
        const uint32_t length = le32(file.data() + pos);
        // The loop condition guarantees four bytes, so the subtraction cannot wrap.
        if (length == 0 || length > file.size() - pos - 4)
            break;
        out.push_back({file.data() + pos + 4, static_cast<int>(length)});
        pos += 4 + length;
    }
    if (complete != nullptr)
        *complete = pos == file.size();
    return out;
}

std::vector<datagram_span> kmall_datagrams(const std::vector<uint8_t>& file, bool* complete)
{
    std::vector<datagram_span> out;
    size_t pos = 0;
    while (file.size() - pos >= 4) {
        const uint32_t size = le32(file.data() + pos);
        // The size counts its own word, and 8 is the least that also holds the type kmall_type
        // reads.
        if (size < 8 || size > file.size() - pos)
            break;
        out.push_back({file.data() + pos, static_cast<int>(size)});
        pos += size;
    }
    if (complete != nullptr)
        *complete = pos == file.size();
    return out;
}

std::string kmall_type(const datagram_span& datagram)
{
    if (datagram.length < 8)
        return {};
    return std::string(reinterpret_cast<const char*>(datagram.data) + 4, 4);
}

}  // namespace Zav::decode::test
