// Message of the archive exception, built when it is made.
#include "foundation/archive/archive_exception.h"

#include "foundation/text/string_format.h"

namespace Zav {

IArchiveException::IArchiveException(int code, const std::string& text)
    : code_(code), message_(str_format("Zav archive exception: %s - code: \"%d\"", text.c_str(), code))
{
}

const char* IArchiveException::what() const noexcept
{
    return message_.c_str();
}

} // namespace Zav
