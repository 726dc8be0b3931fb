// Fuzz target of the compact counts and strings: the input is read as a run
// of three-level counts, two-level counts and compact strings, in the order
// the first byte's bits pick, until the data ends. Only the archive's own
// error may come out, and each count or text read writes and reads back the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "foundation/archive/compact_encoding.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

// The item read, written again: the same count or text back.
void CheckCount(unsigned count, bool sixteen)
{
    std::vector<char> written;
    Zav::ByteVectorArchive out(written);
    if (sixteen)
        Zav::write_compact_count16(out, count);
    else
        Zav::write_compact_count(out, count);
    Zav::ByteVectorArchive in(written);
    unsigned back = 0;
    if (sixteen)
        Zav::read_compact_count16(in, back);
    else
        Zav::read_compact_count(in, back);
    Check(back == count && in.read_position() == written.size());
}

void CheckString(const std::string& text)
{
    Check(text.find('\0') == std::string::npos);
    std::vector<char> written;
    Zav::ByteVectorArchive out(written);
    Zav::write_compact_string(out, text);
    Zav::ByteVectorArchive in(written);
    std::string back;
    Zav::read_compact_string(in, back);
    Check(back == text);
    std::vector<char> fixed;
    Zav::ByteVectorArchive padded(fixed);
    Zav::write_fixed_string(padded, text, static_cast<unsigned>(text.size() % 7));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t order = data[0];
    const std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    Zav::ByteVectorArchive archive(bytes);
    try {
        for (unsigned step = 0; archive.read_position() < bytes.size(); ++step) {
            switch ((order >> (2 * (step % 4))) & 3) {
            case 0: {
                unsigned count = 0;
                Zav::read_compact_count(archive, count);
                CheckCount(count, false);
                break;
            }
            case 1: {
                unsigned count = 0;
                Zav::read_compact_count16(archive, count);
                CheckCount(count, true);
                break;
            }
            default: {
                std::string text;
                Zav::read_compact_string(archive, text);
                CheckString(text);
                break;
            }
            }
        }
    } catch (const Zav::IArchiveException& e) {
        Check(e.code() == Zav::kArchiveErrorCode);
    }
    return 0;
}
