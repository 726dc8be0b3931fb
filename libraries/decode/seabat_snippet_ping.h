// CSeabatSnippetPing: the chain of Seabat snippet packets of one ping (an SNP0
// header, then SNP1 runs of samples per beam) collected into one
// CSeabatSnippet per beam and, once the last beam is complete, copied into a
// beam image. Every packet is bounded by the bytes handed over.
#pragma once
#include <cstdint>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/seabat.h"
#include "platform/mfc/array.h"

// The snippet samples a ping may declare, over all its beams: each SNP1
// packet declares its beam's full sample count and later packets fill it, so
// a packet taking the ping's total beyond this is refused (0). 2^22 samples
// (8 MB): 480 beams of 8,738 samples, far above the windows around the bottom
// that a Seabat sends. The fuzzing build sets it lower so that no input takes
// long under the sanitizers.
#ifdef ZAV_DECODE_FUZZ_LIMITS
constexpr int64_t kSeabatMaxSnippetSamples = int64_t{1} << 18;
#else
constexpr int64_t kSeabatMaxSnippetSamples = int64_t{1} << 22;
#endif

class CSeabatSnippet {
public:
    CSeabatSnippet() = default;
    virtual ~CSeabatSnippet() = default;
    // Numbers 0, samples freed.
    void Reset();
    int32_t beamIndex = 0;
    int32_t sampleCount = 0;
    double valueP = 0.0;
    double valueQ = 0.0;
    float angle = 0.0f;
    int32_t valueR = 0;
    CWordArray samples;
};

class CSeabatSnippetPing : public CSeabat {
public:
    CSeabatSnippetPing();
    ~CSeabatSnippetPing() override;

    // Header received and complete 0, no snippets, write positions or raw
    // copy; the header values stay. The snippets and the lists' storage are
    // kept for the next ping, so a ping of a size seen before allocates
    // nothing.
    void Reset();
    // Back to the state of a new object: the header values to their defaults
    // as well (raw keeping as it was), the storage kept as Reset keeps it.
    void Restart();
    // Walks the packets; false on a packet of another type, one longer than
    // the bytes left, an SNP0 whose header is shorter than its fields (74
    // bytes) or more than 480 beams, an SNP1 shorter than its samples or after
    // completion.
    bool DecodePackets(const uint8_t* data, int length);
    // DecodePackets, then with the ping complete the image step; else false.
    bool Decode(const uint8_t* data, int length, CMBEImage* image);
    // The SNP0 step: the packet length, or 0 (also for more than 480 beams).
    int TakeHeaderPacket(const uint8_t* packet, int length);
    // The SNP1 step: the packet length (also for a packet passed over), or 0
    // (also when the ping's declared samples would pass
    // kSeabatMaxSnippetSamples). A snippet's samples grow only as far as
    // packets have reached; the image step gives every beam its declared
    // count.
    int TakeDataPacket(const uint8_t* packet, int length);
    // With the ping complete: beam count, ping number, rate and speed into the
    // image (not reset; amplitude mode and decoder type untouched) and one
    // image beam per snippet.
    void FillImage(CMBEImage* image);

    int32_t headerReceived = 0;
    int32_t complete = 0;
    CArray<CSeabatSnippet*, CSeabatSnippet*> snippets;  // owned
    CArray<int, int> writePositions;
    CByteArray rawCopy;
    int32_t keepRaw = 0;

private:
    void FreeSnippets();
    // A snippet for the next beam: a kept one (zeroed, its sample storage
    // kept) before a new one.
    CSeabatSnippet* TakeSnippet();
    // Snippets removed by Reset, zeroed, with their sample storage.
    CArray<CSeabatSnippet*, CSeabatSnippet*> m_spareSnippets;
    int64_t m_declaredSamples = 0;  // the snippets' sampleCount summed
    void KeepRaw(const uint8_t* packet, int length);
};
