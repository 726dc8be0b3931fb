// Parsing of the KMALL #MWC and #MRZ datagrams. The remaining byte count is
// signed and every declared size, count and entry size is checked against it
// before a view is taken, so no declared value can lead a read outside the
// datagram.
#include "libraries/decode/kmall_datagrams.h"

#include <boost/format.hpp>

namespace Zav::Decode::Kongsberg::KMALL {
namespace {

// Walks an MWC or MRZ datagram from front to back with a cursor. ParseCommon takes the header,
// partition and body that both kinds share; each Parse then reads info blocks for counts and entry
// sizes and steps through the tables they describe. A step requires the fields it reads, then
// moves on by the declared size, which may be larger than those fields. A shortfall throws
// ParseError and leaves the object partly filled. The datagram object keeps pointers into the
// caller's bytes, so these must outlive its use.
const char* const kPartition = "Insufficient data to parse Partition object";
const char* const kMultibeamBody = "Insufficient data to parse MultibeamBody object";
const char* const kTxInfo = "Insufficient data to parse WaterColumnTxInfo object";
const char* const kTxSector = "Insufficient data to parse WaterColumnTxSectorData object";
const char* const kRxInfo = "Insufficient data to parse WaterColumnRxInfo object";
const char* const kRxBeam = "Insufficient data to parse WaterColumnRxBeamData object";
const char* const kSectorInfo = "Insufficient data to parse SectorInfo object";
const char* const kSounding = "Insufficient data to parse SoundingDefinition object";
const char* const kPingInfo = "Insufficient data to parse PingInfo object";
const char* const kMrzRxInfo = "Insufficient data to parse RxInfo object";
const char* const kExtraClass = "Insufficient data to parse ExtraDetClassInfo object";
const char* const kSeabedImage = "Insufficient data to parse seabed image samples";

// A position in the datagram with the bytes that remain after it.
struct cursor {
    // p and remaining change together, so p + remaining stays at the end of the datagram.
    const uint8_t* p;
    int64_t remaining;

