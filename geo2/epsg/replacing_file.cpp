// Writing a file under a temporary name and renaming it over the target:
// mkstemp beside the target (the rename stays on one file system), fsync
// before the rename, and the temporary file removed on every failure.
#include "geo2/epsg/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "foundation/files/fs_path.h"

namespace Zav::geo2 {
bool flush_file_to_disk(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

replacing_file::replacing_file(const std::string& target)
{
    if (target.empty())
        return;
    target_ = files_detail::to_fs_path(target).string();
    std::vector<char> name(target_.begin(), target_.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    ::fchmod(fd, 0644);
    ::close(fd);
    temporary_ = name.data();
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_.is_open())
        discard();
}

replacing_file::~replacing_file()
{
    if (!committed_)
        discard();
}

bool replacing_file::commit()
{
    if (!stream_.is_open())
        return false;
    stream_.close();
    if (stream_.fail() || !flush_file_to_disk(temporary_) || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    committed_ = true;
    return true;
}

void replacing_file::discard()
{
    if (stream_.is_open())
        stream_.close();
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace Zav::geo2
