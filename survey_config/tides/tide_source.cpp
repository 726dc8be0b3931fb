// The tide sources' streams (each class its own version word after its
// base), comparisons, clones and dumps.
#include "survey_config/tides/tide_source.h"

#include "survey_config/tides/tide_stream_errors.h"

namespace Zav::Tides {

namespace {

// Streams tide sources as nested blocks: the base part, a version word and the id, comes first,
// followed by the derived class's own version word and fields. Readers put the object back to its
// defaults before reading, so settings absent from an older stream hold default values rather than
// earlier ones. The archive calls carry no field names, so reading and writing must keep the same
// order. There are two strengths of comparison: equals includes the source id and, for
// observations, the settings, while match looks only at what the source refers to.
constexpr std::int32_t kSourceBaseVersion = 1;
constexpr std::int32_t kObservationVersion = 2;
constexpr std::int32_t kObservationVersionIdOnly = 1;
constexpr std::int32_t kFileVersion = 1;
// The filtering block of an observation source carries this word.
constexpr int kFilteringVersion = 2;

} // namespace

void CTideSourceBase::serialize_to(IArchive& archive, int) const
{
    archive.write_int(kSourceBaseVersion);
    archive.write_uint(_id);
}

void CTideSourceBase::serialize_from(IArchive& archive)
{
    // The id goes back to 0 before the version test, so a rejected word leaves 0 and not the
    // previous id.
    reset();
    std::int32_t version = 0;
    archive.read_int(version);
    if (version != kSourceBaseVersion) {
        FailUnsupportedVersion(archive, "Zav::Tides::CTideSourceBase::serialize_from");
        return;
    }
    archive.read_uint(_id);
}

std::ostream& CTideSourceBase::dump(std::ostream& out) const
{
    out << "===================" << std::endl;
    out << "CTideSourceBase" << std::endl;
    out << "_id: " << _id << std::endl;
    return out;
}

// ---- Observation source ------------------------------------------------------

void CTideSourceObservation::serialize_to(IArchive& archive, int version) const
{
    CTideSourceBase::serialize_to(archive, version);
    archive.write_int(kObservationVersion);
    archive.write_uint(_observation_id);
    _clipping.serialize_to(archive, version);
    // The filtering block writes the version it is given as its own word, so the fixed 2 goes in
    // here instead of the caller's version.
    _filtering.serialize_to(archive, kFilteringVersion);
}

void CTideSourceObservation::serialize_from(IArchive& archive)
{
    *this = CTideSourceObservation{};
    CTideSourceBase::serialize_from(archive);
    std::int32_t version = 0;
    archive.read_int(version);
    if (version != kObservationVersion && version != kObservationVersionIdOnly) {
        FailUnsupportedVersion(archive, "Zav::Tides::CTideSourceObservation::serialize_from");
        return;
    }
    archive.read_uint(_observation_id);
    // A version 1 stream ends after the observation id. Clipping then stays disabled with the
    // range -10 to 10, and filtering stays disabled with kind 2 and value 0.2.
    if (version == kObservationVersion) {
        _clipping.serialize_from(archive);
        _filtering.serialize_from(archive);
    }
}

bool CTideSourceObservation::equals(const CTideSourceBase& other) const
{
    if (get_id() != other.get_id() || other.kind() != kTideSourceObservation) {
        return false;
    }
    const auto* source = dynamic_cast<const CTideSourceObservation*>(&other);
    // The settings classes define operator!= but no operator==, so equality is written as a
    // negation.
    return source != nullptr && _observation_id == source->_observation_id && !(_clipping != source->_clipping) &&
           !(_filtering != source->_filtering);
}

bool CTideSourceObservation::match(const CTideSourceBase& other) const
{
    // The cast gives null for a file source, and the test for null must stay ahead of the member
    // access. Ids and settings do not count: sources 1 and 2 of observation 7 match but are not
    // equal.
    const auto* source = dynamic_cast<const CTideSourceObservation*>(&other);
    return source != nullptr && _observation_id == source->_observation_id;
}

std::unique_ptr<CTideSourceBase> CTideSourceObservation::clone() const
{
    return std::make_unique<CTideSourceObservation>(*this);
}

std::ostream& CTideSourceObservation::dump(std::ostream& out) const
{
    CTideSourceBase::dump(out);
    out << "CTideSourceObservation" << std::endl;
    // Clipping and filtering are not printed, so two sources that differ only there give the same
    // text.
    out << "_observation_id: " << _observation_id << std::endl;
    return out;
}

// ---- File source ------------------------------------------------------------------

void CTideSourceFile::serialize_to(IArchive& archive, int version) const
{
    CTideSourceBase::serialize_to(archive, version);
    archive.write_int(kFileVersion);
    archive.write_uint(_node_id);
    archive.write_string(_file_path);
}

void CTideSourceFile::serialize_from(IArchive& archive)
{
    *this = CTideSourceFile{};
    CTideSourceBase::serialize_from(archive);
    std::int32_t version = 0;
    archive.read_int(version);
    if (version != kFileVersion) {
        FailUnsupportedVersion(archive, "Zav::Tides::CTideSourceFile::serialize_from");
        return;
    }
    archive.read_uint(_node_id);
    archive.read_string(_file_path);
}

bool CTideSourceFile::equals(const CTideSourceBase& other) const
{
    // match covers the node and the path, which leaves the id to add here.
    return get_id() == other.get_id() && other.kind() == kTideSourceFile && match(other);
}

bool CTideSourceFile::match(const CTideSourceBase& other) const
{
    const auto* source = dynamic_cast<const CTideSourceFile*>(&other);
    // The path is compared character by character, so a difference in case or in separators makes
    // two files distinct.
    return source != nullptr && _node_id == source->_node_id && _file_path == source->_file_path;
}

// The copy keeps the source id as well.
std::unique_ptr<CTideSourceBase> CTideSourceFile::clone() const { return std::make_unique<CTideSourceFile>(*this); }

std::ostream& CTideSourceFile::dump(std::ostream& out) const
{
    CTideSourceBase::dump(out);
    out << "CTideSourceFile" << std::endl;
    out << "_node_id: " << _node_id << std::endl;
    out << "_file_path: " << _file_path << std::endl;
    return out;
}

std::unique_ptr<CTideSourceObservation> MakeObservationSource() { return std::make_unique<CTideSourceObservation>(); }

} // namespace Zav::Tides
