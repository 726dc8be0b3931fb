// The error the tide streams raise on reading a version word they do not know.
#pragma once

#include <string>

#include "foundation/archive/archive.h"

namespace Zav::Tides {

// The archive's error operation throws; the callers return after it all the same.
inline void FailUnsupportedVersion(IArchive& archive, const char* reader)
{
    archive.error(kArchiveErrorCode, std::string("Unsupported version in ") + reader);
}

} // namespace Zav::Tides
