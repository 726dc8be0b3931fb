// The datagram operations of the beam-samples decoder: a raw sonar datagram
// routed by its decoder type's class to the decoder of its kind, the
// post-scaling of the Reson and R2Sonic magnitudes, and the raw-data record
// head filling a missing sample rate or sound speed.
#include <cstring>
#include <exception>
#include <string>

#include <boost/format.hpp>

#include "foundation/log/log.h"
#include "libraries/decode/decoder_factories/beam_samples_decoder.h"
#include "libraries/decode/em_water_column.h"
#include "libraries/decode/kmall_datagrams.h"
#include "libraries/decode/kmall_raw_water_column.h"
#include "libraries/decode/r2sonic_snippets.h"
#include "libraries/decode/r2sonic_water_column.h"
#include "libraries/decode/reson7k_decoder.h"
#include "libraries/decode/seabat_snippet_ping.h"
#include "libraries/decode/simrad_em.h"
#include "libraries/decode/sonar_vocabulary.h"
#include "libraries/decode/tdy_packets.h"

namespace {

// Decoder type codes this dispatch knows by name.
enum eDecoderType {
    // These values arrive with the data: DecodeRawDataRecord passes the head's DecoderType
    // straight on to the switches below, so a number changed here would no longer match its
    // records.
    kTypeSeabatSnippets = 10000,
    kTypeResonPingHeader = 10005,
    kTypeReson7008 = 10008,
    kTypeReson7018 = 10009,
    kTypeReson7028 = 10011,
    kTypeReson7042 = 10013,
    kTypeReson7058 = 10015,
    kTypeEmSeabedImageS = 10208,
    kTypeEmSeabedImageY = 10210,
    kTypeEmWaterColumn = 10211,
    kTypeKmallMrz = 10214,
    kTypeKmallMwc = 10215,
    kTypeR2SonicSni0 = 10301,
    kTypeR2SonicWcd0 = 10303,
    kTypeTdySnippets = 10401,
};

// Decode compares these with the result of DecoderTypeClass, so they must agree with its
// numbering.
constexpr int kClassSnippets = 2;
constexpr int kClassWaterColumn = 3;
constexpr int kClassPingHeader = 5;

constexpr uint16_t kHeadVelocityValid = 0x10;
constexpr uint16_t kHeadSampleRateValid = 0x40;

// A length of 0 passes and is left to the decoder. A negative one has to stop here, since the
// KMALL branches cast it to unsigned, where -1 would become 4294967295.
bool Readable(const uint8_t* data, int length)
{
    return data != nullptr && length >= 0;
}

// The file name of this source, without its folders.
const char* SourceName()
{
    const char* name = __FILE__;
    const char* slash = std::strrchr(name, '/');
    return slash != nullptr ? slash + 1 : name;
}

}  // namespace

// Converts in place, so it may run only once on a decoded ping. A sample of 0 becomes -128, and
// 25500 becomes 100 - 128 = -28.
void BeamSamplesDecoder::ConvertResonMagnitudes(WaterColumnPing& ping)
{
    for (WaterColumnBeam* beam : ping.beams)
        for (float& v : beam->samples)
            v = v / 255.0f - 128.0f;
}

// Routes in two steps: the class picks the operation, which then switches on the full type. Each
// operation checks its own target, so a missing one gives 2 for water column but 1 for the two
// image classes.
int BeamSamplesDecoder::Decode(int decoderType, const uint8_t* data, int length)
{
    switch (DecoderTypeClass(decoderType)) {
    case kClassSnippets: return DecodeSnippets(decoderType, data, length);
    case kClassWaterColumn: return DecodeWaterColumn(decoderType, data, length);
    case kClassPingHeader: return DecodePingHeader(decoderType, data, length);
    default: return kNotHandled;
    }
}

// The length is checked before a decoder runs: 500 with 400 bytes held gives 0. The head is used
// only after decoding, since the decoder may have set rate and speed itself. A ParseError from a
// KMALL #MRZ datagram passes through here and skips that filling.
int BeamSamplesDecoder::DecodeRawDataRecord(const sRawDataRecord* head, const uint8_t* datagram,
                                            std::size_t available)
{
    if (head == nullptr)
        return kDecodeFailed;
    const int32_t length = head->DatagramLength;
    // The length comes from another process's record: it must lie inside the
    // bytes actually held.
    if (length < 0 || static_cast<std::size_t>(length) > available)
        return kDecodeFailed;
    const int code = Decode(head->DecoderType, datagram, length);
    FillFromHead(code, *head);
    return code;
}

