// CArchive: the framework's binary serialisation stream over a CFile (or
// CMemFile), loading or storing through a buffer. Values are little-endian
// and unpadded; counts, CStrings and CObject pointers take the framework's
// encodings (below), so files written by the original programs read back and
// files written here read there.
//
//   count:   WORD below 0xFFFF; else 0xFFFF + DWORD below 0xFFFFFFFF;
//            else 0xFFFF + 0xFFFFFFFF + QWORD.
//   CString: BYTE length below 0xFF; else 0xFF + WORD below 0xFFFE; else
//            0xFF + 0xFFFF + DWORD below 0xFFFFFFFF; else 0xFF + 0xFFFF +
//            0xFFFFFFFF + QWORD; then the bytes, no terminating zero. A
//            reader also takes the wide form: 0xFF + 0xFFFE, a length in
//            characters in the same encoding, UTF-16LE units (converted to
//            Windows-1252 here).
//   CObject*: WORD 0 for null; WORD index of an object seen before (0x7FFF +
//            DWORD for large ones); for a new object its class, then its
//            Serialize. A class seen before is WORD 0x8000 | index (0x7FFF +
//            DWORD 0x80000000 | index for large ones); a new class is
//            WORD 0xFFFF, WORD schema, WORD name length, the name. Classes and
//            objects share one index sequence starting at 1.
//
// Errors: CArchiveException with the file's path: endOfFile for a value read
// past the end of the data, readOnly for a write into a loading archive,
// writeOnly for a read from a storing archive, badClass for an unknown class or
// an object of an unexpected class, badSchema for a schema the class does not
// read, badIndex for a reference to nothing seen before. Failures of the file
// itself arrive as its CFileException.
//
// When an object's loading fails, ReadObject deletes it together with every
// object read inside it (a list's elements read so far, say) before the
// exception leaves: loaded objects must not delete objects they reference.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/mfc/archive_exception.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // file stays owned by the caller and must outlive the archive. buffer_size
  // below 128 counts as 128; the buffer is always the archive's own.
  CArchive(CFile* file, UINT mode, int buffer_size = 4096, void* buffer = nullptr);
  // Closes the archive as Close would (unless bNoFlushOnDelete); failures at
  // that point are swallowed, so call Close to see them.
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (mode_ & load) != 0; }
  BOOL IsStoring() const { return (mode_ & load) == 0; }
  BOOL IsBufferEmpty() const { return cursor_ == limit_; }
  CFile* GetFile() const { return file_; }

  // Storing: writes out the buffer. Loading: gives the unread part of the
  // buffer back to the file, so the file stands right after the last byte
  // taken.
  void Flush();
  // Flushes and detaches from the file (the file stays open).
  void Close();
  // Detaches without writing anything; never throws.
  void Abort();

  // Up to count bytes; fewer only at the end of the data (no exception).
  UINT Read(void* buffer, UINT count);
  // Exactly count bytes or endOfFile.
  void EnsureRead(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);

  void WriteCount(DWORD_PTR count);
  DWORD_PTR ReadCount();
  // Throws endOfFile when a loading archive's data cannot hold `count`
  // elements of at least min_bytes_each bytes (so a corrupt count is refused
  // before memory is taken for it). Storing archives and streams of unknown
  // length pass.
  void CheckLoadCount(ULONGLONG count, std::size_t min_bytes_each);

  // Objects (see the header comment). ReadObject with a class refuses
  // objects of other classes (badClass); null accepts any.
  void WriteObject(const CObject* object);
  CObject* ReadObject(const CRuntimeClass* expected_class);
  // The class record alone: stored in the class-tag form, or read and
  // checked against `expected_class` (null: any).
  void WriteClass(const CRuntimeClass* runtime_class);
  CRuntimeClass* ReadClass(const CRuntimeClass* expected_class = nullptr, UINT* schema = nullptr,
                           DWORD* object_tag = nullptr);
  void SerializeClass(const CRuntimeClass* runtime_class);
  // Schema of the object being loaded, once (then (UINT)-1 until the next one).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { object_schema_ = schema; }
  // Makes an object known to a loading or storing archive without writing it,
  // so later references to it are back-references.
  void MapObject(const CObject* object);

  // Values, little-endian.
  CArchive& operator<<(BYTE value) { return PutValue(value); }
  CArchive& operator<<(WORD value) { return PutValue(value); }
  CArchive& operator<<(LONG value) { return PutValue(value); }
  CArchive& operator<<(DWORD value) { return PutValue(value); }
  CArchive& operator<<(float value) { return PutValue(value); }
  CArchive& operator<<(double value) { return PutValue(value); }
  CArchive& operator<<(LONGLONG value) { return PutValue(value); }
  CArchive& operator<<(ULONGLONG value) { return PutValue(value); }
  CArchive& operator<<(long long value) { return PutValue(value); }
  CArchive& operator<<(unsigned long long value) { return PutValue(value); }
  CArchive& operator<<(short value) { return PutValue(value); }
  CArchive& operator<<(char value) { return PutValue(value); }
  CArchive& operator<<(signed char value) { return PutValue(value); }
  CArchive& operator<<(bool value) { return PutValue(static_cast<BYTE>(value ? 1 : 0)); }
  // A wide character is one UTF-16 unit (two bytes).
  CArchive& operator<<(wchar_t value) { return PutValue(static_cast<WORD>(value)); }

  CArchive& operator>>(BYTE& value) { return GetValue(value); }
  CArchive& operator>>(WORD& value) { return GetValue(value); }
  CArchive& operator>>(LONG& value) { return GetValue(value); }
  CArchive& operator>>(DWORD& value) { return GetValue(value); }
  CArchive& operator>>(float& value) { return GetValue(value); }
  CArchive& operator>>(double& value) { return GetValue(value); }
  CArchive& operator>>(LONGLONG& value) { return GetValue(value); }
  CArchive& operator>>(ULONGLONG& value) { return GetValue(value); }
  CArchive& operator>>(long long& value) { return GetValue(value); }
  CArchive& operator>>(unsigned long long& value) { return GetValue(value); }
  CArchive& operator>>(short& value) { return GetValue(value); }
  CArchive& operator>>(char& value) { return GetValue(value); }
  CArchive& operator>>(signed char& value) { return GetValue(value); }
  CArchive& operator>>(bool& value);
  CArchive& operator>>(wchar_t& value);

  // Strings in the framework's length-prefixed form.
  CArchive& operator<<(const CString& text);
  CArchive& operator<<(LPCSTR text) { return *this << CString(text); }
  CArchive& operator>>(CString& text);
  // Objects.
  CArchive& operator<<(const CObject* object) {
    WriteObject(object);
    return *this;
  }
  CArchive& operator>>(CObject*& object) {
    object = ReadObject(nullptr);
    return *this;
  }
  // Any other pointer would silently turn into a bool: refused.
  template <typename T>
    requires(!std::is_base_of_v<CObject, T>)
  CArchive& operator<<(const T* pointer) = delete;

  // The archive's file path, for exception texts (kept after Close).
  CString m_strFileName;

 private:
  template <typename T>
  CArchive& PutValue(T value);
  template <typename T>
  CArchive& GetValue(T& value);

  void RequireStoring() const;
  void RequireLoading() const;
  // Makes at least `needed` unread bytes available in the buffer if the
  // file still has them; returns how many are available.
  std::size_t Fill(std::size_t needed);
  void WriteStringLength(ULONGLONG length);
  // Reads a length; sets *wide when the wide marker preceded it.
  ULONGLONG ReadStringLength(bool* wide);
  [[noreturn]] void Throw(int cause) const;

  CFile* file_;
  UINT mode_;
  std::vector<BYTE> buffer_;
  std::size_t cursor_ = 0;  // next byte to read or write
  std::size_t limit_ = 0;   // loading: end of valid data; storing: buffer size

  UINT object_schema_ = static_cast<UINT>(-1);
  // Storing: object or class record address to its index.
  std::unordered_map<const void*, DWORD> store_map_;
  // Loading: index to object or class record (entry 0 is null); a class
  // entry keeps the schema its file gave; `created` marks the objects
  // ReadObject made (not those the caller mapped).
  struct LoadEntry {
    CObject* object = nullptr;
    CRuntimeClass* runtime_class = nullptr;
    UINT schema = 0;
    bool created = false;
  };
  // Frees the objects ReadObject made from load entry `first` on and
  // forgets every object entry there: an object whose loading failed takes
  // with it everything read inside it.
  void DiscardObjectsFrom(std::size_t first);
  std::vector<LoadEntry> load_array_;
};

// --- Templates ------------------------------------------------------------

template <typename T>
CArchive& CArchive::PutValue(T value) {
  RequireStoring();
  BYTE bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));  // the platform is little-endian, as the format
  Write(bytes, sizeof(T));
  return *this;
}

template <typename T>
CArchive& CArchive::GetValue(T& value) {
  RequireLoading();
  BYTE bytes[sizeof(T)];
  EnsureRead(bytes, sizeof(T));
  std::memcpy(&value, bytes, sizeof(T));
  return *this;
}

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double");
