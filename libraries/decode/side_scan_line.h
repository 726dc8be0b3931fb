// C6041SideScanLine: one side-scan ping (header and owned channels), its
// compact little-endian stored form, both sides of the big-endian side-scan
// record, the channel layout it takes, and the line-wide processing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "libraries/decode/side_scan_channel.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CMBEImage;

#pragma pack(push, 1)
// Header of a stored line, little-endian; the channel records follow.
struct sStoredSideScanLine {
    uint16_t tag;
    uint16_t version;
    uint32_t headerWordA;
    uint32_t headerWordB;
    uint32_t sourceId;
    uint32_t pingNumber;
    uint16_t sourceIndex;
    uint16_t spare;
    uint32_t flags;
    uint16_t soundSpeed;
    uint16_t channelCount;
};
#pragma pack(pop)
static_assert(sizeof(sStoredSideScanLine) == 32, "stored line header is 32 bytes");

// The channel layout a caller gives a line: an identifier, a sound speed and
// one entry (side code, channel id) per channel.
struct sSideScanChannelLayout {
    struct sEntry {
        uint16_t sideCode = 0;
        uint16_t channelId = 0;
    };
    uint32_t identifier = 0;
    float soundSpeed = 0.0f;
    std::vector<sEntry> entries;
};

class C6041SideScanLine : public CObject {
public:
    C6041SideScanLine() { Init(); }
    C6041SideScanLine(const C6041SideScanLine&) = delete;
    C6041SideScanLine& operator=(const C6041SideScanLine&) = delete;
    ~C6041SideScanLine() override;

    void Init();       // tag 4, version 2, other header fields 0, no channels
    void RemoveAll();  // deletes every channel
    // count new channels (channel i has side i) of samples zero samples.
    void SetChannelCount(uint16_t count, uint16_t samplesPerChannel);
    C6041SideScanLine* SetChannelsFromLayout(const sSideScanChannelLayout* layout, uint16_t samplesPerChannel);
    // Takes source index, identifier and sound speed; FALSE (those three
    // kept) when the channel count differs from the layout's.
    BOOL ApplyLayout(const sSideScanChannelLayout* layout, int index);
    C6041SideScanChannelData* FindChannelBySide(int side) const;
    C6041SideScanChannelData* FindChannelById(int id) const;
    // Channel i; an index outside the channels throws CInvalidArgException.
    C6041SideScanChannelData* GetChannel(int i) const { return channels.GetAt(i); }

    // Stored form into out (GetStoredSize() bytes); a version-1 line is
    // written in version 2. Sets each channel's hasAuxSamples from flag bit 1.
    int Write(uint8_t* out);
    // Reads a stored line from length bytes; FALSE with the line unchanged
    // for null or short input or an unreadable channel record. Another
    // version or no channels: TRUE without channels. A type-1 container
    // record throws "NOT IMPLEMENTED" (before the line changes).
    BOOL Read(const uint8_t* in, std::size_t length);
    int GetStoredSize() const;
    static uint16_t GetStoredVersion(const uint8_t* stored);  // 0xFFFF for null
    static int GetStoredFlag0(const uint8_t* stored);
    BOOL SetStoredPingNumber(uint8_t* stored, uint32_t value) const;

    // Both sides of the big-endian side-scan record of length bytes; FALSE
    // with the line unchanged when it is not one or is short.
    BOOL ReadSideScanRecord(const uint8_t* record, std::size_t length);
    C6041SideScanLine& Copy(const C6041SideScanLine& other);

    // Both sides from a beam image: mode 0 by detection range, 1 by ground
    // range, 2 by concatenation (the channel builders). Sets the header
    // (pingNumber from the image, sourceIndex 1, soundSpeed the image's
    // rounded and held to 0 ... 65535, flags 4 for a mode other than 0, else
    // 0, the other fields 0), makes two fresh channels unless there are
    // exactly two and clears their hasAuxSamples; a mode above 2 builds
    // nothing. FALSE for a null image, or when a channel holds an amplitude
    // container (that channel is left as it was). Modes 0 and 1 use the
    // builders' process-wide work arrays: one thread at a time.
    BOOL BuildFromBeamImage(const CMBEImage* image, unsigned int mode);

    BOOL ResampleAll(unsigned int n);
    int GetTotalSampleCount() const;
    int GetMaxSampleCount() const;
    BOOL EqualizeSampleCounts();
    BOOL SetAllSampleCounts(int n);
    void RemoveDelays();
    double GetFirstReturnRange(BOOL average, double startRange) const;
    BOOL FillGaps(int maxGap, double threshold);
    void ScaleSoundSpeed(double factor);
    int HasFlag0() const { return static_cast<int>(flags & 1u); }
    int HasAuxChannels() const { return static_cast<int>((flags >> 1) & 1u); }
    int IsRearranged() const { return static_cast<int>((flags >> 2) & 1u); }

    uint16_t version = 2;
    uint32_t headerWordA = 0;
    uint32_t headerWordB = 0;
    uint32_t sourceId = 0;
    uint32_t pingNumber = 0;
    uint16_t sourceIndex = 0;
    uint16_t spare = 0;
    uint32_t flags = 0;
    uint16_t soundSpeed = 0;
    CArray<C6041SideScanChannelData*, C6041SideScanChannelData*> channels;
    uint16_t tag = 4;
    uint16_t channelCount = 0;

private:
    void SetAuxFromFlags();
    // Read's second set of channels when the count stays: the stored line is
    // read into these (the line unchanged should a channel throw) and then
    // swapped with the line's, so reading line after line of one layout
    // allocates nothing. Owned; their contents are stale between reads.
    CArray<C6041SideScanChannelData*, C6041SideScanChannelData*> m_readChannels;
};
