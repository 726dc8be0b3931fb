// The EM water-column datagram ('k', 107): header counts, transmit sectors and
// per receive beam a head and its signed sample bytes, decoded into a
// WaterColumnPing the caller owns. Every table, head and sample run is checked
// against the datagram's end byte before the ping is touched.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "libraries/decode/em_codec.h"
#include "libraries/decode/water_column_ping.h"

namespace KongsbergEM {

constexpr uint8_t kWaterColumnType = 107;  // 'k'
// Offset of the first transmit sector; the head fields end at 38.
constexpr int kWaterColumnSectorsOffset = 40;
constexpr int kWaterColumnHeaderEnd = 38;
constexpr int kWaterColumnSectorSize = 6;
constexpr int kWaterColumnBeamHeadSize = 10;

class CWaterColumn : public CCodecBase {
public:
    struct sHeader {
        int32_t pingCounter;
        int32_t serialNumber;
        int32_t datagramCount;
        int32_t datagramNumber;
        int32_t txSectorCount;
        int32_t totalBeamCount;
        int32_t beamCount;        // beams in this datagram
        double soundSpeed;        // m/s
        double sampleRate;        // Hz
        double txHeave;           // m
    };

    struct sTxSector {
        double tiltAngle;      // degrees
        int32_t frequency;     // Hz
        int32_t sectorNumber;
    };

    // `target` is filled by Decode and not owned.
    explicit CWaterColumn(WaterColumnPing* target);
    ~CWaterColumn() override = default;
    // Another ping (or none) for the next Decode; the decoder keeps its storage.
    void SetTarget(WaterColumnPing* target) { m_target = target; }

    // Decodes one 'k' datagram of `length` bytes (start byte to checksum).
    // False, with the ping untouched, when the frame fails ParseHeader, the
    // type is not 107, or the sector table, a beam head or a sample run would
    // reach the end byte. Else the ping gets the header values and Nrx beams
    // (their sample arrays replaced) and true.
    bool Decode(const uint8_t* data, int length) override;
    // Encoding is not supported: always false.
    bool Encode(void* target) override;
    // Sectors emptied, header and maximum sample count zero.
    void Reset() override;

    const sHeader& GetHeader() const { return m_header; }
    const std::map<int, sTxSector>& GetSectors() const { return m_sectors; }
    int GetMaxSampleCount() const { return m_maxSampleCount; }

private:
    // True when every sector, beam head and sample run ends before the end
    // byte; reads counts only.
    bool CheckLayout(const uint8_t* data, int length, const sHeader& header) const;

    WaterColumnPing* m_target;
    sHeader m_header{};
    std::map<int, sTxSector> m_sectors;
    // Entries of m_sectors removed by Reset, reused before allocating: one
    // decoder decoding datagram after datagram allocates nothing.
    std::vector<std::map<int, sTxSector>::node_type> m_spareSectors;
    int32_t m_maxSampleCount = 0;
};

// Sets the order's swap flag from the datagram and reads the header fields at
// 12 ... 33 as Decode does. All zero when datagram or order is null or length
// is below 38.
CWaterColumn::sHeader ReadWaterColumnHeader(const uint8_t* datagram, int length, CByteOrder* order);

}  // namespace KongsbergEM
