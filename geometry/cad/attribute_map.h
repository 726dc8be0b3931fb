// The attribute tables of a CAD primitive: a vector of (key, value) pairs kept
// sorted by key. Tables are small and read far more often than written, so a
// sorted vector beats a node map in size and speed.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Zav::cad {

template <class K, class V, class Less = std::less<K>>
class attribute_map {
 public:
  using value_type = std::pair<K, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The value of key for writing: inserted as V{} at its sorted place when absent.
  V& operator[](const K& key) {
    auto it = lower_bound(key);
    if (it == pairs_.end() || Less{}(key, it->first)) it = pairs_.insert(it, value_type(key, V{}));
    return it->second;
  }

  // The value of key, or null when absent.
  const V* find(const K& key) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const value_type& pair, const K& k) { return Less{}(pair.first, k); });
    return it != pairs_.end() && !Less{}(key, it->first) ? &it->second : nullptr;
  }
  V* find(const K& key) { return const_cast<V*>(std::as_const(*this).find(key)); }

  bool contains(const K& key) const { return find(key) != nullptr; }
  std::size_t size() const { return pairs_.size(); }
  bool empty() const { return pairs_.empty(); }
  void clear() { pairs_.clear(); }
  const_iterator begin() const { return pairs_.begin(); }
  const_iterator end() const { return pairs_.end(); }

  friend bool operator==(const attribute_map& a, const attribute_map& b) { return a.pairs_ == b.pairs_; }

 private:
  typename std::vector<value_type>::iterator lower_bound(const K& key) {
    return std::lower_bound(pairs_.begin(), pairs_.end(), key,
                            [](const value_type& pair, const K& k) { return Less{}(pair.first, k); });
  }

  std::vector<value_type> pairs_;
};

}  // namespace Zav::cad
