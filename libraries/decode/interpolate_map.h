// Zav::interpolate_map: a sorted key → value table answering any key by
// linear interpolation between its neighbours (end values held outside), and
// the resampling of an amplitude array to a new count built on it.
#pragma once

#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Zav {

template <class K, class V>
class interpolate_map {
public:
    // Thrown by a query on an empty map; one class per instance of the template.
    class empty_error : public std::runtime_error {
    public:
        empty_error() : std::runtime_error("cannot query empty interpolate_map") {}
    };

    // Sets the value of key (an existing entry is overwritten).
    void insert(K key, V value) { entries_[key] = value; }

    // Value at x: the first value at or below the first key, the last value
    // beyond the last key, else B·t + A − t·A in single precision. Unsigned
    // values go through float and are truncated back. Throws empty_error.
    V operator()(K x) const
    {
        if (entries_.empty()) throw empty_error();
        auto e = entries_.lower_bound(x);
        if (e == entries_.begin()) return e->second;
        if (e == entries_.end()) return std::prev(e)->second;
        auto before = std::prev(e);
        const float a = static_cast<float>(before->first);
        const float b = static_cast<float>(e->first);
        const float va = static_cast<float>(before->second);
        const float vb = static_cast<float>(e->second);
        const float t = (static_cast<float>(x) - a) / (b - a);
        const float r = vb * t + va - t * va;
        if constexpr (std::is_floating_point_v<V>) {
            return static_cast<V>(r);
        } else {
            // Float rounding can carry the largest values one past V's top.
            if (!(r > 0.0f)) return V{};
            if (r >= static_cast<float>(std::numeric_limits<V>::max())) return std::numeric_limits<V>::max();
            return static_cast<V>(r);
        }
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::map<K, V> entries_;
};

namespace detail {

// m values → n values: empty for m or n 0, a copy for n = m, the first value
// for n = 1, first and last for n = 2, else the map queried at x_k with x
// accumulated in single precision by (m − 1)/(n − 1). Grid positions at or
// beyond the last input take the last input value.
template <class V>
std::vector<V> resample_values(const std::vector<V>& in, unsigned n)
{
    const std::size_t m = in.size();
    if (m == 0 || n == 0) return {};
    if (n == m) return in;
    if (n == 1) return {in.front()};
    if (n == 2) return {in.front(), in.back()};
    interpolate_map<float, V> map;
    for (std::size_t i = 0; i < m; ++i) map.insert(static_cast<float>(i), in[i]);
    const float step = static_cast<float>(m - 1) / static_cast<float>(n - 1);
    std::vector<V> out(n);
    float x = 0.0f;
    for (unsigned k = 0; k < n; ++k) {
        out[k] = map(x);
        x += step;
    }
    return out;
}

}  // namespace detail

// Resampling of float amplitudes to n values (see detail::resample_values).
inline std::vector<float> resample_amplitudes(const std::vector<float>& values, unsigned n)
{
    return detail::resample_values(values, n);
}

// Resampling of unsigned 32-bit amplitudes to n values.
inline std::vector<uint32_t> resample_amplitudes(const std::vector<uint32_t>& values, unsigned n)
{
    return detail::resample_values(values, n);
}

}  // namespace Zav
