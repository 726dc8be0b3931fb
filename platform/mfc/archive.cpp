// CArchive: a byte buffer between the caller and the file, the framework's
// count and string length encodings, and the class and object tags with their
// index maps. CRuntimeClass's own archive form lives here too.
#include "platform/mfc/archive.h"

#include <algorithm>
#include <string>

#include "platform/mfc/windows_1252.h"

namespace {

// The constructor raises smaller requests to this size, so buffer_ is never empty and Write and
// Fill have room to make progress.
constexpr std::size_t kMinBufferSize = 128;
// Strings and raw reads are taken in slices, so a corrupt length fails at the
// end of the data instead of asking for gigabytes first.
constexpr std::size_t kReadSlice = 1 << 16;

// A plain word tag splits by its top bit: clear means an object index, set means a class index. 0
// and 0x7FFF are taken out of the object range, which leaves 1 to 0x7FFE as short indexes. The
// same limit holds for classes, because 0x8000 | 0x7FFF would be 0xFFFF, the new-class tag.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// Keeping indexes below this bound leaves the top bit of a DWORD free, so kBigClassTag can mark a
// class there without touching the index.
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;
// The framework reads class names into a 64-byte field.
constexpr WORD kMaxClassNameLength = 63;

// The versionable flag is masked off first, so a class without a schema is recognised whether or
// not the flag is set.
bool IsSerialClass(const CRuntimeClass* runtime_class) {
  return (runtime_class->m_wSchema & ~VERSIONABLE_SCHEMA) != kNoSchema;
}

}  // namespace

// --- CRuntimeClass's archive form ----------------------------------------------

void CRuntimeClass::Store(CArchive& ar) const {
  // The record is the schema cut to 16 bits, the name length and the bare name without a
  // terminating zero. Load reads the fields in this same order.
  const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
  ar << static_cast<WORD>(m_wSchema) << length;
  ar.Write(m_lpszClassName, length);
}

// Returns null for a name that is too long, before any of its bytes are read, and otherwise
// whatever FromName finds. ReadClass turns a null into badClass. The schema is handed out in
// either case.
CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema) {
  WORD file_schema = 0;
  WORD length = 0;
  ar >> file_schema >> length;
  if (schema) *schema = file_schema;
  if (length > kMaxClassNameLength) return nullptr;
  char name[kMaxClassNameLength + 1] = {};
  ar.EnsureRead(name, length);
  name[length] = '\0';
  return FromName(name);
}

// --- Life ------------------------------------------------------------------------

CArchive::CArchive(CFile* file, UINT mode, int buffer_size, void*)
    : file_(file), mode_(mode), buffer_(std::max<std::size_t>(kMinBufferSize, buffer_size > 0 ? buffer_size : 0)) {
  if (file_ == nullptr) AfxThrowInvalidArgException();
  m_strFileName = file_->GetFilePath();
  // A storing archive has the whole buffer to fill. A loading one starts with cursor_ equal to
  // limit_, which makes the first Read fetch from the file.
  limit_ = IsStoring() ? buffer_.size() : 0;
  load_array_.push_back(LoadEntry{});  // index 0: null
}

