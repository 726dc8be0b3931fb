// The raw-samples path of the beam-samples decoder: one echo-sounder
// raw-samples record into a one-beam water-column ping, through a reused
// process-wide scratch array.
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/time/windows_time.h"

namespace {

constexpr std::size_t kRawSamplesHead = sizeof(sRawSamplesRecord);

// One array for every call: the worker converts thousands of records and
// keeps its allocation. One thread at a time (see the header).
std::vector<float>& Scratch()
{
    static std::vector<float>* scratch = new std::vector<float>();
    return *scratch;
}

}  // namespace

bool DecodeRawSamplesInto(WaterColumnPing& ping, const CESRawSamples& samples)
{
    const sRawSamplesRecord* record = samples.GetRecord();
    if (record == nullptr)
        return false;
    ping.pingNumber = record->PingNumber;
    ping.sampleRate = record->SampleRate;
    // The accessor moves even an unset record time (by a spacing of 0 when
    // the mode is 0) into a set one: a record without a time has none.
    SYSTEMTIME raw;
    std::memcpy(&raw, &record->Time, sizeof raw);
    const bool timeSet = SystemTimeToTimeValue(raw).seconds > -1.0;
    sTimeValue start;
    samples.GetStartTime().GetTimeValue(start);
    ping.time = timeSet && start.seconds > -1.0
                    ? static_cast<double>(start.day - 40587) * 86400.0 + start.seconds
                    : 0.0;
    ping.soundSpeed = record->SoundSpeed;
    // One beam; its samples are replaced below by the converted values (or
    // emptied), so the count a record claims is never allocated on trust.
    ping.Resize(1, -1);
    WaterColumnBeam& beam = *ping.beams[0];
    beam.startSample = static_cast<int32_t>(record->FirstSample);
    beam.beamNumber = 1;
    beam.flag = false;
    beam.detectedRange = static_cast<int32_t>(record->FirstSample);
    beam.txTiltAngle = 0.0;
    beam.beamAngle = 0.0;
    beam.rangeOffset = static_cast<float>(record->DecoderValue);
    std::vector<float>& scratch = Scratch();
    scratch.clear();
    samples.GetSamples(scratch);
    if (scratch.empty())
        beam.samples.clear();
    else
        beam.samples.assign(scratch.begin(), scratch.end());
    return true;
}

int BeamSamplesDecoder::DecodeRawSamples(const sRawSamplesRecord* record, std::size_t length)
{
    if (m_ping == nullptr)
        return kNoPingTarget;
    const CESRawSamples samples(record, length);
    return DecodeRawSamplesInto(*m_ping, samples) ? kWaterColumnDecoded : kDecodeFailed;
}

int BeamSamplesDecoder::DecodeRawSamples(const sRawSamplesRecord* record)
{
    if (m_ping == nullptr)
        return kNoPingTarget;
    if (record == nullptr)
        return kDecodeFailed;
    const std::size_t width = static_cast<std::size_t>(std::llabs(static_cast<long long>(record->SampleType)));
    return DecodeRawSamples(record, kRawSamplesHead + width * record->SampleCount);
}
