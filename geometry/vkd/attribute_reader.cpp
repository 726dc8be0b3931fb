// The attribute reader: the blocks a primitive reader does not handle itself
// set the primitive's id, integer, real, colour, text or custom attributes;
// every other tag is skipped.
#include <algorithm>
#include <array>
#include <map>

#include "geometry/vkd/payload.h"
#include "geometry/vkd/vkd_reader.h"

namespace Zav::vkd {

namespace {

constexpr std::array<std::uint32_t, 19> kIntegerTags = {
    1400, 1401, 1402, make_tag("ffam"), make_tag("fsla"), make_tag("fwgt"), make_tag("gtyp"),
    make_tag("hide"), make_tag("icpl"), make_tag("idnr"), make_tag("ipre"), make_tag("ital"),
    make_tag("lbal"), make_tag("lbhd"), make_tag("lbpl"), make_tag("lecp"), make_tag("lscp"),
    make_tag("lstx"), make_tag("styl")};

constexpr std::array<std::uint32_t, 19> kRealTags = {
    make_tag("cmsc"), make_tag("comd"), make_tag("fsiz"), make_tag("gbrn"), make_tag("htsd"),
    make_tag("icag"), make_tag("icar"), make_tag("ipox"), make_tag("ipoy"), make_tag("lbag"),
    make_tag("lbar"), make_tag("lbas"), make_tag("lpox"), make_tag("lpoy"), make_tag("vka1"),
    make_tag("vka2"), make_tag("scam"), make_tag("tbrn"), make_tag("time")};

constexpr std::array<std::uint32_t, 3> kColourTags = {make_tag("fcol"), make_tag("fncl"), make_tag("lcol")};

constexpr std::array<std::uint32_t, 6> kTextTags = {make_tag("clsc"), make_tag("hlnk"), make_tag("icnn"),
                                                    make_tag("info"), make_tag("name"), make_tag("text")};

template <std::size_t N>
bool listed(const std::array<std::uint32_t, N>& tags, std::uint32_t tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The custom entries: uint32 count, then per entry a uint32 key length, the
// key, a uint32 value length, the value. Every count and length is checked
// against the bytes left in the block before anything is read or allocated.
void read_custom(file_iterator& block, Zav::cad::primitive& target) {
  std::uint64_t left = block.length();
  std::map<std::string, std::string> entries;
  if (left != 0) {
    std::istream& stream = block.stream();
    auto take_uint32 = [&]() {
      if (left < 4) throw structure_error();
      std::uint32_t value = 0;
      payload::read_bytes(stream, &value, sizeof(value));
      left -= 4;
      return value;
    };
    auto take_text = [&]() {
      const std::uint32_t length = take_uint32();
      if (left < length) throw structure_error();
      std::string text(length, '\0');
      payload::read_bytes(stream, text.data(), text.size());
      left -= length;
      return text;
    };
    const std::uint32_t count = take_uint32();
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string key = take_text();
      entries[std::move(key)] = take_text();
    }
  }
  Zav::cad::primitive::custom_map& custom = target.custom();
  custom.clear();
  for (auto& [key, value] : entries) custom[key] = std::move(value);
}

}  // namespace

void read_attribute(std::uint32_t tag, file_iterator block, Zav::cad::primitive& target) {
  if (tag == make_tag("Idnr")) {
    target.set_id(payload::value<std::uint32_t>(block));
  } else if (listed(kIntegerTags, tag)) {
    const std::uint32_t key = tag == make_tag("ipre") ? make_tag("icid") : tag;
    target.integers()[key] = payload::value<std::int32_t>(block);
  } else if (listed(kRealTags, tag)) {
    target.reals()[tag] = payload::value<double>(block);
  } else if (listed(kColourTags, tag)) {
    target.colours()[tag] = payload::bgra(payload::value<std::uint32_t>(block));
  } else if (listed(kTextTags, tag)) {
    const std::uint32_t key = tag == make_tag("clsc") ? make_tag("cscl") : tag;
    payload::text(block, target.texts()[key]);
  } else if (tag == make_tag("cstm")) {
    read_custom(block, target);
  }
}

}  // namespace Zav::vkd
