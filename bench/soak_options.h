// The command line of the file-chooser soaks: where the per-opening lines go
// (--csv), how long the soak runs (--minutes or --openings), the folder the
// chooser opens in (--folder) and, where a soak offers it, whether its owner
// dialog is opened again for each chooser (--reopen).
#pragma once

#include <cstdlib>
#include <string>

namespace zav_bench {

struct SoakOptions {
  std::string csv;
  double minutes = 0;
  long openings = 0;
  std::string folder;
  bool reopen = false;
};

// Reads "--name value" pairs; false on a name it does not know (--reopen
// only where `reopen_offered`), or without a csv file and a length.
inline bool ParseSoakOptions(int argc, char** argv, SoakOptions& options, bool reopen_offered) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--csv") {
      options.csv = value;
    } else if (name == "--minutes") {
      options.minutes = std::atof(value);
    } else if (name == "--openings") {
      options.openings = std::atol(value);
    } else if (name == "--folder") {
      options.folder = value;
    } else if (name == "--reopen" && reopen_offered) {
      options.reopen = std::atoi(value) != 0;
    } else {
      return false;
    }
  }
  return !options.csv.empty() && (options.minutes > 0 || options.openings > 0);
}

}  // namespace zav_bench
