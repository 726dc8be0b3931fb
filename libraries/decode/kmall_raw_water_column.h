// A parsed KMALL #MWC as a water-column ping and as a raw-data decoder.
#pragma once

#include "foundation/time/zav_time.h"
#include "libraries/decode/kmall_datagrams.h"
#include "libraries/decode/raw_data_decoder.h"
#include "libraries/decode/water_column_ping.h"

namespace Zav::Decode::Kongsberg::KMALL::Translation {

class RawWaterColumn : public IRawDataDecoder {
public:
    // `datagram` is not owned and must outlive this object. With
    // useGivenTime, GetTime answers `time` instead of the header's time.
    RawWaterColumn(const MwcDatagram* datagram, const CZAVTime& time, bool useGivenTime);

    // False for a null ping (or without a datagram). Else header values, one
    // beam per entry (number i + 1, angle -pointing angle, start sample from
    // the entry, tilt of its sector or 0.0 when the sector is not in the list)
    // and the amplitude bytes unscaled; true.
    bool FillPing(WaterColumnPing* ping) const;

    int GetSystemCount() override { return 1; }
    // The receive transducer index + 1, "%d".
    CString GetSystemText(int system) override;
    bool HasSystem(int) override { return true; }
    int GetDecoderTypeClass(int) override { return 3; }
    SYSTEMTIME GetTime(int system) override;
    int GetManufacturer(int) override { return 2; }
    int GetModel(int system) override;
    int GetDecoderType(int) override { return 10215; }
    bool HasPingNumber() override { return true; }
    bool HasSoundSpeed() override { return true; }
    bool HasSampleRate() override { return true; }
    int GetPingNumber(int system) override;
    double GetSoundSpeed(int system) override;
    double GetSampleRate(int system) override;
    int GetDataSize(int system) override;
    const unsigned char* GetData(int system) override;
    bool HasBeamImage() override { return false; }

private:
    const MwcDatagram* m_datagram;
    CZAVTime m_time;
    bool m_useGivenTime;
};

}  // namespace Zav::Decode::Kongsberg::KMALL::Translation
