// The EM datagram frame: byte-order rule, checksum, date and time fields.
#include "libraries/decode/em_codec.h"

#include <cstdio>

#include "foundation/time/windows_time.h"

namespace KongsbergEM {

// Checks and reads the common head of a datagram, writes it back, and converts between the packed
// date and milliseconds and SYSTEMTIME. ParseHeader lets VerifyChecksum refuse a bad frame before
// it fills the type, model and time, which GetTimeSince1970 turns into seconds. Both head routines
// use the order held in m_byteOrder, so a decoder sets that flag first, while VerifyChecksum works
// the order out from the datagram itself. The NMEA routine stands apart and shares no state with
// the rest.
CCodecBase::CCodecBase() : m_byteOrder(false) {}

bool CCodecBase::ParseHeader(const uint8_t* data, int length)
{
    // Cleared before any test, so a refused datagram leaves zeros and not the values of the one
    // before it.
    m_type = 0;
    m_model = 0;
    m_time = SYSTEMTIME{};
    if (data == nullptr || length < kFrameHeadSize || data[0] != kStartByte || data[length - 3] != kEndByte)
        return false;
    if (!m_skipChecksum && !VerifyChecksum(data, length))
        return false;
    m_type = data[1];
    m_model = m_byteOrder.ReadUInt16(data + 2);
    const uint32_t date = m_byteOrder.ReadUInt32(data + 4);
    const uint32_t ms = m_byteOrder.ReadUInt32(data + 8);
    DateTimeToSystemTime(date, ms, &m_time);
    return true;
}

bool CCodecBase::EncodeHeader(uint8_t* buffer, int size, const SYSTEMTIME* time)
{
    if (buffer == nullptr || time == nullptr || size < kFrameHeadSize)
        return false;
    uint32_t date = 0;
    uint32_t ms = 0;
    SystemTimeToDateTime(time, &date, &ms);
    buffer[0] = kStartByte;
    buffer[1] = static_cast<uint8_t>(m_type & 0xFF);
    m_byteOrder.WriteUInt16(static_cast<uint16_t>(m_model), buffer + 2);
    m_byteOrder.WriteUInt32(date, buffer + 4);
    m_byteOrder.WriteUInt32(ms, buffer + 8);
    return true;
}

void CCodecBase::SetHeader(int type, int model, const SYSTEMTIME* time)
{
    m_type = type;
    m_model = model;
    m_time = time ? *time : SYSTEMTIME{};
}

double CCodecBase::GetTimeSince1970() const
{
    // Day and seconds of day straight from the record: an empty record gives
    // seconds -1 (unset) and so 0 here.
    const sTimeValue tv = SystemTimeToTimeValue(m_time);
    // Day 40587 counts as zero: day 40588 with 10 seconds gives 86410.
    if (tv.seconds > -1.0)
        return (static_cast<double>(tv.day) - 40587.0) * 86400.0 + tv.seconds;
    return 0.0;
}

// Model 710 is stored as 02 C6 in a big-endian datagram and reads as 710; stored little-endian as
// C6 02 it reads as 50690, which is over the limit.
bool IsBigEndianDatagram(const uint8_t* datagram) { return ReadBigEndian16(datagram + 2) < 5000; }

uint16_t ComputeChecksum(const uint8_t* data, int length)
{
    if (data == nullptr || length < 1)
        return 0;
    // A 32-bit sum wraps at a multiple of 65536, so the low half stays exact;
    // the plain loop vectorises.
    uint32_t sum = 0;
    // The bounds leave out the start byte and the last three bytes, the end byte and the stored
    // sum: length 16 adds bytes 1 to 12.
    for (int i = 1; i <= length - 4; ++i)
        sum += data[i];
    return static_cast<uint16_t>(sum & 0xFFFF);
}

bool VerifyChecksum(const uint8_t* data, int length)
{
    if (data == nullptr || length < 4)
        return false;
    const CByteOrder order(IsBigEndianDatagram(data));
    return order.ReadUInt16(data + length - 2) == ComputeChecksum(data, length);
}

void DateTimeToSystemTime(uint32_t date, uint32_t milliseconds, SYSTEMTIME* out)
{
    if (out == nullptr)
        return;
    // 20240315 splits into 2024, then 315 / 100 = 3, then 15.
    const uint32_t year = date / 10000;
    const uint32_t month = (date - year * 10000) / 100;
    const uint32_t day = date % 100;
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    out->wDayOfWeek = 0;
    // 3723004 ms gives 1 h, 62 % 60 = 2 min, 3723 % 60 = 3 s and 4 ms.
    out->wHour = static_cast<WORD>(milliseconds / 3600000u);
    out->wMinute = static_cast<WORD>(milliseconds / 60000u % 60u);
    out->wSecond = static_cast<WORD>(milliseconds / 1000u % 60u);
    out->wMilliseconds = static_cast<WORD>(milliseconds % 1000u);
}

void SystemTimeToDateTime(const SYSTEMTIME* time, uint32_t* date, uint32_t* milliseconds)
{
    if (time == nullptr)
        return;
    // Either output may be null when the caller wants only the other.
    if (date != nullptr)
        *date = (uint32_t{time->wYear} * 100u + time->wMonth) * 100u + time->wDay;
    if (milliseconds != nullptr)
        *milliseconds = ((uint32_t{time->wHour} * 60u + time->wMinute) * 60u + time->wSecond) * 1000u +
                        time->wMilliseconds;
}

void AppendNmeaChecksum(const CString& sentence, CByteArray& out)
{
    const int n = sentence.GetLength();
    const char* text = sentence.GetString();
    out.SetSize(0);
    uint8_t c = 0;
    for (int i = 0; i < n; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        out.Add(byte);
        // "$AB" gives 41 XOR 42 = 03 in hex, so the tail is "*03" and the line end.
        if (i > 0)
            c ^= byte;
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", static_cast<unsigned>(c));
    for (const char* p = tail; *p != '\0'; ++p)
        out.Add(static_cast<uint8_t>(*p));
}

}  // namespace KongsbergEM
