// Byte-vector helpers: appends, cuts and searches with the neutral results the
// archive and blob code expect for empty input.
#include "foundation/archive/byte_vector_utils.h"

#include <algorithm>
#include <stdexcept>

namespace Zav {

// Stateless helpers in which an impossible request usually has a neutral answer: cuts return 0 and
// searches return -1 without touching the vector, while append_byte_range throws instead.
// make_byte_vector and append_byte_range both hand their copying to append_bytes, whose null and
// zero-count test comes before any pointer arithmetic. Appending may reallocate the vector, so a
// pointer taken earlier from byte_vector_data must be fetched again afterwards.
void append_bytes(std::vector<char>& bytes, const void* data, std::size_t count)
{
    if (data == nullptr || count == 0) {
        return;
    }
    const auto* first = static_cast<const char*>(data);
    bytes.insert(bytes.end(), first, first + count);
}

char* byte_vector_data(std::vector<char>& bytes) noexcept
{
    // data() of an empty vector need not be null, so the empty case is mapped to null explicitly.
    return bytes.empty() ? nullptr : bytes.data();
}

const char* byte_vector_data(const std::vector<char>& bytes) noexcept
{
    return bytes.empty() ? nullptr : bytes.data();
}

std::vector<char> make_byte_vector(const void* data, std::size_t count)
{
    std::vector<char> bytes;
    append_bytes(bytes, data, count);
    return bytes;
}

std::size_t truncate_bytes(std::vector<char>& bytes, std::size_t new_size)
{
    if (new_size >= bytes.size()) {
        return 0;
    }
    const std::size_t removed = bytes.size() - new_size;
    bytes.resize(new_size);
    return removed;
}

std::size_t erase_bytes(std::vector<char>& bytes, std::size_t position, std::size_t count)
{
    // Comparing count with the space left avoids position + count, which could wrap around; the
    // first test keeps the subtraction from going below zero. With 10 bytes and position 8, a
    // count of 2 passes and a count of 3 is refused.
    if (position > bytes.size() || count > bytes.size() - position) {
        return 0;
    }
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(position);
    bytes.erase(first, first + static_cast<std::ptrdiff_t>(count));
    return count;
}

void append_byte_range(std::vector<char>& destination, const std::vector<char>& source, std::size_t offset,
                       std::size_t count)
{
    // This comes before the range test, so a zero count or an empty source never throws, whatever
    // the offset.
    if (source.empty() || count == 0) {
        return;
    }
    if (offset > source.size() || count > source.size() - offset) {
        throw std::out_of_range("append_byte_range: range outside the source bytes");
    }
    if (&destination == &source) {
        // Growing the vector may move the bytes being copied.
        const std::vector<char> part(source.begin() + static_cast<std::ptrdiff_t>(offset),
                                     source.begin() + static_cast<std::ptrdiff_t>(offset + count));
        destination.insert(destination.end(), part.begin(), part.end());
        return;
    }
    // The vectors are distinct here, which meets append_bytes's rule that data must not point into
    // the vector that grows.
    append_bytes(destination, source.data() + offset, count);
}

bool equal_bytes(const std::vector<char>& a, const std::vector<char>& b) noexcept
{
    return a == b;
}

std::ptrdiff_t find_byte(const std::vector<char>& bytes, char value, std::size_t start) noexcept
{
    if (start >= bytes.size()) {
        return -1;
    }
    const auto found = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), value);
    // The index counts from the beginning of the vector, not from start: searching "abca" for 'a'
    // from 1 gives 3.
    return found == bytes.end() ? -1 : found - bytes.begin();
}

std::ptrdiff_t find_first_of_bytes(const std::vector<char>& bytes, const std::vector<char>& set,
                                   std::size_t start) noexcept
{
    if (start >= bytes.size() || set.empty()) {
        return -1;
    }
    const auto found =
        std::find_first_of(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), set.begin(), set.end());
    return found == bytes.end() ? -1 : found - bytes.begin();
}

} // namespace Zav
