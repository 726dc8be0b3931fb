// The output definitions: COutputDef, four int32 values of which the first is
// the key, and COutputDefList, an array of them held by value. Both read and
// write themselves in a small versioned file form: the element writes a
// version byte 1 and its four values, the list a version byte 2, the count
// and its elements.
#pragma once

#include <cstdint>

#include "platform/mfc/array.h"
#include "platform/mfc/file.h"
#include "platform/mfc/object.h"

class COutputDef : public CObject {
public:
    COutputDef() = default;
    COutputDef(const COutputDef& other) : CObject() { *this = other; }
    // Destroying an element zeroes its values.
    ~COutputDef() override { Clear(); }
    COutputDef& operator=(const COutputDef& other);

    void Clear();
    // The same object, or all four values equal.
    bool IsEqual(const COutputDef& other) const;
    // Element version: a byte read first with `withVersion`, else 0. Version
    // 0: three values, the fourth 0. Version 1: four values. Any other: nothing
    // more is read and the values stay. A short read leaves zero values.
    void Read(CFile& file, int withVersion);
    // Reads the element in element version `version` (as Read does after its
    // version byte).
    void ReadVersion(CFile& file, int version);
    // A version byte 1, then the four values.
    void Write(CFile& file) const;

    std::int32_t m_values[4] = {0, 0, 0, 0};
};

class COutputDefList : public CArray<COutputDef, const COutputDef&> {
public:
    COutputDefList() = default;
    COutputDefList(const COutputDefList& other) : CArray() { *this = other; }
    COutputDefList& operator=(const COutputDefList& other);

    // The first element whose first value is `key`; null when absent.
    COutputDef* Find(std::int32_t key);
    bool IsEqual(const COutputDefList& other) const;
    bool IsDifferent(const COutputDefList& other) const { return !IsEqual(other); }
    // List version: a byte read first with `withVersion`, else 0. Then the
    // int32 count; each element with its own version byte when the list
    // version is 2 or more, else as version 0. A negative count, or one the
    // rest of the file cannot hold at 12 bytes per element at least, leaves
    // the list empty and reads nothing more.
    void Read(CFile& file, int withVersion);
    // A list version byte 2, the int32 count, then each element.
    void Write(CFile& file) const;
};
