// Output definitions and their list: value semantics and the versioned file
// form, with the count checked against the bytes left before any allocation.
#include "survey_config/lists/output_def_list.h"

#include <cstring>

namespace {

// Moves output definitions between memory and a CFile and gives them copy, compare and lookup by
// key. On loading, the list reads its own version byte and the count, then picks for each element
// the version that ReadVersion decodes. Writing produces the newest form of both list and element,
// so data loaded from an older form is stored in the newer one. The list version and the element
// version are separate numbers. Integers are stored as their bytes lie in memory.
std::int32_t ReadInt(CFile& file)
{
    std::int32_t value = 0;
    // Bytes that a short read does not deliver stay zero, so the end of the file gives 0 instead
    // of leftover stack content.
    unsigned char bytes[4] = {};
    file.Read(bytes, sizeof bytes);
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// At the end of the file this yields 0, which callers treat as the oldest form.
int ReadVersionByte(CFile& file)
{
    std::uint8_t version = 0;
    file.Read(&version, 1);
    return version;
}

// The smallest element is version 0 with three int32 values, 3 * 4 = 12 bytes; version 1 takes 1 +
// 16 = 17.
constexpr ULONGLONG kMinElementBytes = 12;

} // namespace

COutputDef& COutputDef::operator=(const COutputDef& other)
{
    if (&other != this) {
        std::memcpy(m_values, other.m_values, sizeof m_values);
    }
    return *this;
}

void COutputDef::Clear() { std::memset(m_values, 0, sizeof m_values); }

bool COutputDef::IsEqual(const COutputDef& other) const
{
    return &other == this || std::memcmp(m_values, other.m_values, sizeof m_values) == 0;
}

void COutputDef::Read(CFile& file, int withVersion)
{
    ReadVersion(file, withVersion != 0 ? ReadVersionByte(file) : 0);
}

void COutputDef::ReadVersion(CFile& file, int version)
{
    if (version == 0) {
        for (int i = 0; i < 3; ++i) {
            m_values[i] = ReadInt(file);
        }
        // Version 0 has no fourth value, and the element may still hold one from before, so it is
        // cleared here.
        m_values[3] = 0;
    } else if (version == 1) {
        for (std::int32_t& value : m_values) {
            value = ReadInt(file);
        }
    }
}

void COutputDef::Write(CFile& file) const
{
    const std::uint8_t version = 1;
    file.Write(&version, 1);
    file.Write(m_values, sizeof m_values);
}

COutputDefList& COutputDefList::operator=(const COutputDefList& other)
{
    if (&other != this) {
        SetSize(other.GetSize());
        for (INT_PTR i = 0; i < other.GetSize(); ++i) {
            ElementAt(i) = other.GetAt(i);
        }
    }
    return *this;
}

// The result points into the array's own storage, so resizing or emptying the list makes it
// invalid. With duplicate keys the lowest index wins.
COutputDef* COutputDefList::Find(std::int32_t key)
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (ElementAt(i).m_values[0] == key) {
            return &ElementAt(i);
        }
    }
    return nullptr;
}

bool COutputDefList::IsEqual(const COutputDefList& other) const
{
    if (&other == this) {
        return true;
    }
    if (GetSize() != other.GetSize()) {
        return false;
    }
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (!GetAt(i).IsEqual(other.GetAt(i))) {
            return false;
        }
    }
    return true;
}

void COutputDefList::Read(CFile& file, int withVersion)
{
    const int listVersion = withVersion != 0 ? ReadVersionByte(file) : 0;
    const std::int32_t count = ReadInt(file);
    const ULONGLONG length = file.GetLength();
    const ULONGLONG position = file.GetPosition();
    // The values are unsigned, so a position past the end must give 0 here and not wrap round to a
    // huge number.
    const ULONGLONG left = length > position ? length - position : 0;
    // The count comes from the file: it is believed only when the bytes left
    // can hold that many elements, so a torn or hostile count never makes the
    // list allocate.
    if (count < 0 || static_cast<ULONGLONG>(count) > left / kMinElementBytes) {
        // For example, 50 bytes left allow 50 / 12 = 4 elements, so a count of 5 ends here.
        RemoveAll();
        return;
    }
    SetSize(count);
    for (INT_PTR i = 0; i < count; ++i) {
        // An element of an unknown version keeps its values.
        ElementAt(i).ReadVersion(file, listVersion >= 2 ? ReadVersionByte(file) : 0);
    }
}

// Read this back with a nonzero `withVersion`; otherwise the version byte would be taken for the
// first byte of the count. Two elements take 1 + 4 + 2 * 17 = 39 bytes.
void COutputDefList::Write(CFile& file) const
{
    const std::uint8_t version = 2;
    file.Write(&version, 1);
    const std::int32_t count = static_cast<std::int32_t>(GetSize());
    file.Write(&count, sizeof count);
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        GetAt(i).Write(file);
    }
}
