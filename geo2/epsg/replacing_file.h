// A text file built in memory and written over its target in one atomic
// replacement (the platform's temporary-file, flush and rename), so a reader
// never sees a half-written catalogue or list and a failed write keeps the
// old file.
#pragma once

#include <sstream>
#include <string>

namespace Zav::geo2 {

class replacing_file {
public:
    /// Takes the target (a path as the settings give it). is_open() tells
    /// whether the folder of the file its links lead to exists and is
    /// writable (false for links that lead nowhere or in a loop), so a caller
    /// can give up before building a long text that could not be stored.
    explicit replacing_file(const std::string& target);
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;

    bool is_open() const { return usable_; }
    /// Where the content goes; binary, so "\n" stays one byte.
    std::ostream& stream() { return text_; }
    /// Writes the content over the target atomically. False (the target as
    /// it was, no temporary file left) when the folder was unusable or any
    /// write, flush or rename failed.
    bool commit();

private:
    std::string target_;
    std::ostringstream text_;
    bool usable_ = false;
};

}  // namespace Zav::geo2
