// Decoding of the EM water-column datagram into a WaterColumnPing. A first
// pass walks the counts only and refuses any datagram whose parts would run
// into the end byte; the second pass fills the ping.
#include "libraries/decode/em_water_column.h"

#include <algorithm>

namespace KongsbergEM {

// Turns a type 107 datagram into the beams of a ping that the caller owns. Decode clears its
// state, sets the byte order, parses the frame and reads the counts, then has CheckLayout walk
// them; the filling loops rely on that walk and test no bounds themselves. The header reader can
// also be called alone with a byte order of the caller's. Sector map nodes move between m_sectors
// and a spare list, so repeated decoding reuses them.
CWaterColumn::sHeader ReadWaterColumnHeader(const uint8_t* datagram, int length, CByteOrder* order)
{
    CWaterColumn::sHeader header{};
    if (datagram == nullptr || order == nullptr || length < kWaterColumnHeaderEnd)
        return header;
    order->swap = IsBigEndianDatagram(datagram) ? 1 : 0;
    const CByteOrder& o = *order;
    header.pingCounter = o.ReadUInt16(datagram + 12);
    header.serialNumber = o.ReadUInt16(datagram + 14);
    header.datagramCount = o.ReadUInt16(datagram + 16);
    header.datagramNumber = o.ReadUInt16(datagram + 18);
    header.txSectorCount = o.ReadUInt16(datagram + 20);
    header.totalBeamCount = o.ReadUInt16(datagram + 22);
    header.beamCount = o.ReadUInt16(datagram + 24);
    header.soundSpeed = o.ReadUInt16(datagram + 26) * 0.1;
    header.sampleRate = static_cast<double>(o.ReadUInt32(datagram + 28)) * 0.01;
    header.txHeave = o.ReadInt16(datagram + 32) * 0.01;
    (void)o.ReadUInt32(datagram + 34);  // present in the layout, not used
    return header;
}

// The qualified call names this class's Reset directly, without virtual dispatch during
// construction.
CWaterColumn::CWaterColumn(WaterColumnPing* target) : m_target(target) { CWaterColumn::Reset(); }

bool CWaterColumn::Encode(void*) { return false; }

void CWaterColumn::Reset()
{
    // extract unhooks a node without freeing it, so its storage waits in the spare list for the
    // next datagram.
    while (!m_sectors.empty())
        m_spareSectors.push_back(m_sectors.extract(m_sectors.begin()));
    m_maxSampleCount = 0;
    m_header = sHeader{};
}

bool CWaterColumn::CheckLayout(const uint8_t* data, int length, const sHeader& header) const
{
    // Everything of the body must end at or before the end byte (length - 3).
    const int64_t end = int64_t{length} - 3;
    // Two sectors put the first beam at 40 + 2 * 6 = 52.
    int64_t p = kWaterColumnSectorsOffset + int64_t{kWaterColumnSectorSize} * header.txSectorCount;
    if (p > end)
        return false;
    for (int i = 0; i < header.beamCount; ++i) {
        if (p + kWaterColumnBeamHeadSize > end)
            return false;
        // The test above has shown that the beam head is present, so its count can be read. A beam
        // of 100 samples moves p on by 110.
        const int ns = m_byteOrder.ReadUInt16(data + p + 4);
        p += kWaterColumnBeamHeadSize + ns;
        if (p > end)
            return false;
    }
    return true;
}

bool CWaterColumn::Decode(const uint8_t* data, int length)
{
    Reset();
    if (data == nullptr || length < kFrameHeadSize)
        return false;
    // Must come before ParseHeader, which reads model, date and time in this order.
    m_byteOrder.swap = IsBigEndianDatagram(data) ? 1 : 0;
    if (!ParseHeader(data, length) || m_type != kWaterColumnType)
        return false;
    // Under 38 bytes this returns zero counts, and CheckLayout still refuses the datagram because
    // the sector offset of 40 lies past its end byte.
    const sHeader header = ReadWaterColumnHeader(data, length, &m_byteOrder);
    if (!CheckLayout(data, length, header) || m_target == nullptr)
        return false;
    // Stored only once all checks have passed; after a refusal the header stays zero from Reset.
    m_header = header;

    WaterColumnPing& ping = *m_target;
    ping.pingNumber = header.pingCounter;
    ping.time = GetTimeSince1970();
    ping.sampleRate = header.sampleRate;
    ping.soundSpeed = header.soundSpeed;
    ping.Resize(header.beamCount, -1);

    // The tilt of every sector number a beam may name (a byte), looked up per
    // beam; the last sector of a number wins, as in the sector table.
    double tilt[256];
    // The tilt table is not initialised, so this marks the entries that were written. A beam
    // naming an absent sector gets tilt 0.
    bool known[256] = {};
    const uint8_t* p = data + kWaterColumnSectorsOffset;
    for (int s = 0; s < header.txSectorCount; ++s, p += kWaterColumnSectorSize) {
        sTxSector sector{};
        sector.tiltAngle = m_byteOrder.ReadInt16(p) * 0.01;
        sector.frequency = int32_t{m_byteOrder.ReadUInt16(p + 2)} * 10;
        sector.sectorNumber = p[4];
        tilt[p[4]] = sector.tiltAngle;
        known[p[4]] = true;
        const auto found = m_sectors.find(sector.sectorNumber);
        if (found != m_sectors.end()) {
            found->second = sector;
        } else if (m_spareSectors.empty()) {
            m_sectors.emplace(sector.sectorNumber, sector);
        } else {
            auto node = std::move(m_spareSectors.back());
            m_spareSectors.pop_back();
            // A node's key can be changed only while it is outside a map; inserting it afterwards
            // allocates nothing.
            node.key() = sector.sectorNumber;
            node.mapped() = sector;
            m_sectors.insert(std::move(node));
        }
    }

    // The sector loop has left p on the first beam head.
    for (int i = 0; i < header.beamCount; ++i) {
        WaterColumnBeam& beam = *ping.beams[static_cast<size_t>(i)];
        beam.flag = false;
        // Hundredths of a degree with the sign turned: 4500 becomes -45.
        beam.beamAngle = m_byteOrder.ReadInt16(p) * -0.01;
        beam.startSample = m_byteOrder.ReadUInt16(p + 2);
        const int ns = m_byteOrder.ReadUInt16(p + 4);
        beam.detectedRange = m_byteOrder.ReadUInt16(p + 6);
        beam.txTiltAngle = known[p[8]] ? tilt[p[8]] : 0.0;
        // A stored 7 gives beam 8, while 255 gives way to the loop index, so index 300 gives beam
        // 301.
        beam.beamNumber = (p[9] == 255 ? i : p[9]) + 1;
        p += kWaterColumnBeamHeadSize;
        beam.SetSamplesFromBytes(ns, reinterpret_cast<const int8_t*>(p), 1.0);
        m_maxSampleCount = std::max(m_maxSampleCount, ns);
        p += ns;
    }
    return true;
}

}  // namespace KongsbergEM
