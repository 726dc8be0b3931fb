// Checksums of serial-line sentences: the NMEA 0183 XOR checksum behind its
// "*" marker, a byte sum, CRC-16/KERMIT and a CRC-32 without pre- and
// post-inversion, as the suite's drivers send and check them, in upper-case
// hexadecimal text.
#pragma once

#include "platform/mfc/mfc_string.h"

#include <string>

// The kinds of checksum; every other value (0 included) means kChecksumXor.
inline constexpr int kChecksumXor = 1;
inline constexpr int kChecksumSum = 2;
inline constexpr int kChecksumCrc16 = 3;
inline constexpr int kChecksumCrc32 = 4;

// The CRC-32 table value of one byte: eight rounds in which the value is
// shifted right by one bit and, when the bit shifted out was 1, XORed with
// 0xEDB88320.
unsigned Crc32TableEntry(unsigned byte);

// The checksum of text's bytes from position start (0 or more) to the end, in
// upper-case hexadecimal: XOR and sum as two digits ("%02X", the sum taken
// modulo 256), CRC-16 (reflected polynomial 0x8408, initial value 0, no final
// XOR) as four ("%04X"), CRC-32 (reflected polynomial 0xEDB88320, initial
// value 0, no final XOR) as eight ("%08X"). A start at or beyond the end (or
// negative) gives the value 0 of the kind. Bytes from 0x80 enter as their
// 8-bit values, so the XOR and sum texts always have two digits. For 'abc':
// 60, 26, 58E9, CA6598D0.
CString ComputeChecksumText(const CString& text, int start, int kind);

// Appends the checksum text of text from start: behind "*" for the XOR kinds
// and CRC-32, bare for the sum and CRC-16. '$ABC' from 1, XOR: '$ABC*40'.
void AppendChecksum(CString& text, int start, int kind);

// The same on a std::string: the checksum is taken over the string's bytes
// as they are and its (ASCII) text appended; the string's own bytes are not
// converted, so UTF-8 text stays UTF-8.
void AppendChecksum(std::string& text, int start, int kind);

// Whether an NMEA sentence carries its right checksum: it must begin with
// '$' and hold a '*'; the hexadecimal number behind the last '*' (reading
// stops at the first non-hexadecimal character, so a trailing line end does no
// harm, and nothing read counts as 0) must equal the XOR of the bytes between
// '$' and that '*'. '$ABC,1*5D' and '$ABC,1*5d\r\n' are true; '$ABC,1*5E' and
// 'ABC,1*5D' false.
bool VerifyNmeaChecksum(const CString& sentence);
