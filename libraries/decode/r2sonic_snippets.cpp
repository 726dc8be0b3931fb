// SNI0: the packet walk, the header and one S1 section per beam.
#include "libraries/decode/r2sonic_snippets.h"

bool DecodeR2SonicSnippets(CMBEImage* image, R2SonicHeader* header, const uint8_t* data, int length)
{
    if (image == nullptr || header == nullptr || data == nullptr)
        return false;
    CByteOrder order(true);
    image->Reset();
    // One section list per thread, its storage reused packet after packet.
    thread_local R2SonicPacket packet;
    packet.Parse(data, length, &order);
    R2SonicSectionReader reader(&order);
    const auto h0 = packet.FindSection(kR2SonicH0);
    if (h0 == packet.sections.end() || !reader.DecodeH0(*h0, header) || header->points > kR2SonicMaxBeams)
        return false;
    image->amplitudeMode = 0;
    image->decoderType = 10301;
    image->pingNumber = header->pingNumber;
    image->soundSpeed = header->soundSpeed;
    image->sampleRate = header->sampleRate;
    image->SetBeamCount(header->points);
    for (const R2SonicSection& s : packet.sections) {
        uint16_t beam = 0;
        if (!reader.PeekS1(s, &beam, nullptr) || beam >= header->points)
            continue;
        reader.DecodeS1(s, *image->beams[beam]);
    }
    return true;
}