// Exceptions are thrown as pointers here, so the handler must free the one it swallows. With
// bNoFlushOnDelete, bytes still in the buffer are dropped and a loading archive's file is not
// moved back.
CArchive::~CArchive() {
  if (file_ == nullptr || (mode_ & bNoFlushOnDelete)) return;
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

// After Close or Abort file_ is null, and that is tested first: using a detached archive gives
// genericException rather than a complaint about its direction.
void CArchive::RequireStoring() const {
  if (file_ == nullptr) Throw(CArchiveException::genericException);
  if (IsLoading()) Throw(CArchiveException::readOnly);
}

void CArchive::RequireLoading() const {
  if (file_ == nullptr) Throw(CArchiveException::genericException);
  if (IsStoring()) Throw(CArchiveException::writeOnly);
}

void CArchive::Flush() {
  if (file_ == nullptr) return;
  if (IsStoring()) {
    if (cursor_ > 0) file_->Write(buffer_.data(), static_cast<UINT>(cursor_));
    cursor_ = 0;
    return;
  }
  // The file is ahead of the caller by the unread bytes. With 4096 bytes buffered and 100 taken,
  // it moves back 3996.
  if (cursor_ < limit_) file_->Seek(-static_cast<LONGLONG>(limit_ - cursor_), CFile::current);
  cursor_ = limit_ = 0;
}

// If Flush throws, file_ stays set and the archive is still attached; Abort can then detach it
// without another write.
void CArchive::Close() {
  if (file_ == nullptr) return;
  Flush();
  file_ = nullptr;
}

// Pending output is discarded. For a loading archive the file stays where the last read left it,
// which may be past the last byte taken, since nothing is given back as in Flush.
void CArchive::Abort() {
  file_ = nullptr;
  cursor_ = 0;
  limit_ = IsStoring() ? buffer_.size() : 0;
}

// --- Raw bytes ---------------------------------------------------------------------

std::size_t CArchive::Fill(std::size_t needed) {
  std::size_t available = limit_ - cursor_;
  if (available >= needed) return available;
  if (cursor_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + cursor_, available);
    cursor_ = 0;
    limit_ = available;
  }
  while (limit_ < needed) {
    const UINT got = file_->Read(buffer_.data() + limit_, static_cast<UINT>(buffer_.size() - limit_));
    if (got == 0) break;
    limit_ += got;
  }
  return limit_ - cursor_;
}

UINT CArchive::Read(void* buffer, UINT count) {
  RequireLoading();
  if (count == 0) return 0;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  auto* out = static_cast<BYTE*>(buffer);
  UINT total = 0;
  while (total < count) {
    // The file is touched only once the buffer is used up, which keeps the bytes in order. With a
    // 4096-byte buffer holding 100 unread bytes, a read of 10000 takes those 100 first and then
    // asks the file directly for 9900.
    if (cursor_ == limit_) {
      const UINT rest = count - total;
      if (rest >= buffer_.size()) {
        // Large reads go straight to the file.
        const UINT got = file_->Read(out + total, rest);
        total += got;
        if (got == 0) break;
        continue;
      }
      if (Fill(1) == 0) break;
    }
    const std::size_t taken = std::min<std::size_t>(limit_ - cursor_, count - total);
    std::memcpy(out + total, buffer_.data() + cursor_, taken);
    cursor_ += taken;
    total += static_cast<UINT>(taken);
  }
  return total;
}

void CArchive::EnsureRead(void* buffer, UINT count) {
  if (Read(buffer, count) != count) Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buffer, UINT count) {
  RequireStoring();
  if (count == 0) return;
  if (buffer == nullptr) AfxThrowInvalidArgException();
  const auto* in = static_cast<const BYTE*>(buffer);
  // Earlier small writes are still in the buffer and must reach the file before this block, hence
  // the Flush first.
  if (count >= buffer_.size()) {
    Flush();
    file_->Write(in, count);
    return;
  }
  UINT done = 0;
  while (done < count) {
    // A full buffer is written when the next byte needs room, not when it fills. With 128 bytes of
    // buffer and 100 used, a write of 50 copies 28, flushes, and puts the other 22 at the front.
    if (cursor_ == buffer_.size()) Flush();
    const std::size_t taken = std::min<std::size_t>(buffer_.size() - cursor_, count - done);
    std::memcpy(buffer_.data() + cursor_, in + done, taken);
    cursor_ += taken;
    done += static_cast<UINT>(taken);
  }
}

// --- Values that are not plain copies -------------------------------------------

CArchive& CArchive::operator>>(bool& value) {
  BYTE byte = 0;
  *this >> byte;
  value = byte != 0;
  return *this;
}

// Goes through a WORD so that two bytes are taken from the stream whatever the size of wchar_t.
CArchive& CArchive::operator>>(wchar_t& value) {
  WORD unit = 0;
  *this >> unit;
  value = static_cast<wchar_t>(unit);
  return *this;
}

// --- Counts ------------------------------------------------------------------------