int BeamSamplesDecoder::DecodeTimedRawDataRecord(const sRawDataRecordFull* record, const uint8_t* datagram,
                                                 std::size_t available)
{
    if (record == nullptr)
        return kDecodeFailed;
    sRawDataRecord head;
    // Zeroed first, so that a field the conversion does not set reads as 0; for Flags that means
    // no head value is taken.
    std::memset(static_cast<void*>(&head), 0, sizeof head);
    ConvertToRawDataRecord(&head, record);
    return DecodeRawDataRecord(&head, datagram, available);
}

// A non-zero value from the decoder wins over the head. Rate and speed are judged separately: with
// Flags 0x40 and both at 0, only the rate is filled. Codes other than 4 and 5 change nothing.
void BeamSamplesDecoder::FillFromHead(int code, const sRawDataRecord& head)
{
    const bool rateValid = (head.Flags & kHeadSampleRateValid) != 0;
    const bool velocityValid = (head.Flags & kHeadVelocityValid) != 0;
    if (code == kWaterColumnDecoded && m_ping != nullptr) {
        if (m_ping->sampleRate == 0.0 && rateValid)
            m_ping->sampleRate = head.SampleRate;
        if (m_ping->soundSpeed == 0.0 && velocityValid)
            m_ping->soundSpeed = head.SoundVelocity;
    } else if (code == kImageDecoded && m_image != nullptr) {
        if (m_image->sampleRate == 0.0 && rateValid)
            m_image->sampleRate = head.SampleRate;
        if (m_image->soundSpeed == 0.0 && velocityValid)
            m_image->soundSpeed = head.SoundVelocity;
    }
}

int BeamSamplesDecoder::DecodeWaterColumn(int decoderType, const uint8_t* data, int length)
{
    if (m_ping == nullptr)
        return kNoPingTarget;
    switch (decoderType) {
    case kTypeReson7018:
    case kTypeReson7042: {
        if (!Readable(data, length))
            return kDecodeFailed;
        CReson7kDecoder decoder(m_ping);
        if (decoder.Decode(data, length) != CReson7kDecoder::kDataDecoded)
            return kDecodeFailed;
        // Samples of 7042 stay as decoded. For 7018 the scaling comes first: the conversion
        // subtracts 128, so the two steps cannot be swapped.
        if (decoderType == kTypeReson7018) {
            m_ping->ScaleSamples(200);
            ConvertResonMagnitudes(*m_ping);
        }
        return kWaterColumnDecoded;
    }
    case kTypeEmWaterColumn: {
        // This decoder lives on between datagrams and SetTargets may have changed the ping since,
        // so it is pointed anew each time.
        m_emWaterColumn.SetTarget(m_ping);
        if (Readable(data, length) && m_emWaterColumn.Decode(data, length))
            return kWaterColumnDecoded;
        // An unreadable datagram or a failed decode leaves an emptied ping, not a partly filled
        // one.
        m_ping->Clear();
        return kDecodeFailed;
    }
    case kTypeKmallMwc: {
        if (!Readable(data, length))
            return kDecodeFailed;
        using namespace Zav::Decode::Kongsberg::KMALL;
        // Turns a ParseError into a logged failure, unlike the #MRZ branch of DecodeSnippets;
        // exceptions of other types still reach the caller.
        try {
            m_mwc.Parse(data, static_cast<unsigned>(length));
            const Translation::RawWaterColumn translation(&m_mwc, CZAVTime(), false);
            return translation.FillPing(m_ping) ? kWaterColumnDecoded : kDecodeFailed;
        } catch (const ParseError& error) {
            const std::string text =
                (boost::format("%1%:%2% An error occurred while parsing this packet: %3%") % SourceName() %
                 __LINE__ % error.what())
                    .str();
            // The text is passed as an argument and not as the format, since the error message may
            // contain percent signs.
            QLog::LogPrintf(QLog::Error, "%s", text.c_str());
            return kDecodeFailed;
        }
    }
    case kTypeR2SonicWcd0: {
        CR2SonicWaterColumnDecoder decoder;
        if (!decoder.Decode(*m_ping, data, length))
            return kDecodeFailed;
        m_ping->ScaleSamples(89);
        ConvertResonMagnitudes(*m_ping);
        return kWaterColumnDecoded;
    }
    default:  // 7041 reduced, 7048 calibrated, WASSP and the rest
        return kNotHandled;
    }
}

