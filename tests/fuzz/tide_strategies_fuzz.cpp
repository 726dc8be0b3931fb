// Fuzz target of the tide strategy streams: the first byte picks the class
// (the kinds -1, -2, -3, -9, 1, 2 in turn), the rest is read through the
// byte-vector archive. A read either ends with the archive's error or gives
// a strategy whose stream reads back to the same bytes and an equal clone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "survey_config/tides/tide_strategy.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::unique_ptr<Zav::Tides::CTideStrategyBase> Make(std::uint8_t selector)
{
    constexpr int kinds[] = {-1, -2, -3, -9, 1, 2};
    return Zav::Tides::CreateTideStrategy(kinds[selector % 6]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    auto strategy = Make(data[0]);
    try {
        Zav::ByteVectorArchive archive(bytes);  // read-only over the const bytes
        strategy->serialize_from(archive);
    } catch (const Zav::IArchiveException& e) {
        Check(e.code() == Zav::kArchiveErrorCode);
        return 0;
    }
    std::vector<char> written;
    Zav::ByteVectorArchive out(written);
    strategy->serialize_to(out, 0);
    auto back = Make(data[0]);
    Zav::ByteVectorArchive in(written);
    back->serialize_from(in);
    // NaN settings never compare equal; the stream itself must round-trip.
    std::vector<char> again;
    Zav::ByteVectorArchive outAgain(again);
    back->serialize_to(outAgain, 0);
    Check(again == written);
    Check(back->kind() == strategy->kind());
    Check(back->get_id() == strategy->get_id());
    return 0;
}
