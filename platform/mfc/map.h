// CMap, the framework's hash map, and the ready-made CMapStringToPtr,
// CMapPtrToPtr and CMapWordToPtr. Iteration order is the framework's:
// buckets in ascending order, and within a bucket the newest entry first.
// An entry's bucket is HashKey(key) % table size (17 unless InitHashTable
// chose another), where HashKey of an integer, enum or pointer key is the key
// as an unsigned number shifted right by four, and HashKey of a text (LPCSTR
// or CString) is h = h * 33 + byte over its bytes as unsigned values, from 0.
// Other key types specialise HashKey (and CompareElements where == does not
// fit) as with the framework.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/array.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/mfc/position.h"
#include "platform/win32/types.h"

namespace Zav::platform::detail {

inline UINT HashText(const char* text) {
  UINT hash = 0;
  if (text == nullptr) return hash;
  for (; *text != '\0'; ++text) hash = hash * 33 + static_cast<unsigned char>(*text);
  return hash;
}

template <class T>
inline constexpr bool kAlwaysFalse = false;

}  // namespace Zav::platform::detail

template <class ARG_KEY>
UINT HashKey(ARG_KEY key) {
  using Key = std::remove_cvref_t<ARG_KEY>;
  if constexpr (std::is_same_v<Key, CString>) {
    return Zav::platform::detail::HashText(key.GetString());
  } else if constexpr (std::is_same_v<Key, const char*> || std::is_same_v<Key, char*>) {
    return Zav::platform::detail::HashText(key);
  } else if constexpr (std::is_pointer_v<Key>) {
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  } else if constexpr (std::is_enum_v<Key>) {
    return static_cast<UINT>(static_cast<std::make_unsigned_t<std::underlying_type_t<Key>>>(key) >> 4);
  } else if constexpr (std::is_integral_v<Key>) {
    return static_cast<UINT>(static_cast<std::make_unsigned_t<Key>>(key) >> 4);
  } else {
    static_assert(Zav::platform::detail::kAlwaysFalse<Key>, "specialise HashKey for this key type");
    return 0;
  }
}

template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2) {
  return *element1 == *element2;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  static constexpr UINT kDefaultHashTableSize = 17;

  explicit CMap(INT_PTR block_size = 10) : block_size_(block_size) {}
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return count_; }
  INT_PTR GetSize() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }
  UINT GetHashTableSize() const { return table_size_; }

  // Sets the number of buckets (allocated now or at the first insertion).
  // Only for an empty map: otherwise, or for size 0, CInvalidArgException
  // and nothing changes.
  void InitHashTable(UINT hash_size, BOOL alloc_now = TRUE) {
    if (count_ != 0 || hash_size == 0) AfxThrowInvalidArgException();
    table_.clear();
    table_size_ = hash_size;
    if (alloc_now) table_.assign(table_size_, nullptr);
  }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const Assoc* assoc = Find(key);
    if (assoc == nullptr) return FALSE;
    value = assoc->value;
    return TRUE;
  }
  // The value of key, added (value-initialised) when missing.
  VALUE& operator[](ARG_KEY key) {
    Assoc* assoc = Find(key);
    if (assoc == nullptr) assoc = Insert(key);
    return assoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
  BOOL RemoveKey(ARG_KEY key) {
    if (table_.empty()) return FALSE;
    Assoc** link = &table_[HashKey<ARG_KEY>(key) % table_size_];
    for (; *link != nullptr; link = &(*link)->next) {
      if (CompareElements(&(*link)->key, &key)) {
        Assoc* gone = *link;
        *link = gone->next;
        delete gone;
        --count_;
        return TRUE;
      }
    }
    return FALSE;
  }
  // Removes every entry; the table size stays.
  void RemoveAll() {
    for (Assoc*& head : table_) {
      while (head != nullptr) {
        Assoc* next = head->next;
        delete head;
        head = next;
      }
    }
    table_.clear();
    count_ = 0;
  }

  // Iteration: start with GetStartPosition (null for an empty map), then
  // GetNextAssoc until the position becomes null.
  POSITION GetStartPosition() const { return count_ == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    if (position == nullptr || table_.empty()) AfxThrowInvalidArgException();
    const Assoc* assoc = position == BEFORE_START_POSITION ? FirstFrom(0) : reinterpret_cast<const Assoc*>(position);
    if (assoc == nullptr) AfxThrowInvalidArgException();
    key = assoc->key;
    value = assoc->value;
    const Assoc* next = assoc->next ? assoc->next : FirstFrom(assoc->hash % table_size_ + 1);
    position = reinterpret_cast<POSITION>(const_cast<Assoc*>(next));
  }

  // The count, then each key and value through SerializeElements, in
  // iteration order; loading adds the entries read.
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(count_));
      for (UINT bucket = 0; bucket < table_.size(); ++bucket) {
        for (Assoc* assoc = table_[bucket]; assoc != nullptr; assoc = assoc->next) {
          SerializeElements<KEY>(ar, &assoc->key, 1);
          SerializeElements<VALUE>(ar, &assoc->value, 1);
        }
      }
      return;
    }
    DWORD_PTR count = ar.ReadCount();
    while (count-- > 0) {
      KEY key{};
      VALUE value{};
      SerializeElements<KEY>(ar, &key, 1);
      SerializeElements<VALUE>(ar, &value, 1);
      SetAt(key, value);
    }
  }

 private:
  struct Assoc {
    Assoc* next;
    UINT hash;
    KEY key;
    VALUE value;
  };

  Assoc* Find(ARG_KEY key) const {
    if (table_.empty()) return nullptr;
    for (Assoc* assoc = table_[HashKey<ARG_KEY>(key) % table_size_]; assoc != nullptr; assoc = assoc->next) {
      if (CompareElements(&assoc->key, &key)) return assoc;
    }
    return nullptr;
  }
  Assoc* Insert(ARG_KEY key) {
    if (table_.empty()) table_.assign(table_size_, nullptr);
    const UINT hash = HashKey<ARG_KEY>(key);
    Assoc* assoc = nullptr;
    try {
      assoc = new Assoc{table_[hash % table_size_], hash, KEY(key), VALUE()};
    } catch (const std::bad_alloc&) {
      AfxThrowMemoryException();
    }
    table_[hash % table_size_] = assoc;  // newest first in its bucket
    ++count_;
    return assoc;
  }
  const Assoc* FirstFrom(UINT bucket) const {
    for (; bucket < table_.size(); ++bucket) {
      if (table_[bucket] != nullptr) return table_[bucket];
    }
    return nullptr;
  }

  std::vector<Assoc*> table_;
  UINT table_size_ = kDefaultHashTableSize;
  INT_PTR count_ = 0;
  INT_PTR block_size_;
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)

 public:
  explicit CMapStringToPtr(INT_PTR block_size = 10) : CMap(block_size) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)

 public:
  explicit CMapPtrToPtr(INT_PTR block_size = 10) : CMap(block_size) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)

 public:
  explicit CMapWordToPtr(INT_PTR block_size = 10) : CMap(block_size) {}
};
