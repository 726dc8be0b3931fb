// Amplitude containers: a side-scan channel's values held as 32-bit floats
// (or, in name, unsigned 32-bit values) behind one interface, so a channel
// can forward every sample operation to them; with their one-byte-typed
// stored form and the factory that reads it back.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The operations a channel forwards to its container. Windows (a, b) of the
// statistics: lo/hi = smaller/larger; hi not 0 and below the size: lo = hi
// is that single value, else lo … hi − 1; hi 0 or not below the size:
// lo … end. GetAt/SetAt do not check the index (caller keeps it < GetSize).
class SamplesContainer {
public:
    virtual ~SamplesContainer() = default;
    virtual void Resize(int n) = 0;                 // n values, new ones 0
    virtual int GetSize() const = 0;
    virtual void ResizeZeroed(int n) = 0;           // as Resize
    virtual void Fill(double v) = 0;
    virtual void SetAt(int i, double v) = 0;
    virtual double GetAt(int i) const = 0;
    // Largest value of the window, starting from 0 (so never below 0).
    virtual double GetMax(unsigned a, unsigned b) const = 0;
    // As GetMax; *index = first position of the largest value, left alone
    // when nothing exceeds 0 or the window is one value.
    virtual double GetMaxWithIndex(int* index, unsigned a, unsigned b) const = 0;
    virtual double GetMin(unsigned a, unsigned b) const = 0;  // 0 for an empty window
    virtual double GetMean(unsigned a, unsigned b) const = 0; // 0 for an empty window
    // Saturating at the element's largest value (compared in double); no
    // lower limit.
    virtual void Multiply(double f) = 0;
    virtual void Add(double o) = 0;
    virtual void Reverse() = 0;
    virtual std::unique_ptr<SamplesContainer> Clone() const = 0;
    // Type byte then the values as they lie in memory; returns out + GetStoredSize().
    virtual uint8_t* Write(uint8_t* out) const = 0;
    virtual void InsertAtFront(double v, int count) = 0;
    virtual int GetStoredSize() const = 0;          // 1 + 4 × size
    virtual uint8_t GetTypeCode() const = 0;        // 2 float, 1 unsigned
    virtual int GetBytesPerValue() const = 0;       // 4
    virtual std::pair<const void*, unsigned> GetData() const = 0;
    virtual void Resample(int n) = 0;               // values become their resampling to n
    // Values replaced by other's when it is a container of this very kind,
    // keeping this container's capacity; false (nothing changed) otherwise.
    virtual bool AssignFrom(const SamplesContainer& other) = 0;
    // Values replaced by a stored form of this container's type (data[0],
    // count values at data + 1), keeping the capacity; false (nothing
    // changed) for another type.
    virtual bool AssignStored(const uint8_t* data, unsigned count) = 0;
};

template <class T>
class C6041SidescanAmplitude : public SamplesContainer {
public:
    C6041SidescanAmplitude(const T* first, const T* last) : values(first, last) {}

    void Resize(int n) override;
    int GetSize() const override { return static_cast<int>(values.size()); }
    void ResizeZeroed(int n) override { Resize(n); }
    void Fill(double v) override;
    void SetAt(int i, double v) override;
    double GetAt(int i) const override { return static_cast<double>(values[static_cast<std::size_t>(i)]); }
    double GetMax(unsigned a, unsigned b) const override;
    double GetMaxWithIndex(int* index, unsigned a, unsigned b) const override;
    double GetMin(unsigned a, unsigned b) const override;
    double GetMean(unsigned a, unsigned b) const override;
    void Multiply(double f) override;
    void Add(double o) override;
    void Reverse() override;
    uint8_t* Write(uint8_t* out) const override;
    void InsertAtFront(double v, int count) override;
    int GetStoredSize() const override { return 1 + 4 * GetSize(); }
    int GetBytesPerValue() const override { return 4; }
    std::pair<const void*, unsigned> GetData() const override
    {
        return {values.data(), static_cast<unsigned>(values.size() * sizeof(T))};
    }
    void Resample(int n) override;
    bool AssignFrom(const SamplesContainer& other) override;
    bool AssignStored(const uint8_t* data, unsigned count) override;

    // The value type's conversion of a double: float rounds (held to ±MAX),
    // unsigned truncates and saturates at 0 … MAX with NaN as 0.
    static T Convert(double v);

protected:
    // [lo, end) of the window (a, b); single is set when it is one value.
    void Window(unsigned a, unsigned b, std::size_t& lo, std::size_t& end, bool& single) const;

    std::vector<T> values;
};

extern template class C6041SidescanAmplitude<float>;
extern template class C6041SidescanAmplitude<uint32_t>;

class C6041SidescanAmplitudeFloat : public C6041SidescanAmplitude<float> {
public:
    C6041SidescanAmplitudeFloat(const float* first, const float* last) : C6041SidescanAmplitude<float>(first, last) {}
    std::unique_ptr<SamplesContainer> Clone() const override;
    uint8_t GetTypeCode() const override { return 2; }
};

// Unsigned values are not supported: construction (and so Clone) throws
// std::logic_error("NOT IMPLEMENTED").
class C6041SidescanAmplitudeInt32 : public C6041SidescanAmplitude<uint32_t> {
public:
    C6041SidescanAmplitudeInt32(const uint32_t* first, const uint32_t* last);
    std::unique_ptr<SamplesContainer> Clone() const override;
    uint8_t GetTypeCode() const override { return 1; }
    // Never refilled in place: copies and stored values go through Clone and
    // the factory, which refuse them.
    bool AssignFrom(const SamplesContainer&) override { return false; }
    bool AssignStored(const uint8_t*, unsigned) override { return false; }
};

// A container from its stored form: data[0] the type byte, count values of 4
// bytes at data + 1 (the caller makes sure 1 + 4 × count bytes are there).
// Type 2 → float container; type 1 → throws "NOT IMPLEMENTED"; else null.
std::unique_ptr<SamplesContainer> MakeSidescanAmplitude(const uint8_t* data, unsigned count);
