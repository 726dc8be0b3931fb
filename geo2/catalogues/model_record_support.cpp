// Node look-ups, file-name check and folder walk of the model records.
#include "geo2/catalogues/model_record_support.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/filesystem/operations.hpp>

#include "foundation/files/fs_path.h"
#include "foundation/files/path_text.h"
#include "foundation/log/log.h"

namespace Zav::geo2::wkt {

namespace fs = boost::filesystem;

// The look-ups here search only the direct children of a node and report absence by value, this
// one with code 0 and method_parameter with null. The name check works on the text alone and never
// touches the disk. The folder walk runs in stages: for_each_wkt_file lists and sorts a folder
// completely through list_wkt_files, and only then reads each file with read_text and hands it to
// the visitor. An exception from the visitor ends the whole walk.
int epsg_code_of(const const_wkt_object_interface& node)
{
    const const_wkt_object_interface* authority = node.child_with_value("AUTHORITY", "EPSG");
    return authority != nullptr ? authority->value_as_int(1) : 0;
}

const const_wkt_object_interface* method_parameter(const const_wkt_object_interface& method,
                                                   const std::string& name)
{
    return method.child_with_value("PARAMETER", name);
}

bool model_file_name_is_safe(const std::string& name)
{
    if (name.empty())
        return true;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    // A drive letter is refused even without a separator after it, since "C:a.bin" is also
    // resolved against that drive and not against the model folder.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    std::size_t start = 0;
    // Only a whole component equal to ".." is refused: "a/../b" fails at its second component,
    // while "a..b" passes. The bound includes the size so that the empty component after a
    // trailing separator ends the loop normally.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::string parent_folder(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

namespace {

std::string read_text(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file and an unreadable one both give the empty text, so the visitor cannot tell
    // them apart.
    return in.bad() ? std::string() : text.str();
}

// The ".wkt" files of one folder by name; false when it cannot be listed.
bool list_wkt_files(const fs::path& folder, std::vector<fs::path>& files)
{
    boost::system::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension().string() != ".wkt")
            continue;
        boost::system::error_code status_error;
        // The status is taken before status_error is tested, so an entry whose status cannot be
        // read is left out without ending the listing. A directory named "x.wkt" is dropped here
        // too.
        if (fs::is_regular_file(it->status(status_error)) && !status_error)
            files.push_back(path);
    }
    // An error in the middle of the listing also returns false; the caller then drops the files
    // already collected and visits none of this folder.
    if (error)
        return false;
    // Directory iteration has no defined order; sorting by name makes the reading order
    // repeatable.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return true;
}

}  // namespace

void for_each_wkt_file(const std::vector<std::string>& folders,
                       const std::function<void(const std::string& path, const std::string& text)>& visit)
{
    for (const std::string& folder : folders) {
        const fs::path folder_path = Zav::files_detail::to_fs_path(folder);
        boost::system::error_code error;
        if (!fs::is_directory(folder_path, error) || error)
            continue;
        std::vector<fs::path> files;
        if (!list_wkt_files(folder_path, files)) {
            QLog::LogPrintf(QLog::Warning, "Model definitions: cannot list the folder '%s'", folder.c_str());
            continue;
        }
        for (const fs::path& file : files)
            visit(path_join(folder, file.filename().string()), read_text(file));
    }
}

}  // namespace Zav::geo2::wkt
