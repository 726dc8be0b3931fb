// Fuzz target of the readers of live records from a system's data buffer: the
// first input byte is the record type, the rest the bytes a caller holds.
// Size, time, owners and ping are read from a buffer padded to the largest
// fixed record; the beam selection and the raw-samples accessor get only the
// held bytes and must stay inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "survey_config/records/beam_entries.h"
#include "survey_config/records/raw_samples.h"
#include "survey_config/records/record_types.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const int type = data[0];
    const size_t held = size - 1;
    // Exactly the held bytes, on the heap, so that a read past them is seen.
    std::vector<unsigned char> record(data + 1, data + size);
    std::vector<unsigned char> padded(record);
    padded.resize(std::max<size_t>(held, 712), 0);

    const int recordSize = GetRecordSize(type, padded.data());
    Check(recordSize >= 0);
    CZAVTime time;
    GetRecordTime(time, type, padded.data());
    std::set<int> owners;
    CollectRecordOwnerIds(owners, type, padded.data(), static_cast<int>(held));
    Check(!owners.empty());
    GetRecordPingNumber(type, padded.data());
    IsSensorRecord(type, padded.data());

    for (int beam : {1, 2, 100, 0x7FFFFFFF}) {
        const sEchoSounderBeamEntry* entry = SelectBeamEntry(type, record.data(), held, beam);
        if (entry != nullptr) {
            const auto* p = reinterpret_cast<const unsigned char*>(entry);
            Check(p >= record.data() + 80 && p + sizeof *entry <= record.data() + held);
            double value = 0;
            std::memcpy(&value, p + 8, sizeof value);
        }
    }

    const CESRawSamples samples(reinterpret_cast<const sRawSamplesRecord*>(record.data()), held);
    std::vector<float> out;
    samples.GetSamples(out);
    Check(out.size() <= held);
    // Whatever the record's type and count say, no more samples than its
    // bytes hold, and none for a type of no width.
    Check(samples.GetSampleCount() <= (held >= sizeof(sRawSamplesRecord) ? held - sizeof(sRawSamplesRecord) : 0));
    samples.GetStartTime();
    samples.GetSampleWindowEnd();

    if (held >= sizeof(sRawDataRecord)) {
        sRawDataRecordFull wide;
        RawDataRecordFromCompact(&wide, reinterpret_cast<const sRawDataRecord*>(record.data()));
        sRawDataRecord compact;
        std::memset(&compact, 0, sizeof compact);
        ConvertToRawDataRecord(&compact, &wide);
    }
    return 0;
}
