// Serialisation and comparison of the clipping and filtering settings.
#include "survey_config/tides/tide_source_settings.h"

namespace Zav::Tides {

namespace {
// Streams and compares the clipping and filtering blocks of an observation source. Each block is a
// version word, the enabled flag and two values, and reading starts from the defaults.
constexpr std::int32_t kClippingVersion = 0;
}

void CTideSourceClipping::serialize_to(IArchive& archive, int) const
{
    archive.write_int(kClippingVersion);
    archive.write_bool(enabled);
    archive.write_double(minimum);
    archive.write_double(maximum);
}

void CTideSourceClipping::serialize_from(IArchive& archive)
{
    *this = CTideSourceClipping{};
    std::int32_t version = 0;
    // The word is read only to move past it; without this call the flag would be read from the
    // wrong position.
    archive.read_int(version);
    archive.read_bool(enabled);
    archive.read_double(minimum);
    archive.read_double(maximum);
}

bool CTideSourceClipping::operator!=(const CTideSourceClipping& other) const
{
    // Doubles are compared exactly, so a NaN limit makes a block differ even from its own copy.
    return enabled != other.enabled || minimum != other.minimum || maximum != other.maximum;
}

void CTideSourceFiltering::serialize_to(IArchive& archive, int version) const
{
    // The caller chooses the word, but the layout after it stays the same.
    archive.write_int(version);
    archive.write_bool(enabled);
    archive.write_int(filter_kind);
    archive.write_double(filter_value);
}

void CTideSourceFiltering::serialize_from(IArchive& archive)
{
    *this = CTideSourceFiltering{};
    std::int32_t version = 0;
    archive.read_int(version);
    archive.read_bool(enabled);
    archive.read_int(filter_kind);
    archive.read_double(filter_value);
}

bool CTideSourceFiltering::operator!=(const CTideSourceFiltering& other) const
{
    return enabled != other.enabled || filter_kind != other.filter_kind || filter_value != other.filter_value;
}

} // namespace Zav::Tides
