// CESRawSamples: the accessor over one raw-samples record ('d') that the
// water-column decoder reads: sample count, ping start time and the samples
// as floats, scaled or as decibels of full scale. And the two converters of
// the raw-data head ('I') between its compact and its wide layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/time/time_value.h"
#include "foundation/time/zav_time.h"
#include "survey_config/records/live_records.h"

// Copies the 280-byte head when made and answers every question from that
// one reading, so the width, count and time always agree with each other
// whatever happens to the caller's bytes afterwards. The samples are read
// where they lie, never beyond `length`: valid only while the caller's bytes
// are.
class CESRawSamples {
public:
    // `length`: the bytes the caller holds at `record` (the table's record
    // size). A null record or fewer than 280 bytes count as no record.
    CESRawSamples(const sRawSamplesRecord* record, std::size_t length);
    // A copy answers from its own head.
    CESRawSamples(const CESRawSamples& other);
    CESRawSamples& operator=(const CESRawSamples& other);
    virtual ~CESRawSamples() = default;

    // The record's count, cut to the whole samples of its type inside the
    // held bytes; 0 without a record or with a type of no known width.
    std::uint32_t GetSampleCount() const;
    // The head as copied when made; null without a record.
    const sRawSamplesRecord* GetRecord() const { return m_record; }
    // The time of reference point 0 of the record time, the window end as the
    // spacing; the unset time without a record.
    CZAVTime GetStartTime() const;
    // (first sample + record count) as uint32 / sample rate; 0 without a
    // record or with a rate of 0.
    double GetSampleWindowEnd() const;
    // Without a record: out emptied. A sample type other than 1, 2, 4, -1,
    // -2, -4 leaves out as it was. Else out holds GetSampleCount() floats:
    // value * scale, or with scale 0, 20 * log10 of the value's fraction of
    // full scale (-inf for a zero fraction). 16- and 32-bit samples are
    // byte-swapped first when bit 0 of the flags is set.
    void GetSamples(std::vector<float>& out) const;

private:
    sRawSamplesRecord m_head;
    const sRawSamplesRecord* m_record;  // &m_head, or null without a record
    const unsigned char* m_samples;
    std::size_t m_sampleBytes;
};

#pragma pack(push, 1)
// The wide raw-data head (88 bytes): the head of stored data record 239,
// whose datagram follows it.
struct sRawDataRecordFull {
    std::int32_t Id;              // -1 when made from a compact head
    std::uint8_t Padding4[4];
    sTimeValue Time;
    std::uint16_t Flags;
    std::uint8_t Padding26[2];
    std::int32_t Carried24;
    std::int32_t Carried28;
    std::int32_t DecoderType;
    std::int32_t PingNumber;
    std::uint8_t Padding44[4];
    double SoundVelocity;
    double SampleRate;
    std::uint8_t Zero64[16];
    std::int32_t DatagramLength;
    std::uint8_t Padding84[4];
};
#pragma pack(pop)
static_assert(sizeof(sRawDataRecordFull) == 88 && offsetof(sRawDataRecordFull, Time) == 8 &&
              offsetof(sRawDataRecordFull, Flags) == 24 && offsetof(sRawDataRecordFull, DecoderType) == 36 &&
              offsetof(sRawDataRecordFull, SoundVelocity) == 48 && offsetof(sRawDataRecordFull, DatagramLength) == 80);

// All 88 bytes zeroed, id -1, then the compact head's fields (time converted
// to sTimeValue). Null arguments: nothing.
void RawDataRecordFromCompact(sRawDataRecordFull* out, const sRawDataRecord* compact);
// The reverse into a compact head the caller prepared: time (16 zero bytes
// when unset), flags, carried fields, decoder type, ping, velocity, rate and
// length; bytes 64..103 zeroed; bytes 16..19 and 22..23 left alone.
void ConvertToRawDataRecord(sRawDataRecord* out, const sRawDataRecordFull* wide);