int BeamSamplesDecoder::DecodeSnippets(int decoderType, const uint8_t* data, int length)
{
    if (m_image == nullptr)
        return kNotHandled;
    switch (decoderType) {
    case kTypeSeabatSnippets: {
        if (!Readable(data, length))
            return kDecodeFailed;
        m_seabat.Restart();
        return m_seabat.Decode(data, length, m_image) ? kImageDecoded : kDecodeFailed;
    }
    case kTypeReson7008:
    case kTypeReson7028:
    case kTypeReson7058: {
        CReson7kDecoder decoder(m_image);
        // Readable stands first, so a null pointer never reaches the decoder; a result other than
        // kDataDecoded counts as a failure.
        return Readable(data, length) && decoder.Decode(data, length) == CReson7kDecoder::kDataDecoded
                   ? kImageDecoded
                   : kDecodeFailed;
    }
    case kTypeEmSeabedImageS:
    case kTypeEmSeabedImageY: {
        if (!Readable(data, length))
            return kDecodeFailed;
        CSimradEM decoder(m_image);
        return decoder.Decode(data, length) != 0 ? kImageDecoded : kDecodeFailed;
    }
    case kTypeKmallMrz: {
        if (!Readable(data, length))
            return kDecodeFailed;
        // A parse error is the caller's to handle.
        m_mrz.Parse(data, static_cast<unsigned>(length));
        // Parse has succeeded by now. The image is first written below, so a thrown ParseError
        // leaves it as it was.
        const Zav::Decode::Kongsberg::KMALL::MrzDatagram& datagram = m_mrz;
        CMBEImage& image = *m_image;
        image.amplitudeMode = 0;
        image.decoderType = kTypeKmallMrz;
        image.pingNumber = datagram.body.PingCounter();
        image.sampleRate = datagram.rxInfo.SeabedImageSampleRate();
        image.soundSpeed = datagram.pingInfo.SoundSpeedAtTxDepth();
        // Gives scale 0.1 and offset -32768, which undoes the shift applied when the samples are
        // stored: a sample of -300 is stored as 32468 and read by GetAmplitude as -30.0.
        image.SetAmplitudeScale(-3276.8, 3276.7, 0, 65535);
        image.SetBeamCount(static_cast<int>(datagram.soundings.size()));
        // Runs on through all beams, as the datagram keeps their samples in one list: with 10 and
        // 12 samples, the second beam reads 10 to 21. Restarting it per beam would repeat the
        // first beam's samples.
        int64_t k = 0;
        for (size_t i = 0; i < datagram.soundings.size(); ++i) {
            const auto& sounding = datagram.soundings[i];
            CBeamImage& beam = *image.beams[static_cast<INT_PTR>(i)];
            const int count = sounding.SeabedImageSampleCount();
            // Numbered from 1 by position; SetBeamGeometry and MergeBathymetry look beams up by
            // this number when the counts differ.
            beam.beamNumber = static_cast<int32_t>(i + 1);
            beam.beamAngle = sounding.BeamAngleReRx();
            beam.reversed = 0;
            beam.sampleCount = count;
            beam.centerSample = sounding.SeabedImageCentreSample();
            beam.SetSamples(count, nullptr);
            beam.detectedRange = static_cast<float>(sounding.SeabedImageStartRange());
            // Fetched after SetSamples, which may move the storage when it grows.
            uint16_t* out = beam.samples.GetData();
            for (int j = 0; j < count; ++j)
                out[j] = static_cast<uint16_t>(datagram.SeabedImageSample(k++) + 32768);
        }
        return kImageDecoded;
    }
    case kTypeR2SonicSni0: {
        R2SonicHeader header;
        return DecodeR2SonicSnippets(m_image, &header, data, length) ? kImageDecoded : kDecodeFailed;
    }
    case kTypeTdySnippets: {
        CTdySnippetDecoder decoder(m_image);
        return Readable(data, length) && decoder.Decode(data, length) ? kImageDecoded : kDecodeFailed;
    }
    default:  // 10001, 10004 and the rest
        return kNotHandled;
    }
}

// Type and target are tested before the data, so another type gives 1 even with a null datagram.
// On success the code 3 makes FillFromHead leave the image alone, even where its rate or speed is
// 0.
int BeamSamplesDecoder::DecodePingHeader(int decoderType, const uint8_t* data, int length)
{
    if (decoderType != kTypeResonPingHeader || m_image == nullptr)
        return kNotHandled;
    CReson7kDecoder decoder(m_image);
    return Readable(data, length) && decoder.Decode(data, length) == CReson7kDecoder::kDataDecoded
               ? kPingHeaderDecoded
               : kDecodeFailed;
}
