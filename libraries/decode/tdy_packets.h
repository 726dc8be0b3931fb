// MB1 TDY packets: a seven-character signature, the packet size, the ping
// number and the offsets of the bathymetry, snippet and side-scan sections.
// The packet kind and its name, the packed time stamp, and the snippet
// section into a beam image. Little-endian; every read is bounded by the
// length handed over.
#pragma once

#include <cstdint>

#include "libraries/decode/beam_image.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/system_time.h"

// Packet kinds.
enum eTdyPacketType { kTdyUnknown = 0, kTdyRtaSerial = 1, kTdyBathy = 2, kTdySnippets = 3, kTdySidescan = 4 };

// Smallest "TDYMB01" packet whose section offsets can be read.
constexpr int kTdyMinimumPacket = 93;

// 0 for fewer than 8 bytes; 1 for "TDYRTA1"; for "TDYMB01" of at least 93
// bytes 2 when the offsets at 41 and 53 are both set, else 3 with a snippet
// offset, else 4 with a side-scan offset, else 0; 0 for anything else.
int GetTdyPacketType(const uint8_t* packet, int length);
// "Unknown", "RTA Serial", "Bathy", "Snippets", "Sidescan"; empty otherwise.
CString GetTdyPacketTypeName(int kind);
// Bytes 8 ... 14 of the 23-byte time record from the date and time, bytes
// 15 ... 22 the fraction of the second in 10 µs units (milliseconds * 100).
void PackTdyTime(uint8_t* record, const SYSTEMTIME* time);
// The time of a 23-byte record, to the millisecond. A fraction of 100 000 or
// more, or a date or time field outside the calendar, gives an all-zero
// SYSTEMTIME.
void UnpackTdyTime(SYSTEMTIME* out, const uint8_t* record);

class CTdySnippetDecoder {
public:
    // `image` is not owned.
    explicit CTdySnippetDecoder(CMBEImage* image) : m_image(image) {}
    ~CTdySnippetDecoder() = default;

    // False with the image untouched for a null image, fewer than 93 bytes, a
    // kind other than bathy or snippets, a packet size beyond the length, no
    // snippet section, or a bathymetry field or snippet section (counts and
    // all samples) running past the length. Else the image is Reset and takes
    // the ping number, amplitude mode 2, the bathymetry's sample rate and one
    // beam per snippet beam (samples * 0.2 held to 0 ... 65535); true.
    bool Decode(const uint8_t* packet, int length);

private:
    CMBEImage* m_image;
};
