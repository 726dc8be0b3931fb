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

enum class SeedOutcome {
    kSeeded,        // the seed was written
    kKept,          // a window record was there already: nothing written
    kNameUnusable,  // the display name cannot be a registry key
    kNotWritten,    // the store refused the writes (it cannot be read or written)
};

// Writes the seed for the display name of `childCommandLine` (Windows form,
// program first, in UTF-8 as the driver's own arguments come; read as ANSI
// text) under application "marivane", product 2, area 2, unless a window
// record is stored already, under the name or under the name earlier
// drivers used for it (OpenDisplayRegistrySettings). `*message` says which:
// "settings seeded", "stored settings kept", or what went wrong (the store
// itself says why it refused, on standard error and to the log).
[[nodiscard]] SeedOutcome SeedDisplaySettings(const std::string& childCommandLine, const SeedOptions& options,
                                              std::string* message);

} // namespace Zav::tools
