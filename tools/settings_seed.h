// The driver's --seed-settings: the settings a previous run of the
// echo-sounder display would have left, written into the registry store of
// the displays when the display named on the child's command line has no
// stored window record yet, so that a demo run starts with a sized window,
// two systems shown and the water column of the focus system on.
#pragma once

#include <optional>
#include <string>

namespace Zav::tools {

struct SeedOptions {
    bool waterColumn = true;               // system 1 shows its water column
    std::optional<int> fixedStart;         // with fixedRange: auto range off
    std::optional<int> fixedRange;
};

// Writes the seed for the display name of `childCommandLine` (Windows form,
// program first) under application "marivane", product 2, area 2. True when
// written or when a window record already exists (nothing written then);
// false with `*message` when the name cannot be used as a key.
bool SeedDisplaySettings(const std::string& childCommandLine, const SeedOptions& options, std::string* message);

} // namespace Zav::tools
