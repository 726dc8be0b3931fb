// BeamSamplesDecoder: raw sonar data into beam samples. An echo-sounder
// raw-samples record ('d') becomes a one-beam water-column ping in dB; a raw
// datagram is handed, by its decoder type, to the decoder of its kind and
// leaves a ping (water column) or a beam image (snippets, seabed images,
// ping-header values). The object only points at its two targets; it keeps
// the storage of its parses between datagrams.
//
// Threads: the raw-samples path converts through one process-wide scratch
// array, so only one thread at a time may run DecodeRawSamples or
// DecodeRawSamplesInto (the display runs them on its worker thread, under its
// document lock). The datagram operations use the stack, the targets and the
// decoder's own kept parses: one thread at a time per decoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libraries/decode/beam_image.h"
#include "libraries/decode/em_water_column.h"
#include "libraries/decode/kmall_datagrams.h"
#include "libraries/decode/seabat_snippet_ping.h"
#include "libraries/decode/water_column_ping.h"
#include "survey_config/records/live_records.h"
#include "survey_config/records/raw_samples.h"

class BeamSamplesDecoder {
public:
    // Result codes of every decode operation.
    enum eResult {
        kDecodeFailed = 0,        // the decoder of the type ran and failed
        kNotHandled = 1,          // no decoder for the type or class, or no image target for it
        kNoPingTarget = 2,        // water column (or raw samples) without a ping target
        kPingHeaderDecoded = 3,   // ping-header values in the image
        kWaterColumnDecoded = 4,  // a ping in the ping target
        kImageDecoded = 5,        // snippets or a seabed image in the image target
    };

    // Targets are not owned; the missing one is null.
    explicit BeamSamplesDecoder(WaterColumnPing* ping) : m_image(nullptr), m_ping(ping) {}
    explicit BeamSamplesDecoder(CMBEImage* image) : m_image(image), m_ping(nullptr) {}
    BeamSamplesDecoder(CMBEImage* image, WaterColumnPing* ping) : m_image(image), m_ping(ping) {}
    ~BeamSamplesDecoder() = default;

    // Points the decoder at other targets (null for none); what it keeps
    // from datagram to datagram stays, so one decoder serves ping after ping.
    void SetTargets(CMBEImage* image, WaterColumnPing* ping)
    {
        m_image = image;
        m_ping = ping;
    }

    // ---- Raw-samples record ('d') ----
    // `length`: the bytes held at `record` (the table's record size). No ping
    // target: 2, nothing touched. Fewer than 280 bytes (or no record): 0 with
    // the ping untouched. Else the ping becomes one beam of the record's
    // samples in dB (only the whole samples inside `length`); 4.
    int DecodeRawSamples(const sRawSamplesRecord* record, std::size_t length);
    // The same, trusting the record's own count: the record must hold
    // 280 + count * |sample type| bytes.
    int DecodeRawSamples(const sRawSamplesRecord* record);

    // ---- Raw datagrams ----
    // By the class of the type: snippets, water column, ping header; any other
    // class 1. Every decoder is handed `length`; a null datagram or a negative
    // length fails (0) once a target is there.
    int Decode(int decoderType, const uint8_t* data, int length);
    // Type and datagram length from the head; `available` is the number of
    // bytes held after the head. A null head, or a datagram length negative or
    // above `available`: 0 before any decoder runs. With code 4 (5) a zero
    // sample rate or sound speed of the ping (image) takes the head's when
    // its flag (0x40 rate, 0x10 velocity) is set.
    int DecodeRawDataRecord(const sRawDataRecord* head, const uint8_t* datagram, std::size_t available);
    // The wide head converted into a zeroed compact one, then as above.
    int DecodeTimedRawDataRecord(const sRawDataRecordFull* record, const uint8_t* datagram, std::size_t available);
    // Class 3. No ping target: 2. Reson 7018/7042, EM 'k', KMALL #MWC and
    // R2Sonic WCD0: 4 or 0; other water-column types 1.
    int DecodeWaterColumn(int decoderType, const uint8_t* data, int length);
    // Class 2. No image target: 1. Seabat, Reson 7008/7028/7058, EM 'S'/'Y',
    // KMALL #MRZ (its ParseError propagates), R2Sonic SNI0, MB1 TDY: 5 or 0;
    // other snippet types 1.
    int DecodeSnippets(int decoderType, const uint8_t* data, int length);
    // Class 5. Only 10005 with an image target: 3 when the Reson record held
    // data, else 0 (a settings record stores rate and speed and gives 0);
    // anything else 1.
    int DecodePingHeader(int decoderType, const uint8_t* data, int length);

    // Every sample v of every beam becomes v / 255 - 128 (float arithmetic).
    static void ConvertResonMagnitudes(WaterColumnPing& ping);

private:
    // Fills the zero rate and speed of the target the code names.
    void FillFromHead(int code, const sRawDataRecord& head);

    CMBEImage* m_image;
    WaterColumnPing* m_ping;
    // The KMALL parses, kept from datagram to datagram so that their lists'
    // storage is reused.
    Zav::Decode::Kongsberg::KMALL::MwcDatagram m_mwc;
    Zav::Decode::Kongsberg::KMALL::MrzDatagram m_mrz;
    // The EM water-column decoder, pointed at the ping target before each
    // 'k' datagram; its sector table's entries serve datagram after datagram.
    KongsbergEM::CWaterColumn m_emWaterColumn{nullptr};
    // The Seabat snippet chain, started afresh for every datagram (a
    // datagram holds a whole ping) with its snippets' storage kept.
    CSeabatSnippetPing m_seabat;
};

// The raw-samples filling of DecodeRawSamples on an accessor the caller made:
// ping number, rate, start time, sound speed, one beam of the samples in dB
// (start sample, number 1, range offset from the record); true. Without a
// record in the accessor: false, the ping untouched.
bool DecodeRawSamplesInto(WaterColumnPing& ping, const CESRawSamples& samples);
