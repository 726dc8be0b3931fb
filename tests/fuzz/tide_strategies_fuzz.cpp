// Fuzz target of the tide strategy streams: the first byte picks the class
// (the kinds -1, -2, -3, -9, 1, 2 in turn), the rest is read through the
// byte-vector archive. A read either ends with the archive's error or gives
// a strategy whose stream reads back to the same bytes and an equal clone.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "survey_config/tides/tide_strategy.h"
#include "tests/fuzz/archive_round_trip_fuzz.h"

namespace {

using zav_fuzz::archive_round_trip::ReadWriteReadBack;

std::unique_ptr<Zav::Tides::CTideStrategyBase> MakeStrategy(std::uint8_t selector)
{
    constexpr int kinds[] = {-1, -2, -3, -9, 1, 2};
    return Zav::Tides::CreateTideStrategy(kinds[selector % 6]);
}

bool SameStrategy(const Zav::Tides::CTideStrategyBase& back, const Zav::Tides::CTideStrategyBase& first)
{
    return back.kind() == first.kind() && back.get_id() == first.get_id();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ReadWriteReadBack(data, size, MakeStrategy, SameStrategy);
}
