// Checksum computation over a run of bytes, one small function per kind; the
// CRC-16 table is built once from its polynomial, the CRC-32 table entries
// are computed as needed (Crc32TableEntry is a public operation).
#include "foundation/text/checksums.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::uint16_t kCrc16Polynomial = 0x8408;  // 0x1021 bit-reversed
constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320u;

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t value = static_cast<std::uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1u) ? static_cast<std::uint16_t>((value >> 1) ^ kCrc16Polynomial)
                           : static_cast<std::uint16_t>(value >> 1);
    }
    table[byte] = value;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = MakeCrc16Table();

unsigned XorOf(const unsigned char* bytes, int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value ^= bytes[i];
  return value;
}

unsigned SumOf(const unsigned char* bytes, int count) {
  unsigned value = 0;
  for (int i = 0; i < count; ++i) value += bytes[i];
  return value & 0xFFu;
}

unsigned Crc16Of(const unsigned char* bytes, int count) {
  std::uint16_t crc = 0;
  for (int i = 0; i < count; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ bytes[i]) & 0xFFu]);
  return crc;
}

std::uint32_t Crc32Of(const unsigned char* bytes, int count) {
  std::uint32_t crc = 0;
  for (int i = 0; i < count; ++i) crc = (crc >> 8) ^ Crc32TableEntry((crc ^ bytes[i]) & 0xFFu);
  return crc;
}

// The checksum text of count bytes.
CString ChecksumText(const unsigned char* bytes, int count, int kind) {
  CString text;
  switch (kind) {
    case kChecksumSum:
      text.Format("%02X", SumOf(bytes, count));
      break;
    case kChecksumCrc16:
      text.Format("%04X", Crc16Of(bytes, count));
      break;
    case kChecksumCrc32:
      text.Format("%08X", static_cast<unsigned>(Crc32Of(bytes, count)));
      break;
    default:
      text.Format("%02X", XorOf(bytes, count));
      break;
  }
  return text;
}

// The marker in front of the checksum text: "*" for the XOR kinds and CRC-32.
const char* MarkerOf(int kind) { return (kind == kChecksumSum || kind == kChecksumCrc16) ? "" : "*"; }

// Bytes from start to the end of a run of length bytes; none when start lies
// outside.
int CountFrom(int length, int start) { return (start < 0 || start >= length) ? 0 : length - start; }

}  // namespace

unsigned Crc32TableEntry(unsigned byte) {
  std::uint32_t value = byte;
  for (int bit = 0; bit < 8; ++bit) value = (value & 1u) ? (value >> 1) ^ kCrc32Polynomial : value >> 1;
  return value;
}

CString ComputeChecksumText(const CString& text, int start, int kind) {
  const int count = CountFrom(text.GetLength(), start);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
  return ChecksumText(count > 0 ? bytes + start : bytes, count, kind);
}

void AppendChecksum(CString& text, int start, int kind) {
  const CString checksum = ComputeChecksumText(text, start, kind);
  text += MarkerOf(kind);
  text += checksum;
}

void AppendChecksum(std::string& text, int start, int kind) {
  const int length = text.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(text.size());
  const int count = CountFrom(length, start);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const CString checksum = ChecksumText(count > 0 ? bytes + start : bytes, count, kind);
  text += MarkerOf(kind);
  text += checksum.GetString();
}

bool VerifyNmeaChecksum(const CString& sentence) {
  if (sentence.GetLength() == 0 || sentence.GetAt(0) != '$') return false;
  const int star = sentence.ReverseFind('*');
  if (star < 0) return false;
  // strtoul reads as the "%X" scan does: leading blanks, an optional sign and
  // 0x prefix, then hexadecimal digits; nothing read gives 0.
  const unsigned long stated = std::strtoul(sentence.GetString() + star + 1, nullptr, 16);
  const auto* bytes = reinterpret_cast<const unsigned char*>(sentence.GetString());
  return stated == XorOf(bytes + 1, star - 1);
}