void CArchive::WriteCount(DWORD_PTR count) {
  // 0xFFFF is the escape, so that count itself already needs the longer form. 70000 is stored as
  // 0xFFFF followed by the DWORD 0x00011170.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (count < 0xFFFFFFFFu) {
    *this << static_cast<DWORD>(count);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(count);
}

DWORD_PTR CArchive::ReadCount() {
  WORD word = 0;
  *this >> word;
  if (word != 0xFFFF) return word;
  DWORD dword = 0;
  *this >> dword;
  if (dword != 0xFFFFFFFFu) return dword;
  ULONGLONG qword = 0;
  *this >> qword;
  return static_cast<DWORD_PTR>(qword);
}

// The unread data is what the file has left plus what waits in the buffer. Dividing it avoids the
// overflow that count * min_bytes_each could have: 100 bytes in the file and 20 buffered hold at
// most 15 elements of 8 bytes, so a count of 16 throws.
void CArchive::CheckLoadCount(ULONGLONG count, std::size_t min_bytes_each) {
  if (IsStoring() || file_ == nullptr || min_bytes_each == 0 || count == 0) return;
  const ULONGLONG length = file_->GetLength();
  const ULONGLONG position = file_->GetPosition();
  const ULONGLONG remaining = (length > position ? length - position : 0) + (limit_ - cursor_);
  if (count > remaining / min_bytes_each) Throw(CArchiveException::endOfFile);
}

// --- Strings -------------------------------------------------------------------------

void CArchive::WriteStringLength(ULONGLONG length) {
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
    return;
  }
  *this << static_cast<BYTE>(0xFF);
  // The bound is 0xFFFE and not 0xFFFF because a reader takes the word 0xFFFE for the wide marker.
  // A length of 300 becomes 0xFF and the word 0x012C; 0xFFFE itself goes into the DWORD form.
  if (length < 0xFFFE) {
    *this << static_cast<WORD>(length);
    return;
  }
  *this << static_cast<WORD>(0xFFFF);
  if (length < 0xFFFFFFFFu) {
    *this << static_cast<DWORD>(length);
    return;
  }
  *this << static_cast<DWORD>(0xFFFFFFFFu) << static_cast<ULONGLONG>(length);
}

ULONGLONG CArchive::ReadStringLength(bool* wide) {
  *wide = false;
  BYTE byte = 0;
  *this >> byte;
  if (byte < 0xFF) return byte;
  WORD word = 0;
  *this >> word;
  // After the marker the length starts again from its byte form, so a short wide string has its
  // length in a single byte. A longer one continues with the word and then shares the steps below
  // with narrow strings.
  if (word == 0xFFFE) {
    // Wide marker: the length (in characters) follows in the same encoding.
    *wide = true;
    *this >> byte;
    if (byte < 0xFF) return byte;
    *this >> word;
  }
  if (word < 0xFFFF) return word;
  DWORD dword = 0;
  *this >> dword;
  if (dword < 0xFFFFFFFFu) return dword;
  ULONGLONG qword = 0;
  *this >> qword;
  return qword;
}

CArchive& CArchive::operator<<(const CString& text) {
  RequireStoring();
  const auto length = static_cast<ULONGLONG>(text.GetLength());
  WriteStringLength(length);
  Write(text.GetString(), static_cast<UINT>(length));
  return *this;
}

CArchive& CArchive::operator>>(CString& text) {
  RequireLoading();
  bool wide = false;
  const ULONGLONG length = ReadStringLength(&wide);
  const std::size_t unit_size = wide ? 2 : 1;
  CheckLoadCount(length, unit_size);
  // Keeps the byte total within an int, which the CString constructor takes. The division allows
  // for two bytes per character in the wide form.
  if (length > static_cast<ULONGLONG>(INT32_MAX) / unit_size) Throw(CArchiveException::endOfFile);
  const std::size_t total = static_cast<std::size_t>(length) * unit_size;
  std::string bytes;
  while (bytes.size() < total) {
    // The string grows by one slice at a time, and EnsureRead throws as soon as the data runs out,
    // so memory stays close to what was really read.
    const std::size_t slice = std::min(kReadSlice, total - bytes.size());
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + slice);
    EnsureRead(bytes.data() + old_size, static_cast<UINT>(slice));
  }
  if (!wide) {
    text = CString(bytes.data(), static_cast<int>(bytes.size()));
    return *this;
  }
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The low byte comes first: 0x41 0x00 gives 0x0041. The BYTE casts stop a char of 0x80 or more
    // from being sign-extended into the other half.
    units[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
  }
  const std::string ansi = Zav::platform::Utf16ToWindows1252(units.data(), units.size());
  text = CString(ansi.data(), static_cast<int>(ansi.size()));
  return *this;
}

