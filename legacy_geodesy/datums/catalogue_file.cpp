// Opening and splitting of the legacy catalogue text files; see the header.
#include "legacy_geodesy/datums/catalogue_file.h"

#include "legacy_geodesy/datums/spheroid_list.h"

namespace Zav::legacy {

// Opens catalogue files and cuts their lines into fields. The size is checked on the opened file,
// so a refusal must close it again before returning.
bool OpenCatalogueFile(CStdioFile& file, const char* path)
{
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        return false;
    if (file.GetLength() > kMaxCatalogueFileBytes) {
        file.Abort();
        return false;
    }
    return true;
}

std::vector<std::string> SplitFields(const char* line, char separator)
{
    // Starting with one field keeps back() valid when the line begins with an ordinary character.
    std::vector<std::string> fields(1);
    for (const char* p = line ? line : ""; *p != '\0'; ++p) {
        if (*p == separator)
            fields.emplace_back();
        else
            fields.back().push_back(*p);
    }
    return fields;
}

}  // namespace Zav::legacy
