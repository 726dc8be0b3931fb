// Tide strategies: how the tide applied to an object is obtained (disabled,
// tide gauges, the closest gauge, tide files, computed, MWLM). Plain values
// of a tide model that serialise, compare and clone themselves and refer to
// their sources by source id; CreateTideStrategy makes an empty one by kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/archive/archive.h"

namespace Zav::Tides {

inline constexpr int kTideStrategyDisabled = -1;
inline constexpr int kTideStrategyFile = -2;
inline constexpr int kTideStrategyComputed = -3;
inline constexpr int kTideStrategyMWLM = -9;
inline constexpr int kTideStrategyGauge = 1;
inline constexpr int kTideStrategyClosest = 2;

class CTideStrategyBase : public ISerializable {
public:
    // int32 1, the name, the id.
    void serialize_to(IArchive& archive, int version) const override;
    // Resets, then reads the base part; a word other than 1 raises error 7
    // "Unsupported version in Zav::Tides::CTideStrategyBase::serialize_from".
    void serialize_from(IArchive& archive) override;
    // The kind of the strategy (the kTideStrategy constants).
    virtual int kind() const = 0;
    // Id, name, kind and class; the classes add their own fields.
    virtual bool equals(const CTideStrategyBase& other) const = 0;
    virtual bool not_equals(const CTideStrategyBase& other) const = 0;
    // A new object of the same class with every field copied.
    virtual std::unique_ptr<CTideStrategyBase> clone() const = 0;

    std::uint32_t get_id() const { return _id; }
    void set_id(std::uint32_t id) { _id = id; }
    std::string get_name() const { return _name; }
    void set_name(const std::string& name) { _name = name; }
    // Id 0 (not yet assigned), name empty.
    void reset()
    {
        _id = 0;
        _name.clear();
    }

protected:
    CTideStrategyBase() = default;
    CTideStrategyBase(const CTideStrategyBase&) = default;
    CTideStrategyBase& operator=(const CTideStrategyBase&) = default;
    // Tests 1 to 3 of every equals: id, name and kind.
    bool base_equals(const CTideStrategyBase& other) const;

private:
    std::uint32_t _id = 0;
    std::string _name;
};

// The strategies that take their tide from sources of the model, listed by
// source id in the order they were added. Each derived class writes the
// list itself.
class CTideStrategyWithSources : public CTideStrategyBase {
public:
    void add_source_id(std::uint32_t id) { _source_ids.push_back(id); }
    void clear_source_ids() { _source_ids.clear(); }
    std::size_t source_count() const { return _source_ids.size(); }
    const std::vector<std::uint32_t>& source_ids() const { return _source_ids; }

protected:
    CTideStrategyWithSources() = default;
    CTideStrategyWithSources(const CTideStrategyWithSources&) = default;
    CTideStrategyWithSources& operator=(const CTideStrategyWithSources&) = default;
    // Writes the count and the ids; reads a count, then the ids one by one
    // (never reserving on the count: a count beyond the data ends at the
    // archive's error).
    void write_source_ids(IArchive& archive) const;
    void read_source_ids(IArchive& archive);

private:
    std::vector<std::uint32_t> _source_ids;
};

// The settings the gauge, file and closest strategies share.
struct CTideSourceStrategySettings {
    std::int32_t integer_setting = -1;
    float real_setting = 0.0f;
    bool timeout_enabled = false;
    float timeout = 60.0f;