    // Tests only and does not move, so a caller can read an object's own size field before
    // stepping over it.
    void Require(int64_t bytes, const char* message) const
    {
        if (remaining < bytes)
            throw ParseError(message);
    }
    // Moves on by a declared size that must fit what remains and cover the
    // fields read from the object.
    void SkipDeclared(int64_t declared, int64_t covered, const char* message)
    {
        // A declared size below the covered bytes would set the next object on top of fields
        // already read: 4 declared with 6 covered throws.
        if (declared < covered || declared > remaining)
            throw ParseError(message);
        p += declared;
        remaining -= declared;
    }
};

// Header and partition, then the common part; returns the cursor after it.
cursor ParseCommon(const uint8_t* data, unsigned size, DatagramHeader& header, Partition& partition,
                   MultibeamBody& body)
{
    // Both fixed parts are tested at once, before either is built from the bytes.
    if (data == nullptr || size < static_cast<unsigned>(DatagramHeader::kSize + Partition::kSize))
        throw ParseError(kPartition);
    header = DatagramHeader(data);
    partition = Partition(data + DatagramHeader::kSize);
    cursor c{data + DatagramHeader::kSize + Partition::kSize,
             int64_t{size} - DatagramHeader::kSize - Partition::kSize};
    // The body's size is itself a field of the body, so the minimum has to be present before
    // Size() is read.
    c.Require(MultibeamBody::kMinimum, kMultibeamBody);
    body = MultibeamBody(c.p);
    c.SkipDeclared(body.Size(), MultibeamBody::kMinimum, kMultibeamBody);
    return c;
}

}  // namespace

CZAVTime DatagramHeader::Time() const
{
    // 100 s and 250000000 ns give 100.25. Near 1.7 billion seconds a double moves in steps of
    // about 0.24 microseconds, so the finest digits are rounded.
    return CZAVTime(static_cast<double>(TimeSeconds()) + static_cast<double>(TimeNanoseconds()) / 1e9);
}

int BytesPerSample(int phaseFlag)
{
    // A flag other than 1 or 2 is not refused but counts as one byte per sample.
    switch (phaseFlag) {
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 1;
    }
}

MwcDatagram::MwcDatagram(const uint8_t* bytes, unsigned length) { Parse(bytes, length); }

void MwcDatagram::Parse(const uint8_t* bytes, unsigned length)
{
    data = bytes;
    size = length;
    // Clearing a vector keeps its capacity, so an object parsed again can reuse the storage.
    sectors.clear();
    beams.clear();
    cursor c = ParseCommon(bytes, length, header, partition, body);

    c.Require(WaterColumnTxInfo::kMinimum, kTxInfo);
    txInfo = WaterColumnTxInfo(c.p);
    const int sectorCount = txInfo.NumberOfTxSectors();
    const int bytesPerSector = txInfo.BytesPerTxSector();
    c.SkipDeclared(txInfo.Size(), 6, kTxInfo);
    // Tested in 64 bits before the reserve, so a count too large for the data allocates nothing.
    // An entry size of 0 passes here, but SkipDeclared refuses it in the loop because it covers
    // fewer than 4 bytes.
    if (int64_t{sectorCount} * bytesPerSector > c.remaining)
        throw ParseError(kTxSector);
    sectors.reserve(static_cast<size_t>(sectorCount));
    for (int s = 0; s < sectorCount; ++s) {
        // Needed besides the table test, which goes by the declared entry size: if that is below
        // kMinimum, the last entry could reach past the end.
        c.Require(WaterColumnTxSectorData::kMinimum, kTxSector);
        sectors.emplace_back(c.p);
        c.SkipDeclared(bytesPerSector, 4, kTxSector);
    }

    c.Require(WaterColumnRxInfo::kMinimum, kRxInfo);
    rxInfo = WaterColumnRxInfo(c.p);
    const int beamCount = rxInfo.NumberOfBeams();
    const int phaseFlag = rxInfo.PhaseFlag();
    const int bytesPerEntry = rxInfo.BytesPerBeamEntry();
    // An entry must hold the fields read from each beam, so a smaller size is refused before any
    // beam is built.
    if (bytesPerEntry < WaterColumnRxBeamData::kFieldsRead)
        throw ParseError(kRxInfo);
    c.SkipDeclared(rxInfo.Size(), WaterColumnRxInfo::kMinimum, kRxInfo);
    // Bounds the count before the reserve by the entry size alone; the full length of each beam is
    // tested in the loop.
    if (int64_t{beamCount} * bytesPerEntry > c.remaining)
        throw ParseError(kRxBeam);
    beams.reserve(static_cast<size_t>(beamCount));
    for (int i = 0; i < beamCount; ++i) {
        c.Require(WaterColumnRxBeamData::kMinimum, kRxBeam);
        const WaterColumnRxBeamData beam(c.p, phaseFlag, bytesPerEntry);
        const int64_t beamLength = beam.Length();
        // Tested before the beam is stored, so the list holds only beams that fit in the datagram.
        if (beamLength > c.remaining)
            throw ParseError(
                (boost::format("Insufficient data to parse all (%1%) samples in WaterColumnRxBeamData object. "
                               "Size of data is %2% bytes") %
                 beam.NumberOfSamples() % c.remaining)
                    .str());
        beams.push_back(beam);
        // Beams differ in length, so the step is the beam's own length and not bytesPerEntry; each
        // beam's position depends on all those before it.
        c.p += beamLength;
        c.remaining -= beamLength;
    }
}

MrzDatagram::MrzDatagram(const uint8_t* bytes, unsigned length) { Parse(bytes, length); }

void MrzDatagram::Parse(const uint8_t* bytes, unsigned length)
{
    data = bytes;
    size = length;
    // Stays null until the last check has passed, so a failed parse does not keep a pointer into
    // an earlier buffer.
    seabedImageSamples = nullptr;
    sectors.clear();
    extraDetectionClasses.clear();
    soundings.clear();
    cursor c = ParseCommon(bytes, length, header, partition, body);

    c.Require(PingInfo::kFieldsRead, kPingInfo);
    pingInfo = PingInfo(c.p);
    const int sectorCount = pingInfo.NumberOfTxSectors();
    const int bytesPerSector = pingInfo.BytesPerTxSector();
    c.SkipDeclared(pingInfo.Size(), PingInfo::kFieldsRead, kPingInfo);
    if (int64_t{sectorCount} * bytesPerSector > c.remaining)
        throw ParseError(kSectorInfo);
    sectors.reserve(static_cast<size_t>(sectorCount));
    for (int s = 0; s < sectorCount; ++s) {
        c.Require(SectorInfo::kMinimum, kSectorInfo);
        sectors.emplace_back(c.p);
        c.SkipDeclared(bytesPerSector, 0, kSectorInfo);
    }

    c.Require(RxInfo::kFieldsRead, kMrzRxInfo);
    rxInfo = RxInfo(c.p);
    const int classCount = rxInfo.NumberOfExtraDetectionClasses();
    const int bytesPerClass = rxInfo.BytesPerClass();
    // Main soundings and extra detections share one table: 400 and 10 give 410 entries.
    const int soundingCount = int{rxInfo.MaxMainSoundings()} + rxInfo.NumberOfExtraDetections();
    const int bytesPerSounding = rxInfo.BytesPerSounding();
    c.SkipDeclared(rxInfo.Size(), RxInfo::kFieldsRead, kMrzRxInfo);
    if (int64_t{classCount} * bytesPerClass > c.remaining)
        throw ParseError(kExtraClass);
    extraDetectionClasses.reserve(static_cast<size_t>(classCount));
    for (int k = 0; k < classCount; ++k) {
        extraDetectionClasses.emplace_back(c.p);
        c.SkipDeclared(bytesPerClass, 0, kExtraClass);
    }

    // The minimum is tested apart from the product, since an entry size of 0 would make the
    // product 0 and pass for any count.
    if (bytesPerSounding < SoundingDefinition::kMinimum ||
        int64_t{soundingCount} * bytesPerSounding > c.remaining)
        throw ParseError(kSounding);
    soundings.reserve(static_cast<size_t>(soundingCount));
    for (int s = 0; s < soundingCount; ++s) {
        c.Require(SoundingDefinition::kMinimum, kSounding);
        soundings.emplace_back(c.p);
        c.SkipDeclared(bytesPerSounding, SoundingDefinition::kMinimum, kSounding);
    }

    // Has to follow the sounding loop, because the total is summed from the soundings just stored.
    // At two bytes a sample, 300 samples need 600 bytes.
    if (2 * SeabedImageSampleCount() > c.remaining)
        throw ParseError(kSeabedImage);
    seabedImageSamples = reinterpret_cast<const int16_t*>(c.p);
}

int64_t MrzDatagram::SeabedImageSampleCount() const
{
    // Summed in 64 bits, so the doubled total in Parse keeps its value; with no soundings it is 0.
    int64_t total = 0;
    for (const SoundingDefinition& s : soundings)
        total += s.SeabedImageSampleCount();
    return total;
}

int16_t MrzDatagram::SeabedImageSample(int64_t k) const
{
    int16_t v;
    // The samples may start at an odd address, so the two bytes are copied instead of read through
    // the int16_t pointer. They are taken in the host's byte order. k is not tested: it must lie
    // from 0 to SeabedImageSampleCount() - 1, after a Parse that succeeded.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(seabedImageSamples) + 2 * k, 2);
    return v;
}

}  // namespace Zav::Decode::Kongsberg::KMALL
