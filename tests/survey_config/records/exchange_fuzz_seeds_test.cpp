// Writes the seed corpus of the exchange_records fuzz target: run by hand
// with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed is an operation
// byte, a parameter byte and a record laid out by offset with the record
// builder: live records for the forward converters, exchange records (made by
// the converters) for the reverse ones, and data records with tails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/time/windows_time.h"
#include "survey_config/records/exchange_converters.h"
#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::Bytes;
using zav_test::RecordBytes;

void WriteSeed(const std::string& folder, const std::string& name, std::uint8_t op, std::uint8_t parameter,
               const Bytes& record)
{
    Bytes bytes{op, parameter};
    bytes.insert(bytes.end(), record.begin(), record.end());
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A live record of `size` bytes with a time at `timeAt`, doubles and a few
// int32 and texts spread over it.
RecordBytes Live(std::size_t size, std::size_t timeAt)
{
    RecordBytes r(size);
    r.Put(timeAt, TimeToSystemTime(CZAVTime(2024, 3, 1, 12, 59, 50.5)));
    for (std::size_t offset = timeAt + 16; offset + 8 <= size; offset += 16) {
        r.Double(offset, 1.5 * static_cast<double>(offset));
        if (offset + 12 <= size) r.Int32(offset + 8, static_cast<std::int32_t>(offset));
    }
    return r;
}

TEST(FuzzSeeds, DISABLED_WriteExchangeRecordSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/exchange_records";

    struct PairSeed {
        const char* name;
        std::size_t recordSize;
        std::size_t timeAt;
        void (*forward)(const void*, void*);
        std::size_t exchangeSize;
    };
    const PairSeed pairs[] = {
        {"fix", kFixRecordSize, 0, FixToExchange, kFixExchangeSize},
        {"pps", kPpsRecordSize, 32, PpsToExchange, kPpsExchangeSize},
        {"pps_timetag", kPpsTimetagRecordSize, 40, PpsTimetagToExchange, kPpsTimetagExchangeSize},
        {"pps_pulse", kPpsPulseRecordSize, 24, PpsPulseToExchange, kPpsPulseExchangeSize},
        {"depth", kDepthRecordSize, 2, DepthToExchange, kDepthExchangeSize},
        {"usbl", kUsblRecordSize, 0, UsblToExchange, kUsblExchangeSize},
        {"attitude", kAttitudeRecordSize, 0, AttitudeToExchange, kAttitudeExchangeSize},
        {"value", kValueRecordSize, 0, ValueToExchange, kValueExchangeSize},
        {"value_gps", kValueGpsRecordSize, 0, ValueGpsToExchange, kValueGpsExchangeSize},
        {"ephemeris", kEphemerisRecordSize, 0, EphemerisToExchange, kEphemerisExchangeSize},
        {"ionosphere", kIonosphereRecordSize, 0, IonosphereToExchange, kIonosphereExchangeSize},
        {"meteo", kMeteoRecordSize, 0, MeteoToExchange, kMeteoExchangeSize},
        {"p594", kP594RecordSize, 0, P594ToExchange, kP594ExchangeSize},
        {"layback", kLaybackRecordSize, 0, LaybackToExchange, kLaybackExchangeSize},
    };
    std::uint8_t op = 0;
    for (const PairSeed& p : pairs) {
        RecordBytes record = Live(p.recordSize, p.timeAt);
        if (std::string(p.name) == "p594") record.Text(20, "LINE-0001").Text(92, "remark").Text(188, "abc");
        if (std::string(p.name) == "fix") record.Text(20, "FIX TEXT SIXTEEN");
        WriteSeed(folder, std::string(p.name) + "_record.bin", op, 0, record);
        Bytes exchange(p.exchangeSize);
        p.forward(record.data(), exchange.data());
        WriteSeed(folder, std::string(p.name) + "_exchange.bin", op, 1, exchange);
        ++op;
    }

    // The special operations follow the pairs.
    RecordBytes differential = Live(kDifferentialRecordSize, 0);
    differential.Int32(24, 3).Int32(28, 1).Double(88, 10.0).Double(152, 3590.0);
    WriteSeed(folder, "differential_set1.bin", op, 0, differential);
    WriteSeed(folder, "differential_set2.bin", op, 2, differential);
    RecordBytes position = Live(256, 0);
    position.Int32(36, 0).Double(40, 52.5).Int32(52, 0).Double(56, -4.25).Int32(68, 0).Double(72, 12.0);
    for (int i = 0; i < 6; ++i) position.Int32(184 + 4 * i, i == 5 ? -1 : 2);
    position.Float(248, 3.5f);
    WriteSeed(folder, "position.bin", op + 1, 3, position);
    RecordBytes event(kFixEventSize);
    event.Int32(4, 12).Text(24, "EVENT TEXT OF TWENTY").Int32(44, 2);
    WriteSeed(folder, "fix_event.bin", op + 2, 0, event);
    RecordBytes definition(104);
    definition.Int32(0, 54).Int32(4, 21).Text(8, "SONAR").Int32(28, 3).Text(79, "0123456789").Text(90, "abc");
    WriteSeed(folder, "builders.bin", op + 3, 2, definition);
    // Data records with tails: ids 145 and 148 (op + 4 covers ids 0..255),
    // 263 (op + 5 covers 256..511).
    WriteSeed(folder, "data_145.bin", op + 4, 145, RecordBytes(40 + 64).Put<std::uint16_t>(20, 2));
    WriteSeed(folder, "data_148.bin", op + 4, 148, RecordBytes(220).Int32(80, 2).Int32(76, 3));
    WriteSeed(folder, "data_242.bin", op + 4, 242, Live(152, 48));
    WriteSeed(folder, "data_219_caption.bin", op + 4, 219, RecordBytes(352).Text(32, "Singlebeam"));
    WriteSeed(folder, "data_263.bin", op + 5, 263 - 256, RecordBytes(92 + 8).Int32(28, 68));
}

}  // namespace