    bool operator==(const CTideSourceStrategySettings&) const = default;
};

class CTideStrategyGauge : public CTideStrategyWithSources {
public:
    // The base, int32 2, the settings, the count and the source ids.
    void serialize_to(IArchive& archive, int version) const override;
    // Back to the defaults, then reads versions 1 and 2 (1 carries five
    // values that are dropped); else error 7 naming
    // "Zav::Tides::CTideStrategyGauge::serialize_from".
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideStrategyGauge; }
    bool equals(const CTideStrategyBase& other) const override;
    bool not_equals(const CTideStrategyBase& other) const override { return !equals(other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    CTideSourceStrategySettings& settings() { return _settings; }
    const CTideSourceStrategySettings& settings() const { return _settings; }

private:
    CTideSourceStrategySettings _settings;
};

class CTideStrategyFile : public CTideStrategyWithSources {
public:
    CTideStrategyFile() { _settings.timeout = 300.0f; }
    // As the gauge strategy; the error names
    // "Zav::Tides::CTideStrategyFile::serialize_from".
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideStrategyFile; }
    bool equals(const CTideStrategyBase& other) const override;
    bool not_equals(const CTideStrategyBase& other) const override { return !equals(other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    CTideSourceStrategySettings& settings() { return _settings; }
    const CTideSourceStrategySettings& settings() const { return _settings; }

private:
    CTideSourceStrategySettings _settings;
};

class CTideStrategyClosest : public CTideStrategyWithSources {
public:
    // As the gauge strategy with the second integer setting before the
    // count; the error names "Zav::Tides::CTideStrategyClosest::serialize_from".
    void serialize_to(IArchive& archive, int version) const override;
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideStrategyClosest; }
    bool equals(const CTideStrategyBase& other) const override;
    bool not_equals(const CTideStrategyBase& other) const override { return !equals(other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    CTideSourceStrategySettings& settings() { return _settings; }
    const CTideSourceStrategySettings& settings() const { return _settings; }
    std::uint32_t get_second_integer_setting() const { return _second_integer_setting; }
    void set_second_integer_setting(std::uint32_t value) { _second_integer_setting = value; }

private:
    CTideSourceStrategySettings _settings;
    std::uint32_t _second_integer_setting = 0;
};

class CTideStrategyComputed : public CTideStrategyBase {
public:
    struct Settings {
        std::int32_t integer_setting = -1;
        float real_setting = 0.0f;
        float second_real_setting = 10.0f;
        std::int32_t second_integer_setting = 1;
        bool timeout_enabled = false;
        float timeout = 60.0f;
        std::int32_t third_integer_setting = -1;

        bool operator==(const Settings&) const = default;
    };

    // The base, int32 1 and the seven settings in the order of Settings.
    void serialize_to(IArchive& archive, int version) const override;
    // Version 1 only; else error 7 naming
    // "Zav::Tides::CTideStrategyComputed::serialize_from".
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideStrategyComputed; }
    bool equals(const CTideStrategyBase& other) const override;
    bool not_equals(const CTideStrategyBase& other) const override { return !equals(other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;

    Settings& settings() { return _settings; }
    const Settings& settings() const { return _settings; }

private:
    Settings _settings;
};

class CTideStrategyDisabled : public CTideStrategyBase {
public:
    // The base and int32 1.
    void serialize_to(IArchive& archive, int version) const override;
    // Version 1 only; else error 7 naming
    // "Zav::Tides::CTideStrategyDisabled::serialize_from".
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideStrategyDisabled; }
    bool equals(const CTideStrategyBase& other) const override;
    bool not_equals(const CTideStrategyBase& other) const override { return !equals(other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;
};

class CTideStrategyMWLM : public CTideStrategyBase {
public:
    // The base and int32 1.
    void serialize_to(IArchive& archive, int version) const override;
    // Version 1 only; else error 7 naming
    // "Zav::Tides::CTideStrategyMWLM::serialize_from".
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideStrategyMWLM; }
    bool equals(const CTideStrategyBase& other) const override;
    bool not_equals(const CTideStrategyBase& other) const override { return !equals(other); }
    std::unique_ptr<CTideStrategyBase> clone() const override;
};

// A new strategy of the kind's class at its defaults; empty for any kind
// outside -1, -2, -3, -9, 1, 2 (0 included).
std::unique_ptr<CTideStrategyBase> CreateTideStrategy(int kind);

} // namespace Zav::Tides
