// The catalogue and list writer over the platform's atomic file replacement.
#include "geo2/epsg/replacing_file.h"

#include <unistd.h>

#include "foundation/files/fs_path.h"
#include "platform/com/atomic_file_write.h"

namespace Zav::geo2 {

replacing_file::replacing_file(const std::string& target)
{
    if (target.empty())
        return;
    const boost::filesystem::path path = files_detail::to_fs_path(target);
    target_ = path.string();
    const boost::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    usable_ = ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool replacing_file::commit()
{
    return usable_ && text_.good() && Zav::com::WriteFileAtomically(target_, text_.str()) == S_OK;
}

}  // namespace Zav::geo2
