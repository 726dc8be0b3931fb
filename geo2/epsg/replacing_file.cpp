// The catalogue and list writer over the platform's atomic file replacement.
#include "geo2/epsg/replacing_file.h"

#include <unistd.h>

#include "foundation/files/fs_path.h"
#include "platform/com/atomic_file_write.h"
#include "platform/win32/file_replacement.h"

namespace Zav::geo2 {

replacing_file::replacing_file(const std::string& target)
{
    if (target.empty())
        return;
    const boost::filesystem::path path = files_detail::to_fs_path(target);
    target_ = path.string();
    // The file is written where the user's links lead, so that is the
    // folder that must take it; links that lead nowhere take nothing.
    const Zav::platform::LinkChain chain = Zav::platform::FollowLinkChain(target_);
    if (chain.end != Zav::platform::LinkChainEnd::kFile && chain.end != Zav::platform::LinkChainEnd::kNothing)
        return;
    const boost::filesystem::path end(chain.target);
    const boost::filesystem::path folder = end.has_parent_path() ? end.parent_path() : ".";
    usable_ = ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool replacing_file::commit()
{
    return usable_ && text_.good() && Zav::com::WriteFileAtomically(target_, text_.str()) == S_OK;
}

}  // namespace Zav::geo2
