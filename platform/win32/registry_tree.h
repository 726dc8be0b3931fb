// The keys and values of one registry hive in memory: a flat, sorted map from
// each key's case-folded full path to the key, which makes name lookups,
// sorted enumeration and whole-subtree checks simple range walks without
// recursion. Names keep the case they were first written with.
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zav::platform {

// Longest key name part and value name, in characters as Windows counts them:
// UTF-16 units of the name's ANSI text (AnsiUtf16Length, code_page.h).
inline constexpr std::size_t kMaxRegistryKeyNameLength = 255;
inline constexpr std::size_t kMaxRegistryValueNameLength = 16383;
// The most bytes such a name takes as ANSI text: an escape of code_page.h
// takes at most four bytes per UTF-16 unit. A hive file is read with these
// bounds, which hold whatever the reading process's code page.
inline constexpr std::size_t kMaxAnsiBytesPerUtf16Unit = 4;
inline constexpr std::size_t kMaxRegistryKeyNameBytes = kMaxAnsiBytesPerUtf16Unit * kMaxRegistryKeyNameLength;
inline constexpr std::size_t kMaxRegistryValueNameBytes = kMaxAnsiBytesPerUtf16Unit * kMaxRegistryValueNameLength;
// Deepest key below a root; keeps hive files and sub-key paths bounded.
inline constexpr std::size_t kMaxRegistryKeyDepth = 512;
// The id of a hive's root key; keys created later count up from the next.
inline constexpr std::uint64_t kRegistryRootKeyId = 1;

// name with ASCII a-z folded to A-Z: the form names are compared and sorted in.
std::string fold_registry_name(std::string_view name);

struct RegistryValue {
  std::string name;  // as first written; "" is the default value
  DWORD type = 0;
  std::vector<BYTE> data;

  bool operator==(const RegistryValue&) const = default;
};

struct RegistryKey {
  std::string path;  // full path below the root, parts joined by '\', "" for the root
  std::uint64_t id = 0;  // unique in the hive's life; a key made again gets a new one
  std::map<std::string, RegistryValue> values;  // by folded name

  // The last part of the path: the key's own name.
  std::string_view name() const;
  bool operator==(const RegistryKey&) const = default;
};

class RegistryTree {
 public:
  // An empty hive: just the root key.
  RegistryTree();

  // The key at a folded full path, or null.
  const RegistryKey* find(const std::string& folded_path) const;
  RegistryKey* find(const std::string& folded_path);

  // Adds the child named name (a valid name part) below the existing key at
  // parent_folded_path and returns it with a fresh id. The child must not
  // exist yet.
  RegistryKey& add_child(const std::string& parent_folded_path, std::string_view name);

  // Removes the key at folded_path (not the root) with its values; its
  // sub-keys must be gone already.
  void erase(const std::string& folded_path);

  // Whether the key at folded_path has at least one sub-key.
  bool has_children(const std::string& folded_path) const;

  // The direct sub-keys of the key at folded_path, in folded-name order.
  std::vector<const RegistryKey*> children(const std::string& folded_path) const;

  // Every key, in folded-path order (the root first, a parent before its children).
  const std::map<std::string, RegistryKey>& keys() const { return keys_; }

  // The id the next new key gets.
  std::uint64_t next_id() const { return next_id_; }

  // Rebuilds a tree from keys read back from a file: each key's path and id,
  // in any order, and the next id. Returns false, leaving this tree as it
  // was, when the keys do not form a tree: no root, a missing parent, an
  // empty or over-long name part, a path deeper than the limit, two keys or
  // two values of one name, a repeated id, or an id at or above next_id.
  bool assign(std::vector<RegistryKey> keys, std::uint64_t next_id);

  bool operator==(const RegistryTree&) const = default;

 private:
  // The first key whose path may start with prefix: a key's path followed by
  // the separator, or "" for every key below the root.
  std::map<std::string, RegistryKey>::const_iterator first_below(const std::string& prefix) const;

  std::map<std::string, RegistryKey> keys_;  // by folded full path
  std::uint64_t next_id_ = kRegistryRootKeyId + 1;
};

// The folded path of the child named folded_name below folded_parent.
std::string join_registry_path(const std::string& folded_parent, std::string_view folded_name);

}  // namespace Zav::platform
