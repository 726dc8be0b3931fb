// The two project settings the depth plot draws with: the decimals of
// displayed depths and the S-52 colour scheme. One accessor, so the choice of
// which project option holds the decimals lives in one place.
#pragma once

#include "foundation/settings/project_settings_record.h"

namespace Zav::display {

struct DepthDisplayOptions {
    int decimals = 2; // 0 ... 12
    int scheme = 1;   // S-52 colour scheme 0 ... 3
};

// The project's "number of decimals for displayed depths" is Option10 (its
// range 0 ... 12 and default 2 fit no other option); the scheme is
// ColourPalette. Values outside their ranges give the defaults.
inline DepthDisplayOptions ReadDepthDisplayOptions(const sProjectSettingsRecord& record)
{
    DepthDisplayOptions options;
    if (record.Option10 >= 0 && record.Option10 <= 12) {
        options.decimals = record.Option10;
    }
    if (record.ColourPalette >= 0 && record.ColourPalette <= 3) {
        options.scheme = record.ColourPalette;
    }
    return options;
}

} // namespace Zav::display
