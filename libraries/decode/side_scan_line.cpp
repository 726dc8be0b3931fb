// The side-scan line: channel ownership, the stored form checked whole
// before it is taken, the two-sided record, and line-wide processing.
#include "libraries/decode/side_scan_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "libraries/decode/byte_order.h"
#include "libraries/decode/saturating_cast.h"

namespace {
// Keeps one side-scan ping as header fields plus channel objects it owns through raw pointers, and
// converts it to and from the stored form and the big-endian record. A caller sets up channels
// with SetChannelCount or SetChannelsFromLayout, or lets one of the readers make them, and then
// runs the processing, which loops over the channels and leaves the sample work to them.
// channelCount and the size of the channels array are separate public values that have to agree;
// several methods take the smaller of the two. Read checks the input and decodes it into channels
// outside the line before it replaces anything, so a failure leaves the line as it was.
constexpr std::size_t kHeaderSize = sizeof(sStoredSideScanLine);
}

// The arrays hold plain pointers, so both sets are deleted by hand. Read exchanges pointers
// between them rather than sharing any, so no channel is in both and none is deleted twice.
C6041SideScanLine::~C6041SideScanLine()
{
    RemoveAll();
    for (INT_PTR i = 0; i < m_readChannels.GetSize(); ++i) delete m_readChannels[i];
    m_readChannels.RemoveAll();
}

// Leaves m_readChannels alone, so a line that is reset and filled again can still reuse those
// channels in Read.
void C6041SideScanLine::Init()
{
    tag = 4;
    version = 2;
    headerWordA = headerWordB = sourceId = pingNumber = 0;
    sourceIndex = spare = 0;
    flags = 0;
    soundSpeed = 0;
    RemoveAll();
}

void C6041SideScanLine::RemoveAll()
{
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) delete channels[i];
    channels.RemoveAll();
    channelCount = 0;
}

// Deletes the former channels first, so a channel pointer a caller obtained earlier is dangling
// after this call, even when the count stays the same.
void C6041SideScanLine::SetChannelCount(uint16_t count, uint16_t samplesPerChannel)
{
    RemoveAll();
    channels.SetSize(count);
    for (uint16_t i = 0; i < count; ++i) {
        // Owned by the unique_ptr until both arrays have their size, so the channel is freed if
        // sizing them throws.
        auto channel = std::make_unique<C6041SideScanChannelData>();
        channel->side = i;
        channel->samples.SetSize(samplesPerChannel);
        channel->auxSamples.SetSize(samplesPerChannel);
        channel->sampleCount = samplesPerChannel;
        channels[i] = channel.release();
    }
    channelCount = count;
}

// Takes only the channel ids from the layout; side stays the index SetChannelCount gave, until
// ApplyLayout puts the layout's side codes in. A null layout leaves the line untouched.
C6041SideScanLine* C6041SideScanLine::SetChannelsFromLayout(const sSideScanChannelLayout* layout,
                                                            uint16_t samplesPerChannel)
{
    if (layout == nullptr) return this;
    // The count is stored in 16 bits, so layout entries past 65535 are dropped instead of letting
    // the count wrap.
    const uint16_t count = static_cast<uint16_t>(std::min<std::size_t>(layout->entries.size(), 65535));
    SetChannelCount(count, samplesPerChannel);
    for (uint16_t i = 0; i < count; ++i) channels[i]->channelId = layout->entries[i].channelId;
    return this;
}

// The header fields are assigned before the counts are compared, so FALSE for a differing count
// still leaves them changed, while FALSE for a null layout or a negative index changes nothing.
// The side codes are set only when the counts match.
BOOL C6041SideScanLine::ApplyLayout(const sSideScanChannelLayout* layout, int index)
{
    if (layout == nullptr || index < 0) return FALSE;
    sourceIndex = static_cast<uint16_t>(index);
    sourceId = layout->identifier;
    soundSpeed = Zav::saturating_cast<uint16_t>(layout->soundSpeed + 0.5);
    if (static_cast<std::size_t>(channels.GetSize()) != layout->entries.size()) return FALSE;
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        channels[i]->side = layout->entries[static_cast<std::size_t>(i)].sideCode;
    }
    return TRUE;
}

