// The tide strategies' streams (each class its own version word after its
// base), comparisons, clones and the factory by kind.
#include "survey_config/tides/tide_strategy.h"

#include "survey_config/tides/tide_stream_errors.h"

namespace Zav::Tides {

namespace {

// Streams, compares, clones and creates tide strategies. A stream starts with the base part
// (version word, name, id), followed by the class's own version word, its settings and, for gauge,
// file and closest, the list of source ids. The kind is not written, so a reader must know it
// beforehand, for instance to create the object with the factory at the end. Gauge, file and
// closest read versions 1 and 2 but write version 2, so an old stream changes its layout when it
// is saved again. Readers and writers must keep the same field order.
constexpr std::int32_t kStrategyBaseVersion = 1;
// Gauge, file and closest: version 1 carried five more values, dropped on read.
constexpr std::int32_t kSourcesVersion = 2;
constexpr std::int32_t kSourcesVersionOld = 1;
constexpr std::int32_t kPlainVersion = 1;
// Version 1 of the strategies with sources: bool and float pairs after the time-out.
constexpr int kOldTimeoutPairs = 3;

// Writes the version 2 layout only; the caller must have written the matching version word just
// before.
void WriteSettings(IArchive& archive, const CTideSourceStrategySettings& settings)
{
    archive.write_int(settings.integer_setting);
    archive.write_float(settings.real_setting);
    archive.write_bool(settings.timeout_enabled);
    archive.write_float(settings.timeout);
}

// Reads the shared settings of a stream of `version` (1 or 2).
void ReadSettings(IArchive& archive, std::int32_t version, CTideSourceStrategySettings& settings)
{
    archive.read_int(settings.integer_setting);
    archive.read_float(settings.real_setting);
    // Version 1 holds a float and an integer between the real setting and the time-out. They are
    // read and dropped to keep the position; otherwise the time-out flag would be taken from the
    // old float.
    if (version == kSourcesVersionOld) {
        float droppedReal = 0.0f;
        std::int32_t droppedInteger = 0;
        archive.read_float(droppedReal);
        archive.read_int(droppedInteger);
    }
    archive.read_bool(settings.timeout_enabled);
    archive.read_float(settings.timeout);
    // These old pairs lie before whatever the caller reads next. Left unread, they would be taken
    // for the source count, or for the second integer setting of the closest strategy.
    if (version == kSourcesVersionOld) {
        for (int i = 0; i < kOldTimeoutPairs; ++i) {
            bool droppedFlag = false;
            float droppedValue = 0.0f;
            archive.read_bool(droppedFlag);
            archive.read_float(droppedValue);
        }
    }
}

// The version word of a strategy with sources; false (after the archive's
// error) for one it does not know.
bool ReadSourcesVersion(IArchive& archive, const char* reader, std::int32_t& version)
{
    // The word is handed back to the caller because ReadSettings needs it to choose between the
    // two layouts.
    archive.read_int(version);
    if (version != kSourcesVersion && version != kSourcesVersionOld) {
        FailUnsupportedVersion(archive, reader);
        return false;
    }
    return true;
}

// There is a single layout here, so the caller needs only the verdict and not the word itself.
bool ReadPlainVersion(IArchive& archive, const char* reader)
{
    std::int32_t version = 0;
    archive.read_int(version);
    if (version != kPlainVersion) {
        FailUnsupportedVersion(archive, reader);
        return false;
    }
    return true;
}

// Test 4 of equals: the other object is of class T.
template <class T>
const T* SameClass(const CTideStrategyBase& other)
{
    // Returns the other object as a T so that equals can reach its fields, or null when the class
    // differs.
    return dynamic_cast<const T*>(&other);
}

} // namespace

// ---- Base --------------------------------------------------------------------

void CTideStrategyBase::serialize_to(IArchive& archive, int) const
{
    archive.write_int(kStrategyBaseVersion);
    archive.write_string(_name);
    archive.write_uint(_id);
}

void CTideStrategyBase::serialize_from(IArchive& archive)
{
    // Name and id are cleared before the version test, so a rejected word does not leave the
    // earlier identity in place.
    reset();
    std::int32_t version = 0;
    archive.read_int(version);
    if (version != kStrategyBaseVersion) {
        FailUnsupportedVersion(archive, "Zav::Tides::CTideStrategyBase::serialize_from");
        return;
    }
    archive.read_string(_name);
    archive.read_uint(_id);
}

bool CTideStrategyBase::base_equals(const CTideStrategyBase& other) const
{
    // kind() is virtual, so this compares the kinds of the two derived objects. Two strategies
    // with equal settings but different names or ids are not equal.
    return _id == other._id && _name == other._name && kind() == other.kind();
}

// ---- With sources ------------------------------------------------------------

void CTideStrategyWithSources::write_source_ids(IArchive& archive) const
{
    // The count has 32 bits in the stream, whatever the width of size_t. The ids 5 and 9 are
    // written as 2, 5, 9.
    archive.write_uint(static_cast<std::uint32_t>(_source_ids.size()));
    for (const std::uint32_t id : _source_ids) {
        archive.write_uint(id);
    }
}

void CTideStrategyWithSources::read_source_ids(IArchive& archive)
{
    std::uint32_t count = 0;
    // Ids are appended, so the list must be empty on entry; the readers below see to that by
    // assigning a default object first. A count of 0 leaves the list empty.
    archive.read_uint(count);
    // One id at a time: a count larger than the data ends at the archive's error.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        archive.read_uint(id);
        _source_ids.push_back(id);
    }
}

