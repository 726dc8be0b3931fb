// Base64 encoding and the strict decoding of the DOM's byte values.
#include "platform/com/base64.h"

#include "platform/com/text_characters.h"

#include <array>
#include <utility>

namespace Zav::com {
namespace {

// Encoding packs three bytes into a 24-bit group and emits four 6-bit symbols; decoding reverses
// this through a 256-entry table built from the same alphabet at compile time. Decoding first
// drops white space, then works in fours, and hands its result over only when the whole text has
// passed.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kNotBase64 = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  // Every byte outside the alphabet keeps this mark, '=' included, so a '=' outside the final
  // padding fails in the ordinary symbol lookup.
  for (int& entry : table) entry = kNotBase64;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string EncodeBase64(const BYTE* bytes, std::size_t count) {
  std::string text;
  text.reserve((count + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += kAlphabet[group & 63];
  }
  if (count - i == 1) {
    const unsigned group = bytes[i] << 16;
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += "==";
  } else if (count - i == 2) {
    const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += '=';
  }
  return text;
}

bool DecodeBase64(std::string_view text, std::vector<BYTE>& bytes) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsXmlWhiteSpace(c)) compact += c;
  }
  // Empty or all-blank text passes this test and decodes to zero bytes.
  if (compact.size() % 4 != 0) return false;
  std::vector<BYTE> decoded;
  decoded.reserve(compact.size() / 4 * 3);
  for (std::size_t i = 0; i < compact.size(); i += 4) {
    const bool last = i + 4 == compact.size();
    int padding = 0;
    if (last && compact[i + 3] == '=') padding = compact[i + 2] == '=' ? 2 : 1;
    unsigned group = 0;
    for (int k = 0; k < 4; ++k) {
      // Padding places add six zero bits each, keeping the group 24 bits wide: "TWE=" has values
      // 19, 22, 4 and 0, which give the bytes 0x4D and 0x61; the third byte is not stored.
      const int value = k >= 4 - padding ? 0 : kDecode[static_cast<unsigned char>(compact[i + k])];
      if (value == kNotBase64) return false;
      group = (group << 6) | static_cast<unsigned>(value);
    }
    decoded.push_back(static_cast<BYTE>(group >> 16));
    if (padding < 2) decoded.push_back(static_cast<BYTE>((group >> 8) & 0xFF));
    if (padding < 1) decoded.push_back(static_cast<BYTE>(group & 0xFF));
  }
  bytes = std::move(decoded);
  return true;
}

}  // namespace Zav::com
