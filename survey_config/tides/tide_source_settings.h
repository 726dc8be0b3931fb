// The clipping and filtering settings a tide observation source carries by
// value: stored, copied, compared and serialised here; how they act on tide
// values is up to whoever computes tides.
#pragma once

#include <cstdint>

#include "foundation/archive/archive.h"

namespace Zav::Tides {

// A range of accepted tide values.
class CTideSourceClipping : public ISerializable {
public:
    // Writes int32 0, then enabled, minimum, maximum; `version` is ignored.
    void serialize_to(IArchive& archive, int version) const override;
    // Back to the defaults, then reads the block (its version word is not checked).
    void serialize_from(IArchive& archive) override;
    bool operator!=(const CTideSourceClipping& other) const;

    bool enabled = false;
    double minimum = -10.0;
    double maximum = 10.0;
};

// A filter over tide values.
class CTideSourceFiltering : public ISerializable {
public:
    // Writes `version` as the block's version word, then enabled, kind, value.
    void serialize_to(IArchive& archive, int version) const override;
    // Back to the defaults, then reads the block (its version word is not checked).
    void serialize_from(IArchive& archive) override;
    bool operator!=(const CTideSourceFiltering& other) const;

    bool enabled = false;
    std::int32_t filter_kind = 2;
    double filter_value = 0.2;
};

} // namespace Zav::Tides
