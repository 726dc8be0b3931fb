// CSeabatSnippetPing's packet walk, its SNP0 and SNP1 steps and the copy of a
// complete ping into a beam image.
#include "libraries/decode/seabat_snippet_ping.h"

#include <algorithm>
#include <cstring>

#include "libraries/decode/byte_order.h"

namespace {
constexpr int kSnp0Fields = 74;  // bytes of the SNP0 header values read
constexpr int kSnp1Head = 24;    // SNP1 fields before the samples

// The samples' big-endian words, read in line in the per-sample loop.
inline uint16_t SampleAt(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
}  // namespace

void CSeabatSnippet::Reset() {
    beamIndex = sampleCount = valueR = 0;
    valueP = valueQ = 0.0;
    angle = 0.0f;
    samples.RemoveAll();
}

CSeabatSnippetPing::CSeabatSnippetPing() { Reset(); }

CSeabatSnippetPing::~CSeabatSnippetPing() {
    rawCopy.RemoveAll();
    writePositions.RemoveAll();
    FreeSnippets();
}

void CSeabatSnippetPing::FreeSnippets() {
    for (INT_PTR i = 0; i < snippets.GetSize(); ++i) delete snippets[i];
    snippets.RemoveAll();
    for (INT_PTR i = 0; i < m_spareSnippets.GetSize(); ++i) delete m_spareSnippets[i];
    m_spareSnippets.RemoveAll();
}

CSeabatSnippet* CSeabatSnippetPing::TakeSnippet() {
    const INT_PTR n = m_spareSnippets.GetSize();
    if (n == 0) return new CSeabatSnippet();
    CSeabatSnippet* s = m_spareSnippets[n - 1];
    m_spareSnippets.RemoveAt(n - 1);
    return s;
}

void CSeabatSnippetPing::Reset() {
    headerReceived = 0;
    complete = 0;
    m_declaredSamples = 0;
    // Room first: once the spare list has grown nothing can fail, so no
    // snippet ends up in both lists.
    const INT_PTR count = snippets.GetSize();
    const INT_PTR spare = m_spareSnippets.GetSize();
    if (count > 0) m_spareSnippets.SetSize(spare + count);
    INT_PTR k = spare;
    for (INT_PTR i = count - 1; i >= 0; --i) {
        CSeabatSnippet* s = snippets[i];
        if (s == nullptr) continue;
        s->beamIndex = s->sampleCount = s->valueR = 0;
        s->valueP = s->valueQ = 0.0;
        s->angle = 0.0f;
        s->samples.RemoveAt(0, s->samples.GetSize());  // the storage kept
        m_spareSnippets[k++] = s;
    }
    m_spareSnippets.RemoveAt(k, m_spareSnippets.GetSize() - k);
    // RemoveAt empties a list and keeps its storage (SetSize(0) frees it).
    snippets.RemoveAt(0, count);
    writePositions.RemoveAt(0, writePositions.GetSize());
    rawCopy.RemoveAt(0, rawCopy.GetSize());
}

void CSeabatSnippetPing::Restart() {
    CSeabat::Reset();
    Reset();
}

void CSeabatSnippetPing::KeepRaw(const uint8_t* packet, int length) {
    if (!keepRaw) return;
    const INT_PTR at = rawCopy.GetSize();
    rawCopy.SetSize(at + length);
    for (int i = 0; i < length; ++i) rawCopy[at + i] = packet[i];
}

int CSeabatSnippetPing::TakeHeaderPacket(const uint8_t* packet, int length) {
    if (packet == nullptr || length < 8) return 0;
    const int headerSize = ReadBigEndian16(packet + 4);
    const int dataSize = ReadBigEndian16(packet + 6);
    // The header must hold the fields read, and the whole packet the bytes left.
    if (headerSize < kSnp0Fields || headerSize + dataSize > length) return 0;
    Reset();
    headerReceived = 1;
    DecodeSnippetHeader(packet, headerSize);
    // The beam count sizes the snippet table before any data backs it: held
    // to the series' beam limit, as the R-theta packets are.
    if (beamCount > kSeabatMaxBeams) return 0;
    // Reset left both lists empty with their storage; SetSize(0) would free it.
    if (beamCount > 0) {
        snippets.SetSize(beamCount);
        for (int i = 0; i < beamCount; ++i) snippets[i] = TakeSnippet();
        writePositions.SetSize(beamCount);
        for (int i = 0; i < beamCount; ++i) writePositions[i] = 0;
    }
    KeepRaw(packet, headerSize + dataSize);
    return headerSize + dataSize;
}

int CSeabatSnippetPing::TakeDataPacket(const uint8_t* packet, int length) {
    if (complete || packet == nullptr || length < 8) return 0;
    const int l = ReadBigEndian16(packet + 4) + ReadBigEndian16(packet + 6);
    if (l > length || l < kSnp1Head) return 0;
    const int n = ReadBigEndian16(packet + 22);
    if (kSnp1Head + 2 * n > l) return 0;  // more samples than the packet holds
    if (!headerReceived || static_cast<int32_t>(ReadBigEndian32(packet + 8)) != pingNumber) return l;
    const int i = ReadBigEndian16(packet + 12);
    if (i >= snippets.GetSize()) return l;
    CSeabatSnippet& s = *snippets[i];
    const int count = ReadBigEndian16(packet + 14);
    const int64_t declared = m_declaredSamples - s.sampleCount + count;
    if (declared > kSeabatMaxSnippetSamples) return 0;
    m_declaredSamples = declared;
    s.beamIndex = i;
    s.sampleCount = count;
    s.valueP = ReadBigEndian16(packet + 16) / 100.0;
    s.valueQ = ReadBigEndian16(packet + 18) / 100.0;
    s.valueR = ReadBigEndian16(packet + 20);
    s.angle = BeamAngle(i);
    // The declared count is filled packet by packet: the samples grow only as
    // far as this packet reaches.
    const long long from = writePositions[i];
    const long long reach = std::min<long long>(count, from + n);
    if (s.samples.GetSize() > count) s.samples.RemoveAt(count, s.samples.GetSize() - count);
    if (s.samples.GetSize() < reach) s.samples.SetSize(static_cast<INT_PTR>(reach));
    // reach <= the samples' size, so the raw pointer stays inside them.
    uint16_t* out = s.samples.GetData();
    for (long long index = from; index < reach; ++index)
        out[index] = SampleAt(packet + kSnp1Head + 2 * (index - from));
    writePositions[i] += n;
    if (i == beamCount - 1 && writePositions[i] == s.sampleCount) complete = 1;
    KeepRaw(packet, l);
    return l;
}

bool CSeabatSnippetPing::DecodePackets(const uint8_t* data, int length) {
    if (data == nullptr) return false;
    const uint8_t* p = data;
    int remaining = length;
    while (remaining > 0) {
        int subtype;
        const int type = GetSeabatPacketType(p, remaining, &subtype);
        int l = 0;
        if (type == kSeabatSnp0) l = TakeHeaderPacket(p, remaining);
        else if (type == kSeabatSnp1) l = TakeDataPacket(p, remaining);
        if (l <= 0) return false;
        p += l;
        remaining -= l;
    }
    return true;
}

bool CSeabatSnippetPing::Decode(const uint8_t* data, int length, CMBEImage* image) {
    if (!DecodePackets(data, length) || !complete) return false;
    FillImage(image);
    return true;
}

void CSeabatSnippetPing::FillImage(CMBEImage* image) {
    if (!complete || image == nullptr) return;
    image->SetBeamCount(beamCount);
    image->pingNumber = pingNumber;
    image->sampleRate = sampleRate;
    image->soundSpeed = soundSpeed;
    for (int i = 0; i < beamCount && i < snippets.GetSize(); ++i) {
        const CSeabatSnippet& s = *snippets[i];
        CBeamImage* beam = image->beams[i];
        beam->detectedRange = static_cast<float>(s.valueR * 0.5);
        beam->centerSample = 0;
        beam->beamNumber = s.beamIndex + 1;
        beam->txTiltAngle = 0.0f;
        beam->reversed = 0;
        beam->sampleCount = s.sampleCount;
        beam->beamAngle = BeamAngle(i);
        // The declared count, the samples packets have not reached left 0.
        beam->SetSamples(s.sampleCount, nullptr);
        const INT_PTR filled = std::min<INT_PTR>(s.samples.GetSize(), s.sampleCount);
        if (filled > 0)
            std::memcpy(beam->samples.GetData(), s.samples.GetData(), sizeof(uint16_t) * static_cast<size_t>(filled));
    }
}
