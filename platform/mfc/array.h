// CArray and the framework's ready-made arrays (CByteArray, CWordArray,
// CDWordArray, CUIntArray, CStringArray, CPtrArray, CObArray) with
// CTypedPtrArray over them. Elements are contiguous; new elements are zero
// bytes first and then default-constructed, so plain records come out zeroed.
// An index out of range throws CInvalidArgException and changes nothing.
//
// Archive form (Serialize): the element count in CArchive's count encoding,
// then the elements through SerializeElements: raw bytes for trivially
// copyable types (plain records, integers), CArchive's string form for
// CString, each element's own Serialize for CObject-derived elements, and the
// object form for CObject pointers in CObArray. Other element types provide
// their own SerializeElements specialisation (without one, serialising them
// throws CNotSupportedException; holding them is fine).
#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/mfc/archive.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count) {
  if (count <= 0) return;
  if constexpr (std::is_base_of_v<CObject, TYPE>) {
    for (INT_PTR i = 0; i < count; ++i) elements[i].Serialize(ar);
  } else if constexpr (std::is_same_v<TYPE, CString>) {
    for (INT_PTR i = 0; i < count; ++i) {
      if (ar.IsStoring()) {
        ar << elements[i];
      } else {
        ar >> elements[i];
      }
    }
  } else if constexpr (!std::is_trivially_copyable_v<TYPE>) {
    AfxThrowNotSupportedException();
  } else {
    // Bit-wise in slices that a UINT byte count can hold.
    constexpr INT_PTR kSlice = static_cast<INT_PTR>(0x7FFFFFFF / sizeof(TYPE));
    for (INT_PTR done = 0; done < count;) {
      const INT_PTR n = std::min(kSlice, count - done);
      const UINT bytes = static_cast<UINT>(n * static_cast<INT_PTR>(sizeof(TYPE)));
      if (ar.IsStoring()) {
        ar.Write(elements + done, bytes);
      } else {
        ar.EnsureRead(static_cast<void*>(elements + done), bytes);
      }
      done += n;
    }
  }
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  ~CArray() override { RemoveAll(); }

  INT_PTR GetSize() const { return size_; }
  INT_PTR GetCount() const { return size_; }
  BOOL IsEmpty() const { return size_ == 0; }
  INT_PTR GetUpperBound() const { return size_ - 1; }

  // Resizes to new_size elements (new ones zeroed, then default-constructed;
  // surplus ones destroyed; size 0 also frees the storage). grow_by sets the
  // growth step (-1 keeps it; 0 chooses by size). Throws
  // CInvalidArgException for a negative size.
  void SetSize(INT_PTR new_size, INT_PTR grow_by = -1);
  void FreeExtra();
  // Destroys every element and frees the storage (as SetSize(0) does).
  void RemoveAll() { SetSize(0, -1); }

  // Element access; CInvalidArgException for an index outside 0..size-1.
  const TYPE& GetAt(INT_PTR index) const { return data_[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return data_[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { data_[Checked(index)] = element; }
  const TYPE& ElementAt(INT_PTR index) const { return data_[Checked(index)]; }
  TYPE& ElementAt(INT_PTR index) { return data_[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  const TYPE* GetData() const { return data_; }
  TYPE* GetData() { return data_; }

  // Sets element index, growing the array when it lies beyond the end.
  void SetAtGrow(INT_PTR index, ARG_TYPE element);
  // Appends; returns the new element's index.
  INT_PTR Add(ARG_TYPE element);
  // Appends / replaces with the other array's elements; returns the index of
  // the first appended element.
  INT_PTR Append(const CArray& source);
  void Copy(const CArray& source);
  // Inserts count copies at index (beyond the end: the array grows to reach
  // it). CInvalidArgException for a negative index or a count below 1.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1);
  void InsertAt(INT_PTR start_index, const CArray* source);
  // Removes count elements from index; CInvalidArgException (nothing
  // removed) when they do not all exist.
  void RemoveAt(INT_PTR index, INT_PTR count = 1);

  void Serialize(CArchive& ar) override;

 private:
  INT_PTR Checked(INT_PTR index) const {
    if (index < 0 || index >= size_) AfxThrowInvalidArgException();
    return index;
  }
  // Moves the elements into storage for `capacity` elements (>= size_).
  void Reallocate(INT_PTR capacity);
  void ConstructAt(INT_PTR from, INT_PTR to);
  void DestroyAt(INT_PTR from, INT_PTR to);

  TYPE* data_ = nullptr;
  INT_PTR size_ = 0;
  INT_PTR capacity_ = 0;
  INT_PTR grow_by_ = 0;
};

// --- CArray implementation ------------------------------------------------

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR capacity) {
  if (capacity == capacity_) return;
  TYPE* fresh = nullptr;
  if (capacity > 0) {
    try {
      fresh = static_cast<TYPE*>(::operator new(static_cast<std::size_t>(capacity) * sizeof(TYPE),
                                                std::align_val_t{alignof(TYPE)}));
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    for (INT_PTR i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(fresh + i)) TYPE(std::move(data_[i]));
      data_[i].~TYPE();
    }
  }
  if (data_ != nullptr) ::operator delete(data_, std::align_val_t{alignof(TYPE)});
  data_ = fresh;
  capacity_ = capacity;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::ConstructAt(INT_PTR from, INT_PTR to) {
  if (to <= from) return;
  std::memset(static_cast<void*>(data_ + from), 0, static_cast<std::size_t>(to - from) * sizeof(TYPE));
  // Plain elements are complete once zeroed: no per-element pass (which
  // unoptimised and instrumented builds would run element by element).
  if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
    for (INT_PTR i = from; i < to; ++i) ::new (static_cast<void*>(data_ + i)) TYPE;
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::DestroyAt(INT_PTR from, INT_PTR to) {
  if constexpr (!std::is_trivially_destructible_v<TYPE>) {
    for (INT_PTR i = from; i < to; ++i) data_[i].~TYPE();
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR new_size, INT_PTR grow_by) {
  if (new_size < 0) AfxThrowInvalidArgException();
  if (grow_by >= 0) grow_by_ = grow_by;
  if (new_size == 0) {
    DestroyAt(0, size_);
    size_ = 0;
    Reallocate(0);
    return;
  }
  if (new_size <= capacity_) {
    if (new_size > size_) {
      ConstructAt(size_, new_size);
    } else {
      DestroyAt(new_size, size_);
    }
    size_ = new_size;
    return;
  }
  INT_PTR step = grow_by_;
  if (step <= 0) step = std::clamp<INT_PTR>(size_ / 8, 4, 1024);  // the framework's choice
  const INT_PTR capacity = std::max(new_size, capacity_ + step);
  Reallocate(capacity);
  ConstructAt(size_, new_size);
  size_ = new_size;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  Reallocate(size_);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR index, ARG_TYPE element) {
  if (index < 0) AfxThrowInvalidArgException();
  if (index >= size_) {
    TYPE copy(element);  // element may refer into this array
    SetSize(index + 1, -1);
    data_[index] = std::move(copy);
    return;
  }
  data_[index] = element;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE element) {
  const INT_PTR index = size_;
  SetAtGrow(index, element);
  return index;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& source) {
  if (&source == this) AfxThrowInvalidArgException();
  const INT_PTR old_size = size_;
  SetSize(size_ + source.size_, -1);
  for (INT_PTR i = 0; i < source.size_; ++i) data_[old_size + i] = source.data_[i];
  return old_size;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& source) {
  if (&source == this) return;
  SetSize(source.size_, -1);
  for (INT_PTR i = 0; i < size_; ++i) data_[i] = source.data_[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count) {
  if (index < 0 || count <= 0) AfxThrowInvalidArgException();
  TYPE copy(element);  // element may refer into this array
  if (index >= size_) {
    SetSize(index + count, -1);
  } else {
    const INT_PTR old_size = size_;
    SetSize(size_ + count, -1);
    // Shift the tail up by count (move assignment from the back).
    for (INT_PTR i = old_size - 1; i >= index; --i) data_[i + count] = std::move(data_[i]);
  }
  for (INT_PTR i = 0; i < count; ++i) data_[index + i] = copy;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR start_index, const CArray* source) {
  if (source == nullptr || start_index < 0 || source == this) AfxThrowInvalidArgException();
  if (source->size_ == 0) return;
  InsertAt(start_index, source->data_[0], source->size_);
  for (INT_PTR i = 1; i < source->size_; ++i) data_[start_index + i] = source->data_[i];
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR index, INT_PTR count) {
  if (index < 0 || count < 0 || index > size_ || count > size_ - index) AfxThrowInvalidArgException();
  if (count == 0) return;
  for (INT_PTR i = index; i + count < size_; ++i) data_[i] = std::move(data_[i + count]);
  DestroyAt(size_ - count, size_);
  size_ -= count;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(size_));
  } else {
    const DWORD_PTR count = ar.ReadCount();
    // Plain elements take their size and strings at least a byte each; an
    // element's own Serialize may take nothing, so those are not checked.
    constexpr std::size_t kMinBytes =
        std::is_trivially_copyable_v<TYPE> ? sizeof(TYPE) : (std::is_same_v<TYPE, CString> ? 1 : 0);
    ar.CheckLoadCount(count, kMinBytes);
    if (count > static_cast<DWORD_PTR>(INTPTR_MAX / static_cast<INT_PTR>(sizeof(TYPE)))) {
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    }
    SetSize(static_cast<INT_PTR>(count), -1);
  }
  SerializeElements<TYPE>(ar, data_, size_);
}

// --- The framework's ready-made arrays ------------------------------------

#define ZAV_DECLARE_ARRAY_CLASS(class_name, element, argument)                 \
  class class_name : public CArray<element, argument> {                        \
    DECLARE_SERIAL(class_name)                                                 \
                                                                               \
   public:                                                                     \
    class_name() = default;                                                    \
  };

ZAV_DECLARE_ARRAY_CLASS(CByteArray, BYTE, BYTE)
ZAV_DECLARE_ARRAY_CLASS(CWordArray, WORD, WORD)
ZAV_DECLARE_ARRAY_CLASS(CDWordArray, DWORD, DWORD)
ZAV_DECLARE_ARRAY_CLASS(CUIntArray, UINT, UINT)
ZAV_DECLARE_ARRAY_CLASS(CStringArray, CString, LPCSTR)

// Pointers the array does not own. As in the framework it has no archive
// form: Serialize writes and reads nothing.
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)

 public:
  CPtrArray() = default;
  void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};

// CObject pointers the array does not own; stored with the archive's object
// form (class tags and back-references).
class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)

 public:
  CObArray() = default;
  void Serialize(CArchive& ar) override;
};

// A pointer array of BASE_CLASS (CPtrArray or CObArray) whose elements are
// TYPE pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
  TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
  void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
  void SetAtGrow(INT_PTR index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
  INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
  INT_PTR Append(const CTypedPtrArray& source) { return BASE_CLASS::Append(source); }
  void Copy(const CTypedPtrArray& source) { BASE_CLASS::Copy(source); }
  void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { BASE_CLASS::InsertAt(index, element, count); }
  void InsertAt(INT_PTR start_index, CTypedPtrArray* source) { BASE_CLASS::InsertAt(start_index, source); }
  TYPE operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
};
