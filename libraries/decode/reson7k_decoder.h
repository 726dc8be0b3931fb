// Reson 7k records: a 64-byte record frame, the record-type header and the
// record data, little-endian. CReson7kDecoder picks the handler by the record
// type in the frame: sonar settings (7000) and snippets (7028, 7058) into a
// beam image, water column (7018, 7042) into a ping. Every handler checks the
// record's counts against the length handed over before it writes anything.
#pragma once

#include <cstdint>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/water_column_ping.h"

constexpr int kReson7kFrameSize = 64;

// A ping holds at most this many sample values; a record asking for more is
// refused (0) before anything is allocated. 2^26 values (256 MB of floats) is
// far above any ping a 7k sonar sends (at most 1,024 beams of a few tens of
// thousands of samples). The fuzzing build sets it lower so that no input
// takes long under the sanitizers.
#ifdef ZAV_DECODE_FUZZ_LIMITS
constexpr int64_t kReson7kMaxPingValues = int64_t{1} << 20;
#else
constexpr int64_t kReson7kMaxPingValues = int64_t{1} << 26;
#endif

// A beam of record 7042 holds at most this many values. That record gives
// every beam its declared sample count times the downsampling factor, also
// where the beam carries fewer samples or none, so its declared counts alone
// decide what a short record makes. 65,536 is above the few tens of thousands
// of samples of a 7k beam; a record whose beams (samples times factor) or
// whose first sample (with or without the factor) go beyond it is refused (0)
// before the ping is touched. One record then makes at most its beam count
// times this, and (outside the fuzzing build) 1,024 beams of this length
// fill kReson7kMaxPingValues.
constexpr int64_t kReson7kMaxBeamValues = int64_t{1} << 16;

// Read-only view over a calibrated snippet record (7058).
class CReson7kCalibratedSnippets {
public:
    // False for a null record, 112 bytes or fewer, or fewer than 14 N + 113;
    // else the header, sample pointer and sample count are set.
    bool Init(const uint8_t* record, int length);
    // The error flag at 80 is 0.
    bool IsValid() const;
    uint32_t GetPingNumber() const;
    int GetAmplitudeKind() const { return 0; }
    int GetDecoderType() const { return 10015; }
    double GetSoundSpeed() const { return 0.0; }
    double GetSampleRate() const { return 0.0; }
    int GetBeamCount() const;
    // Descriptor i (14 bytes from offset 113).
    const uint8_t* GetDescriptor(int i) const;
    int64_t GetSampleCount() const { return m_sampleCount; }
    // Sample k in dB; k outside the samples throws std::out_of_range.
    float GetSample(int64_t k) const;
    static int64_t RequiredSize(int n) { return 14 * int64_t{n} + 113; }
    bool HasSizeFor(int n) const { return m_length >= RequiredSize(n); }

private:
    const uint8_t* m_record = nullptr;
    int m_length = 0;
    const uint8_t* m_header = nullptr;
    const uint8_t* m_samples = nullptr;
    int64_t m_sampleCount = 0;
};

class CReson7kDecoder {
public:
    // Handler results.
    enum eResult { kNotDecoded = 0, kSettingsTaken = 1, kDataDecoded = 2 };

    // The target is not owned; the other one is null.
    explicit CReson7kDecoder(CMBEImage* image) : m_image(image), m_ping(nullptr) {}
    explicit CReson7kDecoder(WaterColumnPing* ping) : m_image(nullptr), m_ping(ping) {}
    ~CReson7kDecoder() = default;

    // 0 for a null record, fewer than 64 bytes, a length below the record's
    // size field (unsigned) or a type without a handler (7008 among them);
    // else the handler's result.
    int Decode(const uint8_t* record, int length);
    // Image only, 214 bytes: sample rate (f32 at 82) and sound speed (f32 at
    // 210) into the image; 1.
    int DecodeRecord7000(const uint8_t* record, int length);
    // Ping only, 116 + 4 N S bytes: N beams of S samples, sample-major, the
    // u16 magnitudes as floats; N = 0 empties the ping and gives 0. 2.
    int DecodeRecord7018(const uint8_t* record, int length);
    // Image only, 110 + 14 N + 2 * all snippet samples: one beam per
    // descriptor with its 16-bit samples (image not reset; mode 2, type
    // 10011). An error flag empties the image and gives 0. 2.
    int DecodeRecord7028(const uint8_t* record, int length);
    // Ping only. N = 0 empties the ping and gives 0, whatever the other
    // counts say. Else every beam block inside the length: N beams of S * D
    // values from the compressed magnitudes (F * D leading values and those
    // after the beam's own elements -128); a beam with more than S * D values
    // of elements holds S * D values 0.0, as a new beam does. S * D, F or
    // F * D beyond kReson7kMaxBeamValues, or a ping beyond
    // kReson7kMaxPingValues: 0, the ping untouched. 2.
    int DecodeRecord7042(const uint8_t* record, int length);
    // Image only: calibrated dB values as (v + 128) * 256 in 16 bits, one
    // image beam per descriptor whose first sample is not past its last.
    // Running out of samples empties the image and gives 0. 2.
    int DecodeRecord7058(const uint8_t* record, int length);

private:
    CMBEImage* m_image;
    WaterColumnPing* m_ping;
};
