// The read-write-read round trip shared by the fuzz targets of streamed
// objects: the first input byte picks the class, the rest is read through the
// byte-vector archive, and what was read must write and read back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "tests/fuzz/fuzz_check.h"

namespace zav_fuzz::archive_round_trip {

using zav_fuzz::Check;

// Reads the input into `make(data[0])`. A read either fails with the
// archive's own error, or the object's stream reads into a second fresh
// object whose stream is the same bytes, and `same(back, first)` holds.
// `make` returns a pointer-like owner; `same` returns bool.
template <typename Make, typename Same>
int ReadWriteReadBack(const uint8_t* data, size_t size, Make make, Same same)
{
    if (size == 0) {
        return 0;
    }
    const std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    auto first = make(data[0]);
    try {
        Zav::ByteVectorArchive archive(bytes);  // read-only over the const bytes
        first->serialize_from(archive);
    } catch (const Zav::IArchiveException& e) {
        Check(e.code() == Zav::kArchiveErrorCode);
        return 0;
    }
    std::vector<char> written;
    Zav::ByteVectorArchive out(written);
    first->serialize_to(out, 0);
    auto back = make(data[0]);
    Zav::ByteVectorArchive in(written);
    back->serialize_from(in);
    // NaN settings never compare equal; the stream itself must round-trip.
    std::vector<char> again;
    Zav::ByteVectorArchive outAgain(again);
    back->serialize_to(outAgain, 0);
    Check(again == written);
    Check(same(*back, *first));
    return 0;
}

} // namespace zav_fuzz::archive_round_trip
