// Fuzz target of the tide source streams: the first byte picks the class
// (observation or file source), the rest is read through the byte-vector
// archive. A read either ends with the archive's error or gives a source
// that writes and reads back equal to itself.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "survey_config/tides/tide_source.h"
#include "tests/fuzz/archive_round_trip_fuzz.h"

namespace {

using zav_fuzz::archive_round_trip::ReadWriteReadBack;

std::unique_ptr<Zav::Tides::CTideSourceBase> MakeSource(std::uint8_t selector)
{
    if ((selector & 1) == 0) {
        return Zav::Tides::MakeObservationSource();
    }
    return std::make_unique<Zav::Tides::CTideSourceFile>();
}

bool SameSource(const Zav::Tides::CTideSourceBase& back, const Zav::Tides::CTideSourceBase& first)
{
    return back.match(first) == first.match(back);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ReadWriteReadBack(data, size, MakeSource, SameSource);
}