// The first match wins when two channels share a side. The argument is cut to 16 bits, so -1 looks
// for side 65535. Which values match depends on whether ApplyLayout has replaced the index given
// by SetChannelCount.
C6041SideScanChannelData* C6041SideScanLine::FindChannelBySide(int side) const
{
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        if (channels[i]->side == static_cast<uint16_t>(side)) return channels[i];
    }
    return nullptr;
}

C6041SideScanChannelData* C6041SideScanLine::FindChannelById(int id) const
{
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        if (channels[i]->channelId == static_cast<uint16_t>(id)) return channels[i];
    }
    return nullptr;
}

void C6041SideScanLine::SetAuxFromFlags()
{
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) channels[i]->hasAuxSamples = HasAuxChannels();
}

// Does not know the size of out, so the caller must provide GetStoredSize() bytes. The header
// carries channelCount while the loop writes one record per array element; the two must agree, or
// a reader will look for the wrong number of records. The line's own version field stays as it is.
int C6041SideScanLine::Write(uint8_t* out)
{
    if (out == nullptr) return 0;
    SetAuxFromFlags();
    if (version != 1 && version != 2) return 0;
    // Channel records exist in version 2 only, so a version-1 line is
    // written whole in version 2 rather than as a header without its channels.
    const sStoredSideScanLine header{tag,      2,           headerWordA, headerWordB, sourceId,   pingNumber,
                                     sourceIndex, spare,    flags,       soundSpeed,  channelCount};
    std::memcpy(out, &header, kHeaderSize);
    int written = static_cast<int>(kHeaderSize);
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) written += channels[i]->Write(out + written, 2);
    return written;
}

int C6041SideScanLine::GetStoredSize() const
{
    if (version != 1 && version != 2) return 0;
    int size = static_cast<int>(kHeaderSize);
    // Counted with the aux samples Write will give each channel (flag bit 1),
    // so a buffer of this size always holds what Write writes.
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        const C6041SideScanChannelData& c = *channels[i];
        size += c.GetStoredSize(2);
        // This method is const and cannot set the channels' flags as Write does, so it corrects
        // the size instead, at 2 bytes per aux sample. A channel of 1000 samples without aux adds
        // 2000 bytes when flag bit 1 is set, and one with aux takes 2000 off when it is clear.
        if ((c.hasAuxSamples != 0) != (HasAuxChannels() != 0)) size += (HasAuxChannels() ? 2 : -2) * c.sampleCount;
    }
    return size;
}