// --- Classes and objects ---------------------------------------------------------------

void CArchive::WriteClass(const CRuntimeClass* runtime_class) {
  // Writes a short reference for a class stored before, or the full record for a new one, and only
  // then gives the class its index. ReadClass adds its entry at the same point, which keeps both
  // index sequences equal.
  RequireStoring();
  if (runtime_class == nullptr || !IsSerialClass(runtime_class)) Throw(CArchiveException::badClass);
  const auto known = store_map_.find(runtime_class);
  if (known != store_map_.end()) {
    const DWORD index = known->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(kClassTag | index);
    } else {
      *this << kBigObjectTag << static_cast<DWORD>(kBigClassTag | index);
    }
    return;
  }
  if (store_map_.size() + 1 >= kMaxMapCount) Throw(CArchiveException::badIndex);
  *this << kNewClassTag;
  runtime_class->Store(*this);
  // The map has no entry for null, so size + 1 makes the first index 1, matching load_array_,
  // where entry 0 is taken.
  store_map_.emplace(runtime_class, static_cast<DWORD>(store_map_.size() + 1));
}

// Objects are recognised by address, so they must stay alive and in place while the archive is
// storing; another object later placed at the same address would be written as a reference to the
// first. For two new objects of one class the indexes are class 1, objects 2 and 3, and the second
// object's class is written as 0x8001.
void CArchive::WriteObject(const CObject* object) {
  RequireStoring();
  if (object == nullptr) {
    *this << kNullTag;
    return;
  }
  const auto known = store_map_.find(object);
  if (known != store_map_.end()) {
    const DWORD index = known->second;
    if (index < kBigObjectTag) {
      *this << static_cast<WORD>(index);
    } else {
      *this << kBigObjectTag << index;
    }
    return;
  }
  WriteClass(object->GetRuntimeClass());
  if (store_map_.size() + 1 >= kMaxMapCount) Throw(CArchiveException::badIndex);
  // The object is entered before its Serialize runs, so a reference back to it from inside, as in
  // a cycle, becomes an index instead of endless recursion.
  store_map_.emplace(object, static_cast<DWORD>(store_map_.size() + 1));
  const_cast<CObject*>(object)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected_class, UINT* schema, DWORD* object_tag) {
  RequireLoading();
  WORD tag = 0;
  *this >> tag;
  DWORD tag_value = 0;
  if (tag == kBigObjectTag) {
    *this >> tag_value;
  } else {
    // Brings a word tag into the DWORD form by moving bit 15 to bit 31: 0x8003 becomes 0x80000003
    // and 0x0003 stays 3. The new-class tag also comes out with the top bit set, so it passes as a
    // class below and is then told apart by the original tag.
    tag_value = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  }
  if ((tag_value & kBigClassTag) == 0) {
    // An object tag (or null) where a class may stand.
    if (object_tag == nullptr) Throw(CArchiveException::badIndex);
    *object_tag = tag_value;
    return nullptr;
  }

  CRuntimeClass* runtime_class = nullptr;
  UINT file_schema = 0;
  if (tag == kNewClassTag) {
    runtime_class = CRuntimeClass::Load(*this, &file_schema);
    if (runtime_class == nullptr || !IsSerialClass(runtime_class)) Throw(CArchiveException::badClass);
    const UINT own_schema = runtime_class->m_wSchema & ~VERSIONABLE_SCHEMA;
    // A versionable class accepts a file schema other than its own, and its Serialize can ask for
    // it through GetObjectSchema. Other classes need an exact match.
    if (own_schema != file_schema && (runtime_class->m_wSchema & VERSIONABLE_SCHEMA) == 0) {
      Throw(CArchiveException::badSchema);
    }
    if (load_array_.size() >= kMaxMapCount) Throw(CArchiveException::badIndex);
    load_array_.push_back(LoadEntry{nullptr, runtime_class, file_schema});
  } else {
    const DWORD index = tag_value & ~kBigClassTag;
    // Classes and objects share the array, so an index within range may still name an object; its
    // runtime_class is null and the reference is refused.
    if (index == 0 || index >= load_array_.size() || load_array_[index].runtime_class == nullptr) {
      Throw(CArchiveException::badIndex);
    }
    runtime_class = load_array_[index].runtime_class;
    file_schema = load_array_[index].schema;
  }
  if (expected_class != nullptr && !runtime_class->IsDerivedFrom(expected_class)) {
    Throw(CArchiveException::badClass);
  }
  if (schema) *schema = file_schema;
  if (object_tag) *object_tag = tag_value;
  return runtime_class;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected_class) {
  RequireLoading();
  UINT schema = 0;
  DWORD object_tag = 0;
  CRuntimeClass* runtime_class = ReadClass(expected_class, &schema, &object_tag);
  // ReadClass returns null only for an object tag, as its failures throw. Tag 0 is a null pointer,
  // and others must name an entry that still holds an object.
  if (runtime_class == nullptr) {
    if (object_tag == 0) return nullptr;
    if (object_tag >= load_array_.size() || load_array_[object_tag].object == nullptr) {
      Throw(CArchiveException::badIndex);
    }
    CObject* seen = load_array_[object_tag].object;
    if (expected_class != nullptr && !seen->IsKindOf(expected_class)) Throw(CArchiveException::badClass);
    return seen;
  }

  CObject* object = runtime_class->CreateObject();
  if (object == nullptr) Throw(CArchiveException::badClass);
  if (load_array_.size() >= kMaxMapCount) {
    // The object has no entry in load_array_ yet, so DiscardObjectsFrom could not free it.
    delete object;
    Throw(CArchiveException::badIndex);
  }
  const std::size_t index = load_array_.size();
  // Entered before Serialize for the same reason as in WriteObject: references to this object from
  // within its own data must find it.
  load_array_.push_back(LoadEntry{object, nullptr, 0, true});
  // Reading a nested object overwrites this value, so a Serialize that needs its schema must call
  // GetObjectSchema before it reads other objects.
  object_schema_ = schema;
  try {
    object->Serialize(*this);
  } catch (...) {
    // The half-read object is nobody's, and neither is anything read inside
    // it (the elements a container had already taken): forget and free them.
    DiscardObjectsFrom(index);
    throw;
  }
  return object;
}

