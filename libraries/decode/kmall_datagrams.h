// KMALL #MWC (water column) and #MRZ (soundings and seabed image) parsed as
// thin little-endian views over the caller's datagram bytes. Every object is
// checked against the bytes that remain before its view is taken; declared
// sizes, counts and entry sizes must fit, else ParseError with the object's
// message. Nothing is copied: the caller keeps the bytes alive.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/time/zav_time.h"
#include "libraries/decode/little_endian_fields.h"

namespace Zav::Decode::Kongsberg::KMALL {

class ParseError : public std::runtime_error {
public:
    explicit ParseError(const std::string& text) : std::runtime_error(text) {}
};

namespace detail {
using Zav::Decode::LittleEndian::F32;
using Zav::Decode::LittleEndian::U16;
using Zav::Decode::LittleEndian::U32;
}  // namespace detail

// The 20-byte datagram header.
class DatagramHeader {
public:
    static constexpr int kSize = 20;
    explicit DatagramHeader(const uint8_t* p = nullptr) : m_p(p) {}
    uint32_t DatagramSize() const { return detail::U32(m_p); }
    std::string DatagramType() const { return std::string(reinterpret_cast<const char*>(m_p) + 4, 4); }
    uint8_t Version() const { return m_p[8]; }
    uint8_t SystemId() const { return m_p[9]; }
    uint16_t EchoSounderId() const { return detail::U16(m_p + 10); }
    uint32_t TimeSeconds() const { return detail::U32(m_p + 12); }
    uint32_t TimeNanoseconds() const { return detail::U32(m_p + 16); }
    // seconds + nanoseconds / 1e9 as a time from Unix seconds.
    CZAVTime Time() const;

private:
    const uint8_t* m_p;
};

class Partition {
public:
    static constexpr int kSize = 4;
    explicit Partition(const uint8_t* p = nullptr) : m_p(p) {}
    uint16_t NumberOfDatagrams() const { return detail::U16(m_p); }
    uint16_t DatagramNumber() const { return detail::U16(m_p + 2); }

private:
    const uint8_t* m_p;
};

// The common part of the multibeam datagrams.
class MultibeamBody {
public:
    static constexpr int kMinimum = 12;
    explicit MultibeamBody(const uint8_t* p = nullptr) : m_p(p) {}
    uint16_t Size() const { return detail::U16(m_p); }
    uint16_t PingCounter() const { return detail::U16(m_p + 2); }
    uint8_t RxFansPerPing() const { return m_p[4]; }
    uint8_t RxFanIndex() const { return m_p[5]; }
    uint8_t SwathsPerPing() const { return m_p[6]; }
    uint8_t SwathAlongPosition() const { return m_p[7]; }
    uint8_t TxTransducerIndex() const { return m_p[8]; }
    uint8_t RxTransducerIndex() const { return m_p[9]; }
    uint8_t NumberOfRxTransducers() const { return m_p[10]; }
    uint8_t AlgorithmType() const { return m_p[11]; }

private:
    const uint8_t* m_p;
};

class WaterColumnTxInfo {
public:
    static constexpr int kMinimum = 12;
    explicit WaterColumnTxInfo(const uint8_t* p = nullptr) : m_p(p) {}
    uint16_t Size() const { return detail::U16(m_p); }
    uint16_t NumberOfTxSectors() const { return detail::U16(m_p + 2); }
    uint16_t BytesPerTxSector() const { return detail::U16(m_p + 4); }

private:
    const uint8_t* m_p;
};

class WaterColumnTxSectorData {
public:
    static constexpr int kMinimum = 16;
    explicit WaterColumnTxSectorData(const uint8_t* p = nullptr) : m_p(p) {}
    float TiltAngleReTx() const { return detail::F32(m_p); }

private:
    const uint8_t* m_p;
};

class WaterColumnRxInfo {
public:
    static constexpr int kMinimum = 16;
    explicit WaterColumnRxInfo(const uint8_t* p = nullptr) : m_p(p) {}
    uint16_t Size() const { return detail::U16(m_p); }
    uint16_t NumberOfBeams() const { return detail::U16(m_p + 2); }
    uint8_t BytesPerBeamEntry() const { return m_p[4]; }
    uint8_t PhaseFlag() const { return m_p[5]; }
    float SampleFrequency() const { return detail::F32(m_p + 8); }
    float SoundVelocity() const { return detail::F32(m_p + 12); }

private:
    const uint8_t* m_p;
};

// 1, 2, 3 bytes per sample for phase flag 0, 1, 2; 1 for any other value.
int BytesPerSample(int phaseFlag);

class WaterColumnRxBeamData {
public:
    static constexpr int kMinimum = 16;
    // Fields read from a beam entry: the angle up to the sample count.
    static constexpr int kFieldsRead = 12;
    WaterColumnRxBeamData(const uint8_t* p, int phaseFlag, int bytesPerBeamEntry)
        : m_p(p), m_phaseFlag(phaseFlag), m_bytesPerBeamEntry(bytesPerBeamEntry)
    {
    }
    float BeamPointingAngleReVertical() const { return detail::F32(m_p); }
    uint16_t StartRangeSampleNumber() const { return detail::U16(m_p + 4); }
    uint16_t DetectedRangeInSamples() const { return detail::U16(m_p + 6); }
    uint16_t BeamTxSectorNumber() const { return detail::U16(m_p + 8); }
    uint16_t NumberOfSamples() const { return detail::U16(m_p + 10); }
    const int8_t* Amplitudes() const { return reinterpret_cast<const int8_t*>(m_p + m_bytesPerBeamEntry); }
    int PhaseFlag() const { return m_phaseFlag; }
    // Bytes of the entry with its samples.
    int64_t Length() const
    {
        return int64_t{BytesPerSample(m_phaseFlag)} * NumberOfSamples() + m_bytesPerBeamEntry;
    }

private:
    const uint8_t* m_p;
    int m_phaseFlag;
    int m_bytesPerBeamEntry;
};

class MwcDatagram {
public:
    // Nothing parsed yet: no sectors, no beams, no data.
    MwcDatagram() = default;
    // Parses the #MWC of `size` bytes; throws ParseError when any object does
    // not fit. The type is not tested.
    MwcDatagram(const uint8_t* data, unsigned size);
    // The same into this object, its lists' storage reused: parsing datagram
    // after datagram into one object allocates nothing once it has held the
    // largest. After a ParseError the object holds a partial parse.
    void Parse(const uint8_t* data, unsigned size);

