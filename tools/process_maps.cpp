// ProcessMapsFile: reads /proc/<pid>/maps, whose lines end with the mapped
// file's path (followed by " (deleted)" once the file was removed).
#include "tools/process_maps.h"

#include <fstream>

namespace Zav::tools {

bool ProcessMapsFile(DWORD processId, const std::string& path)
{
    if (processId == 0 || path.empty()) {
        return false;
    }
    std::ifstream maps("/proc/" + std::to_string(processId) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::string::size_type at = line.find(path);
        if (at == std::string::npos || at == 0 || line[at - 1] != ' ') {
            continue;
        }
        const std::string rest = line.substr(at + path.size());
        if (rest.empty() || rest == " (deleted)") {
            return true;
        }
    }
    return false;
}

} // namespace Zav::tools