// ---- Gauge --------------------------------------------------------------------

void CTideStrategyGauge::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // The word is the constant 2, not the version argument, because WriteSettings knows only that
    // layout.
    archive.write_int(kSourcesVersion);
    WriteSettings(archive, _settings);
    write_source_ids(archive);
}

void CTideStrategyGauge::serialize_from(IArchive& archive)
{
    *this = CTideStrategyGauge{};
    // The default object assigned above also empties the source list, so reading twice into one
    // object does not double the ids.
    CTideStrategyBase::serialize_from(archive);
    std::int32_t version = 0;
    if (!ReadSourcesVersion(archive, "Zav::Tides::CTideStrategyGauge::serialize_from", version)) {
        return;
    }
    ReadSettings(archive, version, _settings);
    read_source_ids(archive);
}

bool CTideStrategyGauge::equals(const CTideStrategyBase& other) const
{
    // A null result stands for either failure, a different base part or a different class, so one
    // test below covers both.
    const auto* same = base_equals(other) ? SameClass<CTideStrategyGauge>(other) : nullptr;
    // The lists are compared in order: sources 3, 5 and sources 5, 3 make two strategies unequal.
    return same != nullptr && _settings == same->_settings && source_ids() == same->source_ids();
}

std::unique_ptr<CTideStrategyBase> CTideStrategyGauge::clone() const
{
    // The clone shares the id and name of its original, and its source ids still name the same
    // sources; the sources themselves are not copied.
    return std::make_unique<CTideStrategyGauge>(*this);
}

// ---- File ---------------------------------------------------------------------

void CTideStrategyFile::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int(kSourcesVersion);
    WriteSettings(archive, _settings);
    write_source_ids(archive);
}

void CTideStrategyFile::serialize_from(IArchive& archive)
{
    *this = CTideStrategyFile{};
    // The assignment above runs this class's constructor, so the time-out is back at 300 and not
    // at the 60 of the shared settings. That value stays if the version is rejected below.
    CTideStrategyBase::serialize_from(archive);
    std::int32_t version = 0;
    if (!ReadSourcesVersion(archive, "Zav::Tides::CTideStrategyFile::serialize_from", version)) {
        return;
    }
    ReadSettings(archive, version, _settings);
    read_source_ids(archive);
}

bool CTideStrategyFile::equals(const CTideStrategyBase& other) const
{
    const auto* same = base_equals(other) ? SameClass<CTideStrategyFile>(other) : nullptr;
    // The source ids are compared, not the files behind them, so two strategies naming different
    // sources of the same file are unequal.
    return same != nullptr && _settings == same->_settings && source_ids() == same->source_ids();
}

std::unique_ptr<CTideStrategyBase> CTideStrategyFile::clone() const
{
    return std::make_unique<CTideStrategyFile>(*this);
}

// ---- Closest ------------------------------------------------------------------

void CTideStrategyClosest::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int(kSourcesVersion);
    WriteSettings(archive, _settings);
    // This value sits between the shared settings and the source count, and the reader must take
    // it at the same place.
    archive.write_uint(_second_integer_setting);
    write_source_ids(archive);
}

void CTideStrategyClosest::serialize_from(IArchive& archive)
{
    *this = CTideStrategyClosest{};
    CTideStrategyBase::serialize_from(archive);
    std::int32_t version = 0;
    if (!ReadSourcesVersion(archive, "Zav::Tides::CTideStrategyClosest::serialize_from", version)) {
        return;
    }
    ReadSettings(archive, version, _settings);
    // Read for both versions, after ReadSettings has consumed the old pairs of version 1. Skipping
    // it would make this value the source count.
    archive.read_uint(_second_integer_setting);
    read_source_ids(archive);
}

bool CTideStrategyClosest::equals(const CTideStrategyBase& other) const
{
    const auto* same = base_equals(other) ? SameClass<CTideStrategyClosest>(other) : nullptr;
    return same != nullptr && _settings == same->_settings &&
           _second_integer_setting == same->_second_integer_setting && source_ids() == same->source_ids();
}

