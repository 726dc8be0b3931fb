// What the tide source and strategy tests share to check stream images: a
// little-endian image built field by field, an object's written stream, and
// the error text of reading bytes into an object.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"

namespace zav_test::tides {

// Little-endian image built field by field, as the archive writes them.
struct Image {
    std::vector<char> bytes;
    template <class T>
    Image& Put(T value)
    {
        const auto* p = reinterpret_cast<const char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
        return *this;
    }
    Image& Text(const std::string& text)
    {
        Put<std::uint32_t>(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

// The bytes `object` writes to the byte-vector archive.
template <class Streamed>
std::vector<char> Stream(const Streamed& object)
{
    std::vector<char> bytes;
    Zav::ByteVectorArchive archive(bytes);
    object.serialize_to(archive, 0);
    return bytes;
}

// The text of the error reading `bytes` into `object` raises ("" for none).
template <class Streamed>
std::string ReadError(Streamed& object, const std::vector<char>& bytes)
{
    Zav::ByteVectorArchive archive(bytes);  // read-only over the const bytes
    try {
        object.serialize_from(archive);
    } catch (const Zav::IArchiveException& e) {
        EXPECT_EQ(e.code(), 7);
        return e.what();
    }
    return "";
}

} // namespace zav_test::tides
