// CSimradEM: the seabed-image datagrams 'S' (one signed byte per sample) and
// 'Y' (one signed 16-bit value per sample) into the decoder's beam image.
// Heads and samples are read only when the datagram's length backs them.
#include "libraries/decode/simrad_em.h"

#include <cstring>

// Turns one framed datagram into the beams of the image in two passes. The first reads the 6-byte
// beam heads from offset 32 and adds up their sample counts; the second copies the samples, which
// follow the last head beam after beam. The sum must come first, since only it shows whether the
// samples end before the last 3 bytes. Both decoders test the closing 0x03 after filling the
// image, so the return value decides whether the image may be used.
int CSimradEM::DecodeSeabedImageS(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'S', 32)) return 0;
    const int n = datagram[31];
    if (32 + 6LL * n > length - 3) return 0;
    ReadHeader(datagram);
    image->Reset();
    image->amplitudeMode = 0;
    image->decoderType = 10208;
    beamCount = n;
    image->SetBeamCount(n);
    image->pingNumber = counter;
    // The scale has steps of 0.5: a byte of -10 is stored as 118 and stands for -64.0 + 59.0 =
    // -5.0.
    image->SetAmplitudeScale(-64.0, 63.5, 0, 255);
    long long total = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* h = datagram + 32 + 6 * i;
        CBeamImage* beam = image->beams[i];
        beam->reversed = h[1] == 255 ? 1 : 0;
        beam->beamNumber = h[0] + 1;
        beam->sampleCount = U16(h + 2);
        beam->centerSample = U16(h + 4);
        total += beam->sampleCount;
    }
    const long long start = 32 + 6LL * n;
    if (start + total > length - 3) return 0;
    const uint8_t* sample = datagram + start;
    for (int i = 0; i < n; ++i) {
        CBeamImage* beam = image->beams[i];
        const int count = beam->sampleCount;
        beam->SetSamples(count, nullptr);
        uint16_t* out = beam->samples.GetData();
        for (int s = 0; s < count; ++s)
            out[s] = static_cast<uint16_t>(static_cast<int8_t>(*sample++) + 128);
    }
    long long end = start + total;
    // The 0x03 sits at an odd offset. One beam of 5 samples ends at 38 + 5 = 43 and needs no
    // filler; 4 samples end at 42, so one byte is skipped.
    if ((end - 1) % 2 != 0) ++end;
    return end < length && datagram[end] == 0x03 ? 1 : 0;
}

int CSimradEM::DecodeSeabedImageY(const uint8_t* datagram, int length) {
    if (!Frame(datagram, length, 'Y', 32)) return 0;
    const int n = U16(datagram + 30);
    if (32 + 6LL * n > length - 3) return 0;
    ReadHeader(datagram);
    sampleRate = F32(datagram + 16);
    image->amplitudeMode = 0;
    image->decoderType = 10210;
    image->pingNumber = counter;
    image->sampleRate = sampleRate;
    // Only the image gets the substitute for a zero sound speed; the decoder's own member keeps
    // the zero.
    image->soundSpeed = soundSpeed != 0.0 ? soundSpeed : 1485.0;
    beamCount = n;
    image->SetBeamCount(n);
    image->SetAmplitudeScale(-3276.8, 3276.7, 0, 65535);
    // 64 bits are needed: 65535 beams of 65535 samples exceed a 32-bit sum.
    long long total = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* h = datagram + 32 + 6 * i;
        CBeamImage* beam = image->beams[i];
        beam->beamNumber = i + 1;
        beam->detectedRange = 0.0f;
        beam->txTiltAngle = 0.0f;
        beam->beamAngle = 0.0f;
        beam->reversed = h[0] == 255 ? 1 : 0;
        beam->sampleCount = U16(h + 2);
        beam->centerSample = U16(h + 4);
        total += beam->sampleCount;
    }
    const long long start = 32 + 6LL * n;
    if (start + 2 * total > length - 3) return 0;
    const uint8_t* sample = datagram + start;
    const bool swap = byteOrder.swap != 0;
    for (int i = 0; i < n; ++i) {
        CBeamImage* beam = image->beams[i];
        const int count = beam->sampleCount;
        beam->SetSamples(count, nullptr);
        uint16_t* out = beam->samples.GetData();
        // The signed value + 32768 (mod 65536) is the stored word with its
        // top bit flipped.
        for (int s = 0; s < count; ++s, sample += 2) {
            uint16_t v;
            // Copied bytewise because the datagram may start at any address.
            std::memcpy(&v, sample, 2);
            if (swap) v = static_cast<uint16_t>((v >> 8) | (v << 8));
            out[s] = static_cast<uint16_t>(v ^ 0x8000u);
        }
    }
    // Heads and 16-bit samples fill an even number of bytes, so one filler byte always precedes
    // the 0x03.
    const long long end = start + 2 * total + 1;
    return end < length && datagram[end] == 0x03 ? 1 : 0;
}