// Works in three passes: walk the record sizes, decode into channels outside the line, then take
// over header and channels. Keep anything that can fail ahead of the third pass.
BOOL C6041SideScanLine::Read(const uint8_t* in, std::size_t length)
{
    // Tag and version take 4 bytes, which is enough to accept a line of another version; the full
    // 32 bytes are asked for only once the version is known to be 1 or 2.
    if (in == nullptr || length < 4) return FALSE;
    uint16_t storedTag = 0;
    uint16_t storedVersion = 0;
    std::memcpy(&storedTag, in, 2);
    std::memcpy(&storedVersion, in + 2, 2);
    sStoredSideScanLine header{};
    if (storedVersion == 1 || storedVersion == 2) {
        if (length < kHeaderSize) return FALSE;
        std::memcpy(&header, in, kHeaderSize);
    }
    // Takes over tag and version only. The other header fields keep their former values, also for
    // a version 1 or 2 header that announces no channels.
    if ((storedVersion != 1 && storedVersion != 2) || header.channelCount == 0) {
        tag = storedTag;
        version = storedVersion;
        SetChannelCount(0, 0);
        return TRUE;
    }
    // Every channel record must be readable within length before the line changes.
    const bool hasAux = (header.flags & 2u) != 0;
    std::size_t offset = kHeaderSize;
    for (uint16_t i = 0; i < header.channelCount; ++i) {
        const std::size_t size =
            C6041SideScanChannelData::GetStoredRecordSize(in + offset, length - offset, storedVersion, hasAux);
        if (size == 0) return FALSE;
        offset += size;
    }
    // A type-1 container throws while reading; make sure it does so before
    // anything changes by reading into other channels first.
    const bool reuse = header.channelCount == channelCount;
    // Holds the new channels while they are being decoded, so that a throw part way through frees
    // them.
    std::vector<std::unique_ptr<C6041SideScanChannelData>> fresh;
    offset = kHeaderSize;
    if (reuse) {
        // The existing channels' state (a container one holds, its id)
        // carries over: each is copied into a kept channel, read there, and
        // the two sets change places once every channel has been read.
        const INT_PTR kept = m_readChannels.GetSize();
        // The second set only grows. After a line with more channels it may be longer than needed,
        // and the surplus entries are simply not touched.
        if (kept < header.channelCount) {
            m_readChannels.SetSize(header.channelCount);
            for (INT_PTR i = kept; i < header.channelCount; ++i)
                m_readChannels[i] = new C6041SideScanChannelData();
        }
        for (uint16_t i = 0; i < header.channelCount; ++i) {
            C6041SideScanChannelData& channel = *m_readChannels[i];
            // As a new channel before the copy: Copy keeps a container or
            // samples the other channel does not have. A container of the
            // other's kind stays, refilled by Copy and Read with its capacity.
            if (!channels[i]->amplitudes) channel.amplitudes.reset();
            channel.samples.RemoveAt(0, channel.samples.GetSize());
            channel.Copy(*channels[i]);
            channel.channelId = channels[i]->channelId;
            channel.hasAuxSamples = hasAux ? 1 : 0;
            offset += static_cast<std::size_t>(channel.Read(in + offset, length - offset, storedVersion));
        }
    } else {
        for (uint16_t i = 0; i < header.channelCount; ++i) {
            // With a different count there is no pairing between old and new channels, so these
            // start from their defaults and take nothing from the old ones, ids included.
            auto channel = std::make_unique<C6041SideScanChannelData>();
            channel->hasAuxSamples = hasAux ? 1 : 0;
            offset += static_cast<std::size_t>(channel->Read(in + offset, length - offset, storedVersion));
            fresh.push_back(std::move(channel));
        }
    }
    // Up to this point only m_readChannels and local objects have changed.
    tag = storedTag;
    version = storedVersion;
    headerWordA = header.headerWordA;
    headerWordB = header.headerWordB;
    sourceId = header.sourceId;
    pingNumber = header.pingNumber;
    sourceIndex = header.sourceIndex;
    spare = header.spare;
    flags = header.flags;
    soundSpeed = header.soundSpeed;
    if (reuse) {
        // Only pointers change places, so a channel pointer fetched before the call now refers to
        // the set kept aside, with stale contents. Callers should look the channel up again after
        // each Read.
        for (uint16_t i = 0; i < header.channelCount; ++i) std::swap(channels[i], m_readChannels[i]);
        return TRUE;
    }
    // RemoveAll sets channelCount to 0, so the new count has to be assigned after it.
    RemoveAll();
    channels.SetSize(header.channelCount);
    for (uint16_t i = 0; i < header.channelCount; ++i) channels[i] = fresh[i].release();
    channelCount = header.channelCount;
    return TRUE;
}

// Reads bytes 2 and 3 without a length check; the caller must have at least 4 bytes.
uint16_t C6041SideScanLine::GetStoredVersion(const uint8_t* stored)
{
    if (stored == nullptr) return 0xFFFF;
    uint16_t v = 0;
    std::memcpy(&v, stored + 2, 2);
    return v;
}

int C6041SideScanLine::GetStoredFlag0(const uint8_t* stored)
{
    if (stored == nullptr) return 0;
    uint32_t f = 0;
    // The flags lie at offset 24: 2 + 2 for tag and version, 4 × 4 for the four 32-bit fields, 2 +
    // 2 for sourceIndex and spare. The buffer must reach byte 28.
    std::memcpy(&f, stored + 24, 4);
    return static_cast<int>(f & 1u);
}

// Patches the number in an already written buffer and leaves the line's own pingNumber alone. The
// version tested is this object's, not the one in the buffer.
BOOL C6041SideScanLine::SetStoredPingNumber(uint8_t* stored, uint32_t value) const
{
    if (stored == nullptr || (version != 1 && version != 2)) return FALSE;
    // pingNumber follows 2 + 2 + 4 + 4 + 4 = 16 bytes of header.
    std::memcpy(stored + 16, &value, 4);
    return TRUE;
}