std::unique_ptr<CTideStrategyBase> CTideStrategyClosest::clone() const
{
    return std::make_unique<CTideStrategyClosest>(*this);
}

// ---- Computed -----------------------------------------------------------------

void CTideStrategyComputed::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int(kPlainVersion);
    // The fields are written one by one because this class has its own settings type, with two
    // extra values ahead of the time-out and one after it.
    archive.write_int(_settings.integer_setting);
    archive.write_float(_settings.real_setting);
    archive.write_float(_settings.second_real_setting);
    archive.write_int(_settings.second_integer_setting);
    archive.write_bool(_settings.timeout_enabled);
    archive.write_float(_settings.timeout);
    archive.write_int(_settings.third_integer_setting);
}

void CTideStrategyComputed::serialize_from(IArchive& archive)
{
    *this = CTideStrategyComputed{};
    CTideStrategyBase::serialize_from(archive);
    // On an unknown version the settings keep the defaults assigned above, while the name and id
    // come from the base part already read.
    if (!ReadPlainVersion(archive, "Zav::Tides::CTideStrategyComputed::serialize_from")) {
        return;
    }
    archive.read_int(_settings.integer_setting);
    archive.read_float(_settings.real_setting);
    archive.read_float(_settings.second_real_setting);
    archive.read_int(_settings.second_integer_setting);
    archive.read_bool(_settings.timeout_enabled);
    archive.read_float(_settings.timeout);
    archive.read_int(_settings.third_integer_setting);
}

bool CTideStrategyComputed::equals(const CTideStrategyBase& other) const
{
    const auto* same = base_equals(other) ? SameClass<CTideStrategyComputed>(other) : nullptr;
    // The defaulted comparison covers the seven settings, and a field added to Settings joins it
    // by itself, though not the stream. Floats are compared exactly.
    return same != nullptr && _settings == same->_settings;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyComputed::clone() const
{
    return std::make_unique<CTideStrategyComputed>(*this);
}

// ---- Disabled and MWLM ------------------------------------------------------------

void CTideStrategyDisabled::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    archive.write_int(kPlainVersion);
}

void CTideStrategyDisabled::serialize_from(IArchive& archive)
{
    // There are no fields beyond the base, whose reader resets itself, so no default object is
    // assigned first.
    CTideStrategyBase::serialize_from(archive);
    // The result can be ignored because nothing follows the version word.
    ReadPlainVersion(archive, "Zav::Tides::CTideStrategyDisabled::serialize_from");
}

bool CTideStrategyDisabled::equals(const CTideStrategyBase& other) const
{
    // With no settings to compare, name, id, kind and class decide.
    return base_equals(other) && SameClass<CTideStrategyDisabled>(other) != nullptr;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyDisabled::clone() const
{
    return std::make_unique<CTideStrategyDisabled>(*this);
}

void CTideStrategyMWLM::serialize_to(IArchive& archive, int version) const
{
    CTideStrategyBase::serialize_to(archive, version);
    // The word is written although no fields follow; the reader expects it, and leaving it out
    // would shift whatever comes next in the stream.
    archive.write_int(kPlainVersion);
}

void CTideStrategyMWLM::serialize_from(IArchive& archive)
{
    // The base part must be read first, as its word, name and id precede this class's own word.
    CTideStrategyBase::serialize_from(archive);
    ReadPlainVersion(archive, "Zav::Tides::CTideStrategyMWLM::serialize_from");
}

bool CTideStrategyMWLM::equals(const CTideStrategyBase& other) const
{
    return base_equals(other) && SameClass<CTideStrategyMWLM>(other) != nullptr;
}

std::unique_ptr<CTideStrategyBase> CTideStrategyMWLM::clone() const
{
    return std::make_unique<CTideStrategyMWLM>(*this);
}

// ---- Factory ------------------------------------------------------------------------

std::unique_ptr<CTideStrategyBase> CreateTideStrategy(int kind)
{
    // Kinds are matched exactly. Kind 0, which the tide definition record treats as -1, ends in
    // the default branch and gives null, so a caller holding such a value must map it to -1 first
    // and test the result otherwise.
    switch (kind) {
    case kTideStrategyDisabled:
        return std::make_unique<CTideStrategyDisabled>();
    case kTideStrategyFile:
        // This one starts with a time-out of 300, where gauge, closest and computed start with 60.
        return std::make_unique<CTideStrategyFile>();
    case kTideStrategyComputed:
        return std::make_unique<CTideStrategyComputed>();
    case kTideStrategyMWLM:
        return std::make_unique<CTideStrategyMWLM>();
    case kTideStrategyGauge:
        return std::make_unique<CTideStrategyGauge>();
    case kTideStrategyClosest:
        return std::make_unique<CTideStrategyClosest>();
    default:
        return nullptr;
    }
}

} // namespace Zav::Tides
