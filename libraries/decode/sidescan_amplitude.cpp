// The amplitude containers' operations, written once for both element types,
// and the factory from the stored form.
#include "libraries/decode/sidescan_amplitude.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "libraries/decode/interpolate_map.h"

// Implements the sample operations of the amplitude containers once, as a template over the
// element type, and rebuilds containers from their stored bytes. Values given as double pass
// through Convert, which keeps them within the element's range, while the statistics share Window
// to turn their two bounds into a half-open span. The concrete classes add the type code and
// cloning, and the type code is what leads a stored form back to the right class. Index and buffer
// sizes are the caller's duty.
template <class T>
T C6041SidescanAmplitude<T>::Convert(double v)
{
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(v)) return std::numeric_limits<T>::quiet_NaN();
        // Infinities and doubles too large for a float end at the largest finite value, since
        // converting an out-of-range double is undefined.
        if (v > kMax) return std::numeric_limits<T>::max();
        if (v < -kMax) return std::numeric_limits<T>::lowest();
        return static_cast<T>(v);
    } else {
        // The negated test sends NaN to 0 together with negative values.
        if (!(v > 0.0)) return 0;
        // Must come before the cast, which is undefined for values beyond the element's range.
        // Below the limit the fraction is dropped, so 2.9 becomes 2.
        if (v >= kMax) return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

template <class T>
void C6041SidescanAmplitude<T>::Resize(int n)
{
    values.resize(n > 0 ? static_cast<std::size_t>(n) : 0u, T{});
}

template <class T>
void C6041SidescanAmplitude<T>::Fill(double v)
{
    std::fill(values.begin(), values.end(), Convert(v));
}

template <class T>
void C6041SidescanAmplitude<T>::SetAt(int i, double v)
{
    values[static_cast<std::size_t>(i)] = Convert(v);
}

template <class T>
void C6041SidescanAmplitude<T>::Window(unsigned a, unsigned b, std::size_t& lo, std::size_t& end,
                                       bool& single) const
{
    const std::size_t size = values.size();
    const unsigned l = std::min(a, b);
    const unsigned h = std::max(a, b);
    single = false;
    lo = l;
    // With 100 values, (10, 20) and (20, 10) both give 10 to 19, (10, 10) gives value 10 alone,
    // and (10, 100) gives 10 to 99. (0, 0) means the whole container; value 0 alone is (0, 1).
    if (h != 0 && h < size) {
        if (l == h) {
            single = true;
            end = lo + 1;
        } else {
            end = h;
        }
    } else {
        end = size;
    }
    // Both bounds past the end, such as (150, 200) for 100 values, become the empty span at 100
    // instead of one that runs backwards.
    if (lo > end) lo = end;
}

template <class T>
double C6041SidescanAmplitude<T>::GetMax(unsigned a, unsigned b) const
{
    int ignored = 0;
    return GetMaxWithIndex(&ignored, a, b);
}

template <class T>
double C6041SidescanAmplitude<T>::GetMaxWithIndex(int* index, unsigned a, unsigned b) const
{
    std::size_t lo = 0, end = 0;
    bool single = false;
    Window(a, b, lo, end, single);
    // A single value is returned as it is, so it may be negative, unlike the result of a longer
    // window.
    if (single) return static_cast<double>(values[lo]);
    T best{};
    for (std::size_t i = lo; i < end; ++i) {
        // The strict comparison keeps the first of equal maxima and passes over NaN.
        if (values[i] > best) {
            best = values[i];
            if (index) *index = static_cast<int>(i);
        }
    }
    return static_cast<double>(best);
}

template <class T>
double C6041SidescanAmplitude<T>::GetMin(unsigned a, unsigned b) const
{
    std::size_t lo = 0, end = 0;
    bool single = false;
    Window(a, b, lo, end, single);
    // min_element returns the end iterator for an empty span, which must not be dereferenced.
    if (lo >= end) return 0.0;
    return static_cast<double>(*std::min_element(values.begin() + static_cast<std::ptrdiff_t>(lo),
                                                 values.begin() + static_cast<std::ptrdiff_t>(end)));
}

template <class T>
double C6041SidescanAmplitude<T>::GetMean(unsigned a, unsigned b) const
{
    std::size_t lo = 0, end = 0;
    bool single = false;
    Window(a, b, lo, end, single);
    // Keeps an empty window from dividing by zero.
    if (lo >= end) return 0.0;
    T sum{};  // single precision for floats, wrapping for unsigned values
    for (std::size_t i = lo; i < end; ++i) sum = static_cast<T>(sum + values[i]);
    return static_cast<double>(sum) / static_cast<double>(end - lo);
}

template <class T>
void C6041SidescanAmplitude<T>::Multiply(double f)
{
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    // For f = 2 the limit is half the largest value, and anything above it goes straight to the
    // maximum. For f = 0 the limit is infinite, so finite values are multiplied and become 0.
    const double limit = kMax / f;
    for (T& v : values) {
        v = static_cast<double>(v) > limit ? std::numeric_limits<T>::max() : Convert(static_cast<double>(v) * f);
    }
}

template <class T>
void C6041SidescanAmplitude<T>::Add(double o)
{
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    // With a negative o the limit lies above the largest value, so nothing is capped. Adding -5 to
    // 3 then gives -2 for floats and 0 for unsigned values, by way of Convert.
    const double limit = kMax - o;
    for (T& v : values) {
        v = static_cast<double>(v) > limit ? std::numeric_limits<T>::max() : Convert(static_cast<double>(v) + o);
    }
}

template <class T>
void C6041SidescanAmplitude<T>::Reverse()
{
    std::reverse(values.begin(), values.end());
}

template <class T>
uint8_t* C6041SidescanAmplitude<T>::Write(uint8_t* out) const
{
    *out++ = GetTypeCode();
    // data() of an empty vector may be null, which memcpy does not allow even for zero bytes.
    // Three values make 1 + 3 × 4 = 13 bytes with the type byte.
    if (!values.empty()) std::memcpy(out, values.data(), values.size() * sizeof(T));
    return out + values.size() * sizeof(T);
}

// Existing values move up by count, so indices taken earlier no longer fit. The line's
// RemoveDelays uses this to put the delay in front as zeros.
template <class T>
void C6041SidescanAmplitude<T>::InsertAtFront(double v, int count)
{
    if (count <= 0) return;
    values.insert(values.begin(), static_cast<std::size_t>(count), Convert(v));
}

template <class T>
void C6041SidescanAmplitude<T>::Resample(int n)
{
    values = Zav::resample_amplitudes(values, n > 0 ? static_cast<unsigned>(n) : 0u);
}

template <class T>
bool C6041SidescanAmplitude<T>::AssignFrom(const SamplesContainer& other)
{
    if (&other == this) return true;
    // An exact match of the dynamic types is what makes the static_cast below valid.
    if (typeid(other) != typeid(*this)) return false;
    values = static_cast<const C6041SidescanAmplitude<T>&>(other).values;
    return true;
}

template <class T>
bool C6041SidescanAmplitude<T>::AssignStored(const uint8_t* data, unsigned count)
{
    // The type is tested before the resize, so a refused form leaves the values as they were.
    // Nothing here checks that 1 + 4 × count bytes are present.
    if (data == nullptr || data[0] != GetTypeCode()) return false;
    values.resize(count);
    if (count != 0) std::memcpy(values.data(), data + 1, count * sizeof(T));
    return true;
}

// The members are defined in this source file, so these instantiations supply them to the rest of
// the program, matching the extern declarations in the header. Another element type needs both.
template class C6041SidescanAmplitude<float>;
template class C6041SidescanAmplitude<uint32_t>;

std::unique_ptr<SamplesContainer> C6041SidescanAmplitudeFloat::Clone() const
{
    return std::make_unique<C6041SidescanAmplitudeFloat>(values.data(), values.data() + values.size());
}

// The base copies the values first and is destroyed again when the body throws, so nothing leaks
// and no object of this class comes into being.
C6041SidescanAmplitudeInt32::C6041SidescanAmplitudeInt32(const uint32_t* first, const uint32_t* last)
    : C6041SidescanAmplitude<uint32_t>(first, last)
{
    throw std::logic_error("NOT IMPLEMENTED");
}

std::unique_ptr<SamplesContainer> C6041SidescanAmplitudeInt32::Clone() const
{
    return std::make_unique<C6041SidescanAmplitudeInt32>(values.data(), values.data() + values.size());
}

// Tells the failures apart: null data or an unknown type byte gives a null pointer, while type 1
// throws from the constructor. Callers must handle both.
std::unique_ptr<SamplesContainer> MakeSidescanAmplitude(const uint8_t* data, unsigned count)
{
    if (data == nullptr) return nullptr;
    if (data[0] == 2) {
        std::vector<float> v(count);
        // The values start one byte into the data and may not be aligned for a float, so they are
        // copied out bytewise before being used as floats.
        if (count != 0) std::memcpy(v.data(), data + 1, count * sizeof(float));
        return std::make_unique<C6041SidescanAmplitudeFloat>(v.data(), v.data() + v.size());
    }
    if (data[0] == 1) {
        std::vector<uint32_t> v(count);
        if (count != 0) std::memcpy(v.data(), data + 1, count * sizeof(uint32_t));
        return std::make_unique<C6041SidescanAmplitudeInt32>(v.data(), v.data() + v.size());
    }
    return nullptr;
}
