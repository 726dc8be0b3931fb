// The in-memory hive: keys in one map by folded full path. A key's sub-keys
// are the entries that extend its path by "\name"; all keys below a key
// share its path plus '\' as prefix, so they form one run of the map that a
// walk can find with one lookup and jump over with another.
#include "platform/win32/registry_tree.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Zav::platform {

namespace {

constexpr char kSeparator = '\\';
// The character right after the separator: "P]" is the first text above
// every "P\..." path, so lower_bound("P]") skips a whole subtree.
constexpr char kAfterSeparator = kSeparator + 1;

std::size_t depth_of_path(std::string_view path) {
  if (path.empty()) return 0;
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), kSeparator)) + 1;
}

std::string_view last_part(std::string_view path) {
  const auto cut = path.rfind(kSeparator);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string parent_of(std::string_view path) {
  const auto cut = path.rfind(kSeparator);
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string child_prefix(const std::string& folded_path) {
  return folded_path.empty() ? std::string() : folded_path + kSeparator;
}

}  // namespace

std::string fold_registry_name(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

std::string join_registry_path(const std::string& folded_parent, std::string_view folded_name) {
  return child_prefix(folded_parent) + std::string(folded_name);
}

std::string_view RegistryKey::name() const { return last_part(path); }

RegistryTree::RegistryTree() {
  RegistryKey root;
  root.id = kRegistryRootKeyId;
  keys_.emplace(std::string(), std::move(root));
}

const RegistryKey* RegistryTree::find(const std::string& folded_path) const {
  const auto it = keys_.find(folded_path);
  return it == keys_.end() ? nullptr : &it->second;
}

RegistryKey* RegistryTree::find(const std::string& folded_path) {
  const auto it = keys_.find(folded_path);
  return it == keys_.end() ? nullptr : &it->second;
}

RegistryKey& RegistryTree::add_child(const std::string& parent_folded_path, std::string_view name) {
  const RegistryKey& parent = keys_.at(parent_folded_path);
  RegistryKey child;
  child.path = parent.path.empty() ? std::string(name) : parent.path + kSeparator + std::string(name);
  child.id = next_id_++;
  const auto [it, added] =
      keys_.emplace(join_registry_path(parent_folded_path, fold_registry_name(name)), std::move(child));
  (void)added;
  return it->second;
}

void RegistryTree::erase(const std::string& folded_path) {
  if (folded_path.empty()) return;
  keys_.erase(folded_path);
}

std::map<std::string, RegistryKey>::const_iterator RegistryTree::first_below(const std::string& prefix) const {
  // The keys below P are the contiguous run of "P\..." paths, which need not
  // follow P at once ("P!" sorts between P and "P\x"). Below the root every
  // key but the root itself.
  return prefix.empty() ? keys_.upper_bound(prefix) : keys_.lower_bound(prefix);
}

bool RegistryTree::has_children(const std::string& folded_path) const {
  const std::string prefix = child_prefix(folded_path);
  const auto it = first_below(prefix);
  return it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<const RegistryKey*> RegistryTree::children(const std::string& folded_path) const {
  std::vector<const RegistryKey*> result;
  const std::string prefix = child_prefix(folded_path);
  auto it = first_below(prefix);
  while (it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
    const auto deeper = it->first.find(kSeparator, prefix.size());
    if (deeper == std::string::npos) {
      result.push_back(&it->second);
      ++it;
    } else {
      // A grandchild whose child was listed already (parents sort first):
      // skip that child's whole subtree.
      it = keys_.lower_bound(it->first.substr(0, deeper) + kAfterSeparator);
    }
  }
  return result;
}

bool RegistryTree::assign(std::vector<RegistryKey> keys, std::uint64_t next_id) {
  std::map<std::string, RegistryKey> rebuilt;
  std::set<std::uint64_t> ids;
  for (RegistryKey& key : keys) {
    if (key.id == 0 || key.id >= next_id || !ids.insert(key.id).second) return false;
    if (depth_of_path(key.path) > kMaxRegistryKeyDepth) return false;
    if (!key.path.empty()) {
      std::string_view rest = key.path;
      while (true) {
        const auto cut = rest.find(kSeparator);
        const std::string_view part = rest.substr(0, cut);
        if (part.empty() || part.size() > kMaxRegistryKeyNameBytes) return false;
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
      }
    }
    for (const auto& [folded, value] : key.values) {
      if (folded != fold_registry_name(value.name) || value.name.size() > kMaxRegistryValueNameBytes) {
        return false;
      }
    }
    std::string folded_path = fold_registry_name(key.path);
    if (!rebuilt.emplace(std::move(folded_path), std::move(key)).second) return false;
  }
  const auto root = rebuilt.find(std::string());
  if (root == rebuilt.end() || root->second.id != kRegistryRootKeyId) return false;
  for (const auto& [folded_path, key] : rebuilt) {
    if (folded_path.empty()) continue;
    const auto parent = rebuilt.find(parent_of(folded_path));
    if (parent == rebuilt.end()) return false;
    // The parent's own spelling must lead the child's path.
    if (key.path.compare(0, parent->second.path.size(), parent->second.path) != 0) return false;
  }
  keys_ = std::move(rebuilt);
  next_id_ = next_id;
  return true;
}

}  // namespace Zav::platform
