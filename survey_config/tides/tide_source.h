// Tide sources: where the tide values of a tide strategy come from, either a
// tide observation of the survey (kind 1, with its clipping and filtering)
// or a tide file of a node (kind 2). Plain values that serialise, compare,
// clone and print themselves; a tide model's sources collection owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/archive/archive.h"
#include "survey_config/tides/tide_source_settings.h"

namespace Zav::Tides {

inline constexpr int kTideSourceObservation = 1;
inline constexpr int kTideSourceFile = 2;

class CTideSourceBase : public ISerializable {
public:
    // Writes int32 1 and the id.
    void serialize_to(IArchive& archive, int version) const override;
    // Resets the id, then reads; a version word other than 1 raises the
    // archive's error 7 "Unsupported version in
    // Zav::Tides::CTideSourceBase::serialize_from".
    void serialize_from(IArchive& archive) override;
    // 1 observation, 2 file.
    virtual int kind() const = 0;
    virtual bool equals(const CTideSourceBase& other) const = 0;
    virtual bool not_equals(const CTideSourceBase& other) const = 0;
    // Whether `other` refers to the same observation or file.
    virtual bool match(const CTideSourceBase& other) const = 0;
    virtual std::unique_ptr<CTideSourceBase> clone() const = 0;
    // The separator, "CTideSourceBase" and "_id: <id>" lines.
    virtual std::ostream& dump(std::ostream& out) const;

    std::uint32_t get_id() const { return _id; }
    void set_id(std::uint32_t id) { _id = id; }
    // The id back to 0 (not yet assigned).
    void reset() { _id = 0; }

protected:
    CTideSourceBase() = default;
    CTideSourceBase(const CTideSourceBase&) = default;
    CTideSourceBase& operator=(const CTideSourceBase&) = default;

private:
    std::uint32_t _id = 0;
};

class CTideSourceObservation : public CTideSourceBase {
public:
    // The base, int32 2, the observation id, the clipping block (word 0) and
    // the filtering block (word 2).
    void serialize_to(IArchive& archive, int version) const override;
    // Back to the defaults, then reads; version 1 holds the observation id
    // alone. Any word but 1 or 2 raises error 7 "Unsupported version in
    // Zav::Tides::CTideSourceObservation::serialize_from".
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideSourceObservation; }
    // Same id, an observation source with the same observation and settings.
    bool equals(const CTideSourceBase& other) const override;
    bool not_equals(const CTideSourceBase& other) const override { return !equals(other); }
    // An observation source of the same observation.
    bool match(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> clone() const override;
    // The base lines, "CTideSourceObservation" and "_observation_id: <id>".
    std::ostream& dump(std::ostream& out) const override;

    std::uint32_t get_observation_id() const { return _observation_id; }
    void set_observation_id(std::uint32_t id) { _observation_id = id; }
    CTideSourceClipping& clipping() { return _clipping; }
    const CTideSourceClipping& clipping() const { return _clipping; }
    CTideSourceFiltering& filtering() { return _filtering; }
    const CTideSourceFiltering& filtering() const { return _filtering; }

private:
    std::uint32_t _observation_id = 0;
    CTideSourceClipping _clipping;
    CTideSourceFiltering _filtering;
};

class CTideSourceFile : public CTideSourceBase {
public:
    // The base, int32 1, the node id and the path.
    void serialize_to(IArchive& archive, int version) const override;
    // Back to the defaults, then reads; a word other than 1 raises error 7
    // "Unsupported version in Zav::Tides::CTideSourceFile::serialize_from".
    void serialize_from(IArchive& archive) override;
    int kind() const override { return kTideSourceFile; }
    // Same id and a matching file source.
    bool equals(const CTideSourceBase& other) const override;
    bool not_equals(const CTideSourceBase& other) const override { return !equals(other); }
    // A file source of the same node and exactly the same path.
    bool match(const CTideSourceBase& other) const override;
    std::unique_ptr<CTideSourceBase> clone() const override;
    // The base lines, "CTideSourceFile", "_node_id: <id>", "_file_path: <path>".
    std::ostream& dump(std::ostream& out) const override;

    std::uint32_t get_node_id() const { return _node_id; }
    void set_node_id(std::uint32_t id) { _node_id = id; }
    const std::string& get_file_path() const { return _file_path; }
    void set_file_path(const std::string& path) { _file_path = path; }

private:
    std::uint32_t _node_id = 0;
    std::string _file_path;
};

// A new observation source with every field at its default.
std::unique_ptr<CTideSourceObservation> MakeObservationSource();

} // namespace Zav::Tides
