// The frame of the EM (Kongsberg .all/.wcd) datagrams: start byte, type,
// model, date and time, body, end byte and a 16-bit byte-sum checksum. The
// byte order of a datagram follows from its model field. CCodecBase parses
// and writes the common head; the free functions are shared by the codecs.
#pragma once

#include <cstdint>

#include "libraries/decode/byte_order.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"

namespace KongsbergEM {

constexpr uint8_t kStartByte = 0x02;
constexpr uint8_t kEndByte = 0x03;
// Bytes of the common head: start byte, type, model, date, time of day.
constexpr int kFrameHeadSize = 12;

class CCodecBase {
public:
    // No swap, type and model 0, time all zero, the checksum tested.
    CCodecBase();
    virtual ~CCodecBase() = default;

    // Decodes one datagram of the codec's type; false when it is refused.
    virtual bool Decode(const uint8_t* data, int length) = 0;
    virtual bool Encode(void* target) = 0;
    virtual void Reset() = 0;

    // Type, model and time zeroed; false when length < 12, the start byte is
    // not 0x02, the byte at length - 3 is not 0x03, or (unless the checksum is
    // skipped) VerifyChecksum fails. Then type, model, date and time are read
    // in this object's byte order (set its swap flag first). Day of week 0.
    virtual bool ParseHeader(const uint8_t* data, int length);
    // Writes the 12-byte head (0x02, type, model, date, time of `time`) in
    // this object's byte order; false when size < 12. No body, end or sum.
    virtual bool EncodeHeader(uint8_t* buffer, int size, const SYSTEMTIME* time);

    void SetHeader(int type, int model, const SYSTEMTIME* time);
    void SetModel(int model) { m_model = model; }
    // Header time in seconds since 1970-01-01 00:00:00; 0 when unset.
    double GetTimeSince1970() const;

    int GetType() const { return m_type; }
    int GetModel() const { return m_model; }
    const SYSTEMTIME& GetTime() const { return m_time; }
    CByteOrder& ByteOrder() { return m_byteOrder; }
    bool GetSkipChecksum() const { return m_skipChecksum; }
    void SetSkipChecksum(bool skip) { m_skipChecksum = skip; }

protected:
    CByteOrder m_byteOrder;
    int32_t m_type = 0;
    int32_t m_model = 0;
    SYSTEMTIME m_time{};
    bool m_skipChecksum = false;
};

// Bytes 2-3 read big-endian below 5000 mean a big-endian datagram. The caller
// guarantees four bytes.
bool IsBigEndianDatagram(const uint8_t* datagram);
// Sum of the bytes at 1 ... length - 4, modulo 65536; 0 for null or length < 1.
uint16_t ComputeChecksum(const uint8_t* data, int length);
// False for null or length < 4; else the stored sum at length - 2 (in the
// datagram's own order) equals ComputeChecksum.
bool VerifyChecksum(const uint8_t* data, int length);
// date = year * 10000 + month * 100 + day; milliseconds of the day split in
// integer arithmetic. Day of week 0.
void DateTimeToSystemTime(uint32_t date, uint32_t milliseconds, SYSTEMTIME* out);
// The reverse, in integer arithmetic.
void SystemTimeToDateTime(const SYSTEMTIME* time, uint32_t* date, uint32_t* milliseconds);
// The sentence's bytes, then "*hh\r\n" with hh the XOR of every byte but the
// first as two upper-case hex digits.
void AppendNmeaChecksum(const CString& sentence, CByteArray& out);

}  // namespace KongsbergEM
