// Bounded reads of bytes this subsystem did not make: shared memory written by
// the controller, block files, archives, the records of other lists. A view
// knows its length; every read names an offset and a width and fails, or is
// clipped and zero-filled, when they do not lie inside the view, so no reader
// computes an offset into untrusted bytes by hand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/mfc/file.h"

namespace Zav {

// A read-only window of `size` bytes at `data`. It does not own the bytes; they
// must outlive the view. A view may be empty (null data, size 0).
class BoundedBytes {
public:
    BoundedBytes() = default;
    BoundedBytes(const void* data, std::size_t size)
        : data_(static_cast<const unsigned char*>(data)), size_(data == nullptr ? 0 : size)
    {
    }

    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool IsEmpty() const { return size_ == 0; }

    // Whether [offset, offset + length) lies inside the view (no overflow).
    bool Contains(std::size_t offset, std::size_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }

    // The bytes available from `offset` to the end: 0 at or past the end.
    std::size_t Available(std::size_t offset) const { return offset < size_ ? size_ - offset : 0; }

    // A checked field read: copies sizeof(T) bytes at `offset` into `value`
    // with memcpy (any alignment). False, `value` untouched, when the field
    // does not lie inside the view.
    template <class T>
    bool Read(std::size_t offset, T& value) const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (!Contains(offset, sizeof(T))) {
            return false;
        }
        std::memcpy(&value, data_ + offset, sizeof(T));
        return true;
    }

    // The field at `offset`, or `fallback` when it does not lie inside.
    template <class T>
    T ReadOr(std::size_t offset, T fallback) const
    {
        T value = fallback;
        Read(offset, value);
        return value;
    }

    // Copies min(available from `offset`, `wanted`) bytes into `destination`
    // and zero-fills the rest of its `wanted` bytes. Returns the bytes copied.
    std::size_t CopyPadded(std::size_t offset, void* destination, std::size_t wanted) const
    {
        const std::size_t copied = std::min(Available(offset), wanted);
        auto* out = static_cast<unsigned char*>(destination);
        if (copied > 0) {
            std::memcpy(out, data_ + offset, copied);
        }
        if (wanted > copied) {
            std::memset(out + copied, 0, wanted - copied);
        }
        return copied;
    }

    // The text of a field of `width` bytes at `offset`: up to its first NUL,
    // or all `width` bytes when the field holds none; clipped to the view.
    std::string ReadText(std::size_t offset, std::size_t width) const
    {
        const std::size_t length = std::min(Available(offset), width);
        if (length == 0) {
            return {};
        }
        const unsigned char* begin = data_ + offset;
        const void* nul = std::memchr(begin, 0, length);
        const std::size_t used = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - begin) : length;
        return std::string(reinterpret_cast<const char*>(begin), used);
    }

    // The part [offset, offset + length) clipped to the view (empty past it).
    BoundedBytes Sub(std::size_t offset, std::size_t length) const
    {
        const std::size_t available = Available(offset);
        if (available == 0) {
            return {};
        }
        return BoundedBytes(data_ + offset, std::min(available, length));
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// A cursor over a packed stream: each step reads or takes bytes at the
// position and advances past them only when they lie wholly inside the view;
// a step that does not fit fails and leaves the position where it was.
class ByteCursor {
public:
    explicit ByteCursor(BoundedBytes view) : view_(view) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return view_.Available(position_); }
    bool AtEnd() const { return Remaining() == 0; }

    template <class T>
    bool Read(T& value)
    {
        if (!view_.Read(position_, value)) {
            return false;
        }
        position_ += sizeof(T);
        return true;
    }

    // The next `length` bytes as a view of their own.
    bool Take(std::size_t length, BoundedBytes& part)
    {
        if (!view_.Contains(position_, length)) {
            return false;
        }
        part = view_.Sub(position_, length);
        position_ += length;
        return true;
    }

    bool Skip(std::size_t length)
    {
        if (!view_.Contains(position_, length)) {
            return false;
        }
        position_ += length;
        return true;
    }

private:
    BoundedBytes view_;
    std::size_t position_ = 0;
};

// The bytes a CFile holds from its position up to `limit` (an absolute file
// position) or its end, whichever comes first: 0 when the position is at or
// past either. Reading at most this many bytes never leaves a block.
inline ULONGLONG BytesLeftBefore(const CFile& file, ULONGLONG limit)
{
    const ULONGLONG end = std::min(limit, file.GetLength());
    const ULONGLONG position = file.GetPosition();
    return position < end ? end - position : 0;
}

// Reads `wanted` bytes of a record from `file` but not past `limit`: copies
// what lies before the limit, zero-fills the rest of `destination`, and
// returns the bytes that were read. A file that ends before the limit reads
// short; the caller compares the result with min(wanted, limit - position).
inline UINT ReadBoundedRecord(CFile& file, ULONGLONG limit, void* destination, UINT wanted)
{
    const ULONGLONG position = file.GetPosition();
    const ULONGLONG inBlock = limit > position ? limit - position : 0;
    const UINT asked = static_cast<UINT>(std::min<ULONGLONG>(inBlock, wanted));
    auto* out = static_cast<unsigned char*>(destination);
    const UINT read = asked > 0 ? file.Read(out, asked) : 0;
    if (wanted > read) {
        std::memset(out + read, 0, wanted - read);
    }
    return read;
}

} // namespace Zav
