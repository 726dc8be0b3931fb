// The R2Sonic bathymetry section readers: the packet header into a multibeam
// record head, then ranges, angles, quality and intensities into its beams.
// Each reader checks the bytes it reads against the section's size.
#include "libraries/decode/r2sonic_bathymetry.h"

#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "libraries/decode/r2sonic_packet.h"

namespace {

// The beam count of the head, 0 when negative.
int64_t BeamCount(const R2SonicBathyRecord* record)
{
    // The 64-bit result keeps size sums such as 4 + 2 * count in the readers from overflowing int.
    return record->head.BeamCount > 0 ? record->head.BeamCount : 0;
}

// The beam array sized to the head's beam count.
void SizeBeams(R2SonicBathyRecord* record)
{
    const INT_PTR count = static_cast<INT_PTR>(BeamCount(record));
    if (count == 0)
        record->beams.RemoveAt(0, record->beams.GetSize());  // the storage stays for the next packet
    else
        record->beams.SetSize(count);
}

}  // namespace

bool R2SonicSectionReader::DecodeBathyHead(const R2SonicSection& s, R2SonicBathyRecord* record,
                                           double* steering) const
{
    R2SonicHeader header;
    // The header is decoded into a local first, so a refused section leaves the record as it was.
    if (record == nullptr || !DecodeH0(s, &header) || header.points > kR2SonicMaxBeams)
        return false;
    sMultibeamRecord& head = record->head;
    const SYSTEMTIME time = TimeToSystemTime(CZAVTime(header.time));
    // The raw bytes of a SYSTEMTIME are copied, so Time needs at least its 16 bytes and the same
    // layout.
    std::memcpy(&head.Time, &time, sizeof time);
    head.Word24 = 0;
    head.ValueKind = 0;
    head.SampleRate = 1;
    head.PingNumber = header.pingNumber;
    head.BeamCount = header.points;
    head.SoundVelocity = header.soundSpeed;
    const float pingRate = static_cast<float>(header.pingRate);
    // The rate is narrowed to float and its four bytes are stored at the start of Carried40.
    std::memcpy(head.Carried40, &pingRate, sizeof pingRate);
    record->beams.RemoveAt(0, record->beams.GetSize());
    // Sizing relies on head.BeamCount set above. The other readers take their count from it too,
    // so this head has to be decoded before them.
    SizeBeams(record);
    for (INT_PTR i = 0; i < record->beams.GetSize(); ++i)
        std::memset(&record->beams[i], 0, sizeof(sEchoSounderBeamEntry));
    if (steering != nullptr)
        *steering = header.txSteeringVertical;
    // A header with zero points still updates the head and steering and empties the beams, yet
    // answers false.
    return header.points != 0;
}

bool R2SonicSectionReader::DecodeR0(const R2SonicSection& s, R2SonicBathyRecord* record) const
{
    // The section holds a 4-byte factor and one 16-bit count per beam, so 256 beams need 516
    // bytes.
    if (record == nullptr || s.type != kR2SonicR0 || s.size < 4 + 2 * BeamCount(record))
        return false;
    const float f = F32(s.data);
    SizeBeams(record);
    for (INT_PTR i = 0; i < record->beams.GetSize(); ++i) {
        sEchoSounderBeamEntry& b = record->beams[i];
        b.BeamNumber = static_cast<int32_t>(i + 1);
        // Count times factor is the two-way time and half of it the one-way time: count 2000 with
        // factor 0.00001 gives 0.01.
        b.Value1 = static_cast<float>(U16(s.data + 4 + 2 * i)) * (f * 0.5f);
    }
    return true;
}

bool R2SonicSectionReader::DecodeA0(const R2SonicSection& s, R2SonicBathyRecord* record, double steering) const
{
    if (record == nullptr || s.type != kR2SonicA0 || s.size < 32)
        return false;
    const double a = static_cast<double>(F32(s.data)) * kR2SonicDegreesPerRadian;
    const double b = static_cast<double>(F32(s.data + 4)) * kR2SonicDegreesPerRadian;
    SizeBeams(record);
    const INT_PTR n = record->beams.GetSize();
    // One beam has no spacing: it points at the first angle.
    const double step = n > 1 ? std::fabs(b - a) / static_cast<double>(n - 1) : 0.0;
    for (INT_PTR i = 0; i < n; ++i) {
        // With a = -60, b = 60 and 121 beams the step is 1 degree, so beam index 0 gets -60 and
        // index 120 gets 60.
        record->beams[i].Value3 = step * static_cast<double>(i) + a;
        record->beams[i].Value2 = steering;
    }
    return true;
}

bool R2SonicSectionReader::DecodeA2(const R2SonicSection& s, R2SonicBathyRecord* record, double steering) const
{
    if (record == nullptr || s.type != kR2SonicA2 || s.size < 2 * BeamCount(record) + 32)
        return false;
    const double a = static_cast<double>(F32(s.data)) * kR2SonicDegreesPerRadian;
    // Unlike the start angle, the step stays in radians here and is converted as each increment is
    // added.
    const double step = F32(s.data + 4);
    SizeBeams(record);
    double c = a;
    for (INT_PTR i = 0; i < record->beams.GetSize(); ++i) {
        // The sum grows before it is stored, so the first beam already includes its own increment.
        // From -60 degrees with step 0.001 and counts 10 and 10, the beams get about -59.427 and
        // -58.854.
        c += static_cast<double>(U16(s.data + 32 + 2 * i)) * step * kR2SonicDegreesPerRadian;
        record->beams[i].Value3 = c;
        record->beams[i].Value2 = steering;
    }
    return true;
}

bool R2SonicSectionReader::DecodeQ0(const R2SonicSection& s, R2SonicBathyRecord* record) const
{
    // The section's bytes are not read; its type and size only decide whether the clearing takes
    // place.
    if (record == nullptr || s.type != kR2SonicQ0 || s.size < BeamCount(record) / 2)
        return false;
    SizeBeams(record);
    for (INT_PTR i = 0; i < record->beams.GetSize(); ++i)
        record->beams[i].Quality[0] = 0;
    return true;
}

bool R2SonicSectionReader::DecodeI1(const R2SonicSection& s, R2SonicBathyRecord* record) const
{
    if (record == nullptr || s.type != kR2SonicI1 || s.size < 2 * BeamCount(record) + 4)
        return false;
    const float f = F32(s.data);
    SizeBeams(record);
    // One factor scales the whole section: a count of 300 with factor 0.5 gives 150.
    for (INT_PTR i = 0; i < record->beams.GetSize(); ++i)
        record->beams[i].Reflectivity = static_cast<float>(U16(s.data + 4 + 2 * i)) * f;
    return true;
}