void CArchive::DiscardObjectsFrom(std::size_t first) {
  // Newest first, so a container goes after the elements it held; each
  // object has one entry of its own, so one referenced twice is freed once.
  // Entries of objects the caller mapped are forgotten, never freed.
  for (std::size_t i = load_array_.size(); i-- > first;) {
    LoadEntry& entry = load_array_[i];
    CObject* object = entry.object;
    entry.object = nullptr;
    if (entry.created) delete object;
  }
}

void CArchive::SerializeClass(const CRuntimeClass* runtime_class) {
  if (IsStoring()) {
    WriteClass(runtime_class);
  } else {
    // With no place to put an object tag, ReadClass throws badIndex if one stands here instead of
    // a class.
    ReadClass(runtime_class, &object_schema_, nullptr);
  }
}

UINT CArchive::GetObjectSchema() {
  const UINT schema = object_schema_;
  object_schema_ = static_cast<UINT>(-1);
  return schema;
}

// Takes the next index without putting anything in the stream. The storing and the loading side
// must therefore map the same objects at the same points, or the indexes that follow will not
// agree.
void CArchive::MapObject(const CObject* object) {
  if (object == nullptr) return;
  if (IsStoring()) {
    if (store_map_.find(object) == store_map_.end()) {
      store_map_.emplace(object, static_cast<DWORD>(store_map_.size() + 1));
    }
    return;
  }
  load_array_.push_back(LoadEntry{const_cast<CObject*>(object), nullptr, 0});
}
