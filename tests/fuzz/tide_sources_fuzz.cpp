// Fuzz target of the tide source streams: the first byte picks the class
// (observation or file source), the rest is read through the byte-vector
// archive. A read either ends with the archive's error or gives a source
// that writes and reads back equal to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "survey_config/tides/tide_source.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::unique_ptr<Zav::Tides::CTideSourceBase> Make(std::uint8_t selector)
{
    if ((selector & 1) == 0) {
        return Zav::Tides::MakeObservationSource();
    }
    return std::make_unique<Zav::Tides::CTideSourceFile>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    auto source = Make(data[0]);
    try {
        Zav::ByteVectorArchive archive(bytes);  // read-only over the const bytes
        source->serialize_from(archive);
    } catch (const Zav::IArchiveException& e) {
        Check(e.code() == Zav::kArchiveErrorCode);
        return 0;
    }
    std::vector<char> written;
    Zav::ByteVectorArchive out(written);
    source->serialize_to(out, 0);
    auto back = Make(data[0]);
    Zav::ByteVectorArchive in(written);
    back->serialize_from(in);
    // NaN settings never compare equal; the stream itself must round-trip.
    std::vector<char> again;
    Zav::ByteVectorArchive outAgain(again);
    back->serialize_to(outAgain, 0);
    Check(again == written);
    Check(back->match(*source) == source->match(*back));
    return 0;
}