BOOL C6041SideScanLine::ReadSideScanRecord(const uint8_t* record, std::size_t length)
{
    if (record == nullptr || length < 44 || record[0] != 2 || record[1] != 72) return FALSE;
    // The 16-bit field is halved to get n, and the record must then hold 4 × n bytes after its
    // first 44. A field of 2000 gives n = 1000 and a least length of 4044.
    const std::size_t n = ReadBigEndian16(record + 16) / 2u;
    if (length < 44 + 4 * n) return FALSE;
    if (version != 1 && version != 2) return TRUE;  // channels refuse other versions
    // headerWordB, tag and version are not set here and keep what the line had.
    headerWordA = 0;
    sourceId = 0;
    pingNumber = ReadBigEndian32(record + 4);
    sourceIndex = 1;
    spare = 0;
    flags = 0;
    soundSpeed = ReadBigEndian16(record + 20);
    // Two existing channels are kept along with whatever they hold; otherwise two empty ones are
    // made. Both counts are tested because the loop below runs over the array.
    if (channelCount != 2 || channels.GetSize() != 2) SetChannelCount(2, 0);
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        channels[i]->hasAuxSamples = 0;
        channels[i]->ReadSideScanRecord(static_cast<int>(i), record, length, version);
    }
    return TRUE;
}

C6041SideScanLine& C6041SideScanLine::Copy(const C6041SideScanLine& other)
{
    // Init deletes this line's channels, which in a self-copy would be the source's as well.
    if (this == &other) return *this;
    Init();
    tag = other.tag;
    version = other.version;
    headerWordA = other.headerWordA;
    headerWordB = other.headerWordB;
    sourceId = other.sourceId;
    pingNumber = other.pingNumber;
    sourceIndex = other.sourceIndex;
    spare = other.spare;
    flags = other.flags;
    soundSpeed = other.soundSpeed;
    const uint16_t count = static_cast<uint16_t>(std::min<INT_PTR>(other.channelCount, other.channels.GetSize()));
    SetChannelCount(count, static_cast<uint16_t>(other.GetMaxSampleCount()));
    for (uint16_t i = 0; i < count; ++i) channels[i]->Copy(*other.channels[i]);
    return *this;
}

// Stops at the first channel that refuses; the channels before it have already been resampled by
// then.
BOOL C6041SideScanLine::ResampleAll(unsigned int n)
{
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        if (!channels[i]->Resample(n)) return FALSE;
    }
    return TRUE;
}

int C6041SideScanLine::GetTotalSampleCount() const
{
    int total = 0;
    const INT_PTR count = std::min<INT_PTR>(channelCount, channels.GetSize());
    for (INT_PTR i = 0; i < count; ++i) total += channels[i]->sampleCount;
    return total;
}

int C6041SideScanLine::GetMaxSampleCount() const
{
    int most = 0;
    const INT_PTR count = std::min<INT_PTR>(channelCount, channels.GetSize());
    for (INT_PTR i = 0; i < count; ++i) most = std::max<int>(most, channels[i]->sampleCount);
    return most;
}

// Brings the channels up to the largest sampleCount. With counts of 800 and 1000, m is 1000, and
// only a channel whose effective count differs from 1000 is changed. A line without channels or
// samples gives FALSE.
BOOL C6041SideScanLine::EqualizeSampleCounts()
{
    if (channelCount == 0) return FALSE;
    const int m = GetMaxSampleCount();
    if (m < 1) return FALSE;
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        if (channels[i]->GetEffectiveCount() != m) channels[i]->SetSampleCountKeepSpacing(m);
    }
    return TRUE;
}

BOOL C6041SideScanLine::SetAllSampleCounts(int n)
{
    if (n < 1) return FALSE;
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        if (channels[i]->GetEffectiveCount() != n) channels[i]->SetSampleCountKeepSpacing(n);
    }
    return TRUE;
}