    DatagramHeader header;
    Partition partition;
    MultibeamBody body;
    WaterColumnTxInfo txInfo;
    std::vector<WaterColumnTxSectorData> sectors;
    WaterColumnRxInfo rxInfo;
    std::vector<WaterColumnRxBeamData> beams;
    const uint8_t* data = nullptr;
    unsigned size = 0;
};

class PingInfo {
public:
    // Fields read run to the sound speed at 100.
    static constexpr int kFieldsRead = 104;
    explicit PingInfo(const uint8_t* p = nullptr) : m_p(p) {}
    uint16_t Size() const { return detail::U16(m_p); }
    uint16_t NumberOfTxSectors() const { return detail::U16(m_p + 92); }
    uint16_t BytesPerTxSector() const { return detail::U16(m_p + 94); }
    float SoundSpeedAtTxDepth() const { return detail::F32(m_p + 100); }

private:
    const uint8_t* m_p;
};

class SectorInfo {
public:
    static constexpr int kMinimum = 36;
    explicit SectorInfo(const uint8_t* p = nullptr) : m_p(p) {}
    const uint8_t* Data() const { return m_p; }

private:
    const uint8_t* m_p;
};

class RxInfo {
public:
    static constexpr int kFieldsRead = 32;
    explicit RxInfo(const uint8_t* p = nullptr) : m_p(p) {}
    uint16_t Size() const { return detail::U16(m_p); }
    uint16_t MaxMainSoundings() const { return detail::U16(m_p + 2); }
    uint16_t BytesPerSounding() const { return detail::U16(m_p + 6); }
    float SeabedImageSampleRate() const { return detail::F32(m_p + 12); }
    uint16_t NumberOfExtraDetections() const { return detail::U16(m_p + 26); }
    uint16_t NumberOfExtraDetectionClasses() const { return detail::U16(m_p + 28); }
    uint16_t BytesPerClass() const { return detail::U16(m_p + 30); }

private:
    const uint8_t* m_p;
};

class ExtraDetectionClassInfo {
public:
    explicit ExtraDetectionClassInfo(const uint8_t* p = nullptr) : m_p(p) {}
    const uint8_t* Data() const { return m_p; }

private:
    const uint8_t* m_p;
};

class SoundingDefinition {
public:
    static constexpr int kMinimum = 120;
    explicit SoundingDefinition(const uint8_t* p = nullptr) : m_p(p) {}
    float BeamAngleReRx() const { return detail::F32(m_p + 72); }
    uint16_t SeabedImageStartRange() const { return detail::U16(m_p + 114); }
    uint16_t SeabedImageCentreSample() const { return detail::U16(m_p + 116); }
    uint16_t SeabedImageSampleCount() const { return detail::U16(m_p + 118); }

private:
    const uint8_t* m_p;
};

class MrzDatagram {
public:
    // Parses the #MRZ of `size` bytes; throws ParseError when any object does
    // not fit. Soundings are the maximum main soundings, then the extra
    // detections; the seabed-image samples follow the last sounding.
    MrzDatagram(const uint8_t* data, unsigned size);
    // Nothing parsed yet: no sectors, classes or soundings, no data.
    MrzDatagram() = default;
    // The same into this object, its lists' storage reused (as
    // MwcDatagram::Parse).
    void Parse(const uint8_t* data, unsigned size);

    // Sum of the soundings' seabed-image sample counts.
    int64_t SeabedImageSampleCount() const;
    // Sample k of the seabed-image samples (k below SeabedImageSampleCount).
    int16_t SeabedImageSample(int64_t k) const;

    DatagramHeader header;
    Partition partition;
    MultibeamBody body;
    PingInfo pingInfo;
    std::vector<SectorInfo> sectors;
    RxInfo rxInfo;
    std::vector<ExtraDetectionClassInfo> extraDetectionClasses;
    std::vector<SoundingDefinition> soundings;
    const int16_t* seabedImageSamples = nullptr;  // unaligned: read with SeabedImageSample
    const uint8_t* data = nullptr;
    unsigned size = 0;
};

}  // namespace Zav::Decode::Kongsberg::KMALL
