// Fuzz target of the beam-samples decoder: the first byte chooses a known
// decoder type and the rest is its datagram; the input is also taken as a
// raw-data record (104-byte head, then the datagram) and as a raw-samples
// record of its own length. Only the #MRZ parse error may leave the decoder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/kmall_datagrams.h"

namespace {

constexpr int kTypes[] = {10000, 10001, 10002, 10004, 10005, 10008, 10009, 10011, 10012, 10013, 10014,
                          10015, 10208, 10210, 10211, 10214, 10215, 10301, 10303, 10401, 10501};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    const std::vector<uint8_t> datagram(data + 1, data + size);
    // One ping, image and decoder for every input, as a reader keeps them;
    // emptied first so that no input sees another's values.
    static WaterColumnPing ping;
    static CMBEImage image;
    static BeamSamplesDecoder decoder(&image, &ping);
    ping.Clear();
    image.Reset();
    try {
        (void)decoder.Decode(type, datagram.data(), static_cast<int>(datagram.size()));
    } catch (const Zav::Decode::Kongsberg::KMALL::ParseError&) {
    }

    const std::vector<uint8_t> whole(data, data + size);
    if (whole.size() >= sizeof(sRawDataRecord)) {
        sRawDataRecord head;
        std::memcpy(static_cast<void*>(&head), whole.data(), sizeof head);
        const std::vector<uint8_t> rest(whole.begin() + sizeof head, whole.end());
        try {
            (void)decoder.DecodeRawDataRecord(&head, rest.data(), rest.size());
        } catch (const Zav::Decode::Kongsberg::KMALL::ParseError&) {
        }
    }
    (void)decoder.DecodeRawSamples(reinterpret_cast<const sRawSamplesRecord*>(whole.data()), whole.size());
    return 0;
}