// Turns each channel's delay into zero samples in front of its data, so that sample 0 then stands
// for the start of the delay.
void C6041SideScanLine::RemoveDelays()
{
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        C6041SideScanChannelData& c = *channels[i];
        if (c.delay == 0) continue;
        // The count is 16 bits: never grow past 65535 samples.
        const int k = std::min(c.GetDelaySamples(), 65535 - static_cast<int>(c.sampleCount));
        // With 65000 samples and a delay of 1000, k is held to 535. A k of 0 inserts nothing, yet
        // the delay is still cleared below.
        if (k > 0) {
            if (c.amplitudes) {
                c.amplitudes->InsertAtFront(0.0, k);
            } else {
                c.samples.InsertAt(0, 0, k);
            }
            // The aux samples run parallel to the amplitudes and need the same shift to stay
            // aligned.
            if (c.hasAuxSamples) c.auxSamples.InsertAt(0, 0, k);
            c.sampleCount = static_cast<uint16_t>(c.sampleCount + k);
        }
        c.delay = 0;
    }
}

double C6041SideScanLine::GetFirstReturnRange(BOOL average, double startRange) const
{
    const INT_PTR count = std::min<INT_PTR>(channelCount, channels.GetSize());
    if (count == 0 || GetTotalSampleCount() == 0) return 0.0;
    // Without averaging, channel 0 alone decides the result.
    if (!average) {
        const C6041SideScanChannelData& c = *channels[0];
        return c.FindFirstReturnRange(c.GetSampleIndex(startRange), 0);
    }
    double sum = 0.0;
    for (INT_PTR i = 0; i < count; ++i) {
        const C6041SideScanChannelData& c = *channels[i];
        const int n = c.GetEffectiveCount();
        const int d = c.GetDelaySamples();
        int64_t first = 0;
        if (c.range != 0.0f) {
            // Converts startRange to an index counted from the start of the delay, rounds it, then
            // takes the delay off. For n = 1000, d = 200, range 100 and startRange 25, this is
            // 1200 × 25 / 100 = 300, less 200, so index 100.
            first = Zav::saturating_cast<int64_t>(std::trunc((static_cast<double>(n) + d) * startRange / c.range + 0.5) - d);
        }
        // The lower bound is applied last, so a channel with n = 0 gives 0 and not -1.
        first = std::max<int64_t>(std::min<int64_t>(n - 1, first), 0);
        sum += c.FindFirstReturnRange(static_cast<int>(first), 0);
    }
    return sum / static_cast<double>(count);
}

// Fills short runs of samples not above threshold by a straight line between their neighbours. A
// run that reaches the end of the channel has no closing sample and stays as it is.
BOOL C6041SideScanLine::FillGaps(int maxGap, double threshold)
{
    if (maxGap <= 0) return FALSE;
    for (INT_PTR ci = 0; ci < channels.GetSize(); ++ci) {
        C6041SideScanChannelData& c = *channels[ci];
        const int count = std::min(static_cast<int>(c.sampleCount), c.GetSampleCount());
        bool open = false;
        int start = 0;
        double before = 0.0;
        for (int i = 0; i < count; ++i) {
            const double v = c.GetSample(i);
            // Written as a negation so that NaN counts as part of a gap too.
            if (!(v > threshold)) {
                if (!open) {
                    open = true;
                    start = i;
                    before = i == 0 ? 0.0 : c.GetSample(i - 1);
                }
                continue;
            }
            if (!open) continue;
            open = false;
            const int len = i - start;
            // The limit is exclusive: maxGap 3 fills runs of 1 or 2 samples.
            if (len >= maxGap) continue;
            const double after = v;
            // A gap opens right after a sample above threshold, so this can apply only to a gap at
            // the very front, where before is 0. It is then filled flat with the value that
            // follows.
            if (!(before > threshold)) before = after;
            for (int m = start; m < i; ++m) {
                // Steps are cut toward zero. Between 10 and 21 with two samples missing, the steps
                // are 3 and 7, giving 13 and 17.
                const double step = std::trunc(static_cast<double>(m - start + 1) / (len + 1) * (after - before));
                c.SetSample(m, before + step);
            }
        }
    }
    return TRUE;
}

// Ranges grow with the sound speed by the same factor, which keeps their ratio, apart from the
// rounding of the 16-bit header value.
void C6041SideScanLine::ScaleSoundSpeed(double factor)
{
    soundSpeed = Zav::saturating_cast<uint16_t>(soundSpeed * factor + 0.5);
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        channels[i]->range = static_cast<float>(channels[i]->range * static_cast<float>(factor));
    }
}
