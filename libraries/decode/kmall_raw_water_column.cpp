// Translation of a parsed #MWC into a WaterColumnPing and the raw-data
// decoder answers.
#include "libraries/decode/kmall_raw_water_column.h"

#include "foundation/time/time_value.h"
#include "foundation/time/windows_time.h"

namespace Zav::Decode::Kongsberg::KMALL::Translation {

// Presents one parsed #MWC in two forms: FillPing copies its header values and beams into a
// WaterColumnPing, and the getters answer straight from the same datagram. The constructor only
// stores its arguments, so a datagram parsed again later changes the answers. Without a datagram
// the getters give 0, "0" or null.
RawWaterColumn::RawWaterColumn(const MwcDatagram* datagram, const CZAVTime& time, bool useGivenTime)
    : m_datagram(datagram), m_time(time), m_useGivenTime(useGivenTime)
{
}

bool RawWaterColumn::FillPing(WaterColumnPing* ping) const
{
    if (ping == nullptr || m_datagram == nullptr)
        return false;
    const MwcDatagram& d = *m_datagram;
    ping->pingNumber = d.body.PingCounter();
    const CZAVTime time = d.header.Time();
    sTimeValue tv{};
    time.GetTimeValue(tv);
    // An unset time is written as an all-zero record.
    const bool set = tv.day != 0 || tv.seconds != 0.0;
    // Day 40587 is 1 January 1970 as a Modified Julian Day, so day 40588 with 10 seconds becomes
    // 86410.
    ping->time = set ? (static_cast<double>(tv.day) - 40587.0) * 86400.0 + tv.seconds : 0.0;
    ping->sampleRate = d.rxInfo.SampleFrequency();
    ping->soundSpeed = d.rxInfo.SoundVelocity();
    // The beams must exist before the loop, which dereferences beams[i] for each entry.
    ping->Resize(static_cast<int>(d.beams.size()), -1);
    for (size_t i = 0; i < d.beams.size(); ++i) {
        const WaterColumnRxBeamData& entry = d.beams[i];
        WaterColumnBeam& beam = *ping->beams[i];
        beam.beamNumber = static_cast<int>(i) + 1;
        beam.beamAngle = -static_cast<double>(entry.BeamPointingAngleReVertical());
        beam.detectedRange = entry.DetectedRangeInSamples();
        beam.flag = false;
        beam.startSample = entry.StartRangeSampleNumber();
        beam.rangeOffset = 0.0f;
        const size_t sector = entry.BeamTxSectorNumber();
        // The sector number serves as a zero-based index: with three sectors, 0 to 2 find a tilt
        // and 3 falls back to 0.0.
        beam.txTiltAngle = sector < d.sectors.size() ? static_cast<double>(d.sectors[sector].TiltAngleReTx()) : 0.0;
        beam.SetSamplesFromBytes(entry.NumberOfSamples(), entry.Amplitudes(), 1.0);
    }
    return true;
}

CString RawWaterColumn::GetSystemText(int)
{
    CString text;
    // Adding 1 happens in int, so index 255 gives "256"; "0" can only mean that there is no
    // datagram.
    text.Format("%d", m_datagram ? m_datagram->body.RxTransducerIndex() + 1 : 0);
    return text;
}

SYSTEMTIME RawWaterColumn::GetTime(int)
{
    // The stored time also answers when there is no datagram, even if useGivenTime is false.
    if (m_useGivenTime || m_datagram == nullptr)
        return TimeToSystemTime(m_time);
    return TimeToSystemTime(m_datagram->header.Time());
}

int RawWaterColumn::GetModel(int) { return m_datagram ? m_datagram->header.EchoSounderId() : 0; }
int RawWaterColumn::GetPingNumber(int) { return m_datagram ? m_datagram->body.PingCounter() : 0; }
double RawWaterColumn::GetSoundSpeed(int) { return m_datagram ? m_datagram->rxInfo.SoundVelocity() : 0.0; }
double RawWaterColumn::GetSampleRate(int) { return m_datagram ? m_datagram->rxInfo.SampleFrequency() : 0.0; }
int RawWaterColumn::GetDataSize(int) { return m_datagram ? static_cast<int>(m_datagram->size) : 0; }
const unsigned char* RawWaterColumn::GetData(int) { return m_datagram ? m_datagram->data : nullptr; }

}  // namespace Zav::Decode::Kongsberg::KMALL::Translation
