// A text file written under a temporary name beside its target and renamed
// over it only when every byte reached the disk, so a reader never sees a
// half-written catalogue or list and a failed write keeps the old file.
#pragma once

#include <fstream>
#include <string>

namespace Zav::geo2 {

/// Forces the file's bytes to the disk (fsync). False when it cannot be
/// opened or the flush fails.
bool flush_file_to_disk(const std::string& file);

class replacing_file {
public:
    /// Creates an empty temporary file in the target's folder (owner read
    /// and write, others read). is_open() tells whether that worked; a target
    /// in a missing or unwritable folder fails here.
    explicit replacing_file(const std::string& target);
    /// Removes the temporary file unless commit succeeded.
    ~replacing_file();
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;

    bool is_open() const { return stream_.is_open(); }
    /// The stream of the temporary file; binary, so "\n" stays one byte.
    std::ostream& stream() { return stream_; }
    /// Closes the stream, flushes the file to disk and renames it over the
    /// target. False (the temporary file removed, the target as it was) when
    /// any write, the close, the flush or the rename failed.
    bool commit();

private:
    void discard();

    std::string target_;
    std::string temporary_;
    std::ofstream stream_;
    bool committed_ = false;
};

}  // namespace Zav::geo2
