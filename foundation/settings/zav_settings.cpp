// CZAVSettings: the settings interface over an XML settings document. Each
// value goes to the document as a typed VARIANT and comes back converted to
// the reader's type; the records and the dock state travel as byte values.
#include "foundation/settings/zav_settings.h"

#include "foundation/settings/display_settings_record.h"
#include "foundation/settings/dock_state_serializer.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/mem_file.h"

#include <new>
#include <vector>

namespace {

// WriteByteArray and ReadByteArray both build the count's key from this text, so changing it would
// leave the counts in existing files unfound and make their arrays read as missing. An array under
// "Colors" has its count under "Colors-size of bytearray".
constexpr char kByteArrayCountSuffix[] = "-size of bytearray";
constexpr char kBarStateSuffix[] = "BarState";
// Fixed keys, so each section path holds one placement and one display record. They differ from
// the names CZAVRegistry uses for the same records ("Window" and "Display Registry Settings").
constexpr char kWindowPlacementKey[] = "WindowPlacement";
constexpr char kDisplaySettingsKey[] = "DspSettings";
constexpr UINT kMemFileGrowBy = 1024;
constexpr int kSettingsArchiveBufferSize = 4096;

}  // namespace

CZAVSettings::CZAVSettings(const CString& application, const CString& name)
    : CZAVSettings(application, name, CString()) {}

// The document is created before the body runs. If BuildSectionPath throws for an empty
// application, the members already built are released and no store comes into being.
CZAVSettings::CZAVSettings(const CString& application, const CString& name, const CString& section)
    : application_(application), name_(name), section_(section), document_(std::make_unique<CXMLSettings>()) {
  BuildSectionPath();
}

CZAVSettings::~CZAVSettings() = default;

// ---- Own operations ---------------------------------------------------------------------

void CZAVSettings::BuildSectionPath() {
  // Checked before sectionPath_ is touched. Since application_ is set only in the constructor, a
  // store that was built successfully cannot fail here later when SetSection calls again.
  if (application_.IsEmpty()) AfxThrowInvalidArgException();
  sectionPath_ = application_;
  if (section_.IsEmpty()) return;
  // Keeps exactly one separator at the join: application "Viewer" gives "Viewer/Layout" for both
  // "Layout" and "/Layout". The early return above ensures there is a first character to look at.
  if (section_[0] != '/') sectionPath_ += '/';
  sectionPath_ += section_;
}

// The section must be stored first because BuildSectionPath reads it. Values written earlier stay
// in the document under the old path; only later reads and writes use the new one.
void CZAVSettings::SetSection(const CString& section) {
  section_ = section;
  BuildSectionPath();
}

CString CZAVSettings::GetFileName() const { return MakeSettingsFileName(application_, name_); }

CString CZAVSettings::MakeSettingsFileName(const CString& application, const CString& name) {
  return "Settings." + application + "." + name + ".xml";
}

// The separator is always added, so the folder is expected without a trailing backslash.
BOOL CZAVSettings::Load(const CString& folder) { return document_->Load(folder + "\\" + GetFileName()); }

BOOL CZAVSettings::Load(const CString& folder, const CString& fileName) {
  return document_->Load(folder + "\\" + fileName);
}

BOOL CZAVSettings::Save(const CString& folder, BOOL indent, CString* path) {
  const CString file = folder + "\\" + GetFileName();
  // Filled in before saving, so the caller has the path even when the save fails, for instance to
  // name it in a message.
  if (path != nullptr) *path = file;
  return indent ? document_->SaveIndented(file) : document_->Save(file);
}

BOOL CZAVSettings::Save(const CString& folder, const CString& baseName, BOOL indent) {
  // The extension is added here but not by the Load that takes a file name: what is saved with
  // base name "Backup" is loaded again as "Backup.xml".
  const CString file = folder + "\\" + baseName + ".xml";
  return indent ? document_->SaveIndented(file) : document_->Save(file);
}

// ---- Writers -----------------------------------------------------------------------------

namespace {

// Builds a VARIANT from a type tag and a callable that fills its value. The callable must set the
// union member that belongs to the tag, since the document interprets the value by vt alone. The
// writers pass only plain numbers and booleans, so the result owns nothing that would need
// VariantClear.
template <typename Set>
VARIANT Typed(VARTYPE type, Set set) {
  VARIANT value;
  value.vt = type;
  set(value);
  return value;
}

}  // namespace

BOOL CZAVSettings::WriteBool(const CString& key, bool value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_BOOL, [&](VARIANT& v) {
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }));
}

BOOL CZAVSettings::WriteWord(const CString& key, WORD value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_UI2, [&](VARIANT& v) { v.uiVal = value; }));
}

BOOL CZAVSettings::WriteDword(const CString& key, DWORD value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_UI4, [&](VARIANT& v) { v.ulVal = value; }));
}

BOOL CZAVSettings::WriteByteArray(const CString& key, const CByteArray& value) {
  // The count is stored apart because ReadByteArray sizes its array from it before fetching any
  // bytes. Three bytes under "Colors" become the int 3 plus a three-byte block.
  WriteInt(key + kByteArrayCountSuffix, static_cast<int>(value.GetSize()));
  return WriteBinary(key, value.GetData(), static_cast<UINT>(value.GetSize()));
}

BOOL CZAVSettings::WriteBinary(const CString& key, const BYTE* data, UINT count) {
  return document_->WriteBinary(sectionPath_, key, data, count);
}

// The explicit CString selects the other overload; passing the pointer on unchanged would call
// this method again without end.
BOOL CZAVSettings::WriteString(const CString& key, const char* text) { return WriteString(key, CString(text)); }

BOOL CZAVSettings::WriteString(const CString& key, const CString& text) {
  return document_->WriteString(sectionPath_, key, text);
}

BOOL CZAVSettings::WriteDouble(const CString& key, double value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_R8, [&](VARIANT& v) { v.dblVal = value; }));
}

BOOL CZAVSettings::WriteFloat(const CString& key, float value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_R4, [&](VARIANT& v) { v.fltVal = value; }));
}

BOOL CZAVSettings::WriteLong(const CString& key, LONG value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_I4, [&](VARIANT& v) { v.lVal = value; }));
}

BOOL CZAVSettings::WriteUint(const CString& key, UINT value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_UINT, [&](VARIANT& v) { v.uintVal = value; }));
}

BOOL CZAVSettings::WriteInt(const CString& key, int value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_INT, [&](VARIANT& v) { v.intVal = value; }));
}

BOOL CZAVSettings::WriteChar(const CString& key, char value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_I1, [&](VARIANT& v) { v.cVal = value; }));
}

BOOL CZAVSettings::WriteByte(const CString& key, BYTE value) {
  return document_->WriteValue(sectionPath_, key, Typed(VT_UI1, [&](VARIANT& v) { v.bVal = value; }));
}

// The one place that forms the key, so writer and reader agree: "Main" gives "MainBarState", and
// an empty name gives plain "BarState".
CString CZAVSettings::BarStateKey(const CString& name) { return name + kBarStateSuffix; }

BOOL CZAVSettings::WriteBarState(CFrameWnd* frame, CString name) {
  if (frame == nullptr) return FALSE;
  std::vector<BYTE> bytes;
  try {
    CMemFile file(kMemFileGrowBy);
    {
      CArchive archive(&file, CArchive::store, kSettingsArchiveBufferSize);
      Zav::settings::DockStateSerializer().StoreDockState(frame, archive);
      // Flushes what the archive still buffers into the memory file. Without it the length taken
      // below could miss the end of the layout. The block also ends the archive's life before the
      // file is read directly.
      archive.Close();
    }
    bytes.resize(static_cast<std::size_t>(file.GetLength()));
    // Writing left the position at the end, where a read would return nothing.
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  } catch (CException* error) {
    // MFC exceptions are thrown by pointer and must be released with Delete. The document has not
    // been touched yet, so a dock state stored earlier survives a failed serialisation.
    error->Delete();
    return FALSE;
  }
  return WriteBinary(BarStateKey(name), bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CZAVSettings::WriteWindowPlacement(WINDOWPLACEMENT record) {
  const auto bytes = Zav::settings::ToStoredBytes(record);
  return WriteBinary(kWindowPlacementKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CZAVSettings::WriteDisplaySettings(DisplaySettingsRecord record) {
  const auto bytes = Zav::settings::ToStoredBytes(record);
  return WriteBinary(kDisplaySettingsKey, bytes.data(), static_cast<UINT>(bytes.size()));
}

// ---- Readers ---------------------------------------------------------------------------

BOOL CZAVSettings::ReadConverted(const CString& key, VARTYPE type, VARIANT& value) {
  if (!document_->ReadValue(sectionPath_, key, value)) return FALSE;
  // Values already of the wanted type skip conversion. Others need it even for ordinary round
  // trips: DWORD and UINT share the "ui4" form, so the stored type cannot tell them apart.
  if (value.vt == type) return TRUE;
  // Converts in place, which VariantChangeType allows. A stored int 70000 read as a WORD exceeds
  // 65535, so the call fails and the caller's variable is never assigned.
  return SUCCEEDED(VariantChangeType(&value, &value, 0, type));
}

BOOL CZAVSettings::ReadBool(const CString& key, bool& value) {
  VARIANT stored;
  if (!document_->ReadValue(sectionPath_, key, stored)) return FALSE;
  // Any nonzero value counts here, so both 1 and VARIANT_TRUE (-1) read as true.
  if (stored.vt == VT_BOOL) {
    value = stored.boolVal != 0;
    return TRUE;
  }
  if (FAILED(VariantChangeType(&stored, &stored, 0, VT_BOOL))) return FALSE;
  // The conversion yields only VARIANT_TRUE or VARIANT_FALSE, so an exact comparison is enough: a
  // stored int 5 converts to -1 and reads as true.
  value = stored.boolVal == VARIANT_TRUE;
  return TRUE;
}

// The numeric readers from here to ReadByte share one pattern: ReadConverted fills a local
// VARIANT, and the out value is assigned only after success. The requested tag and the union
// member read must stay paired, or the bytes would be taken for another type.
BOOL CZAVSettings::ReadWord(const CString& key, WORD& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_UI2, v)) return FALSE;
  value = v.uiVal;
  return TRUE;
}

BOOL CZAVSettings::ReadDword(const CString& key, DWORD& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_UI4, v)) return FALSE;
  value = v.ulVal;
  return TRUE;
}

BOOL CZAVSettings::ReadDouble(const CString& key, double& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_R8, v)) return FALSE;
  value = v.dblVal;
  return TRUE;
}

BOOL CZAVSettings::ReadFloat(const CString& key, float& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_R4, v)) return FALSE;
  value = v.fltVal;
  return TRUE;
}

BOOL CZAVSettings::ReadLong(const CString& key, LONG& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_I4, v)) return FALSE;
  value = v.lVal;
  return TRUE;
}

BOOL CZAVSettings::ReadUint(const CString& key, UINT& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_UINT, v)) return FALSE;
  value = v.uintVal;
  return TRUE;
}

BOOL CZAVSettings::ReadInt(const CString& key, int& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_INT, v)) return FALSE;
  value = v.intVal;
  return TRUE;
}

// The range is that of a signed byte, -128 to 127, so a stored int 200 fails here but succeeds in
// ReadByte.
BOOL CZAVSettings::ReadChar(const CString& key, char& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_I1, v)) return FALSE;
  value = v.cVal;
  return TRUE;
}

BOOL CZAVSettings::ReadByte(const CString& key, BYTE& value) {
  VARIANT v;
  if (!ReadConverted(key, VT_UI1, v)) return FALSE;
  value = v.bVal;
  return TRUE;
}

BOOL CZAVSettings::ReadByteArray(const CString& key, CByteArray& value) {
  int count = 0;
  if (!ReadInt(key + kByteArrayCountSuffix, count) || count < 0) {
    value.SetSize(0);
    return FALSE;
  }
  // Sizing comes before GetData because it may move the array's storage. The same count then
  // serves as the capacity, so a longer stored block cannot run past the array. With a count of 0
  // the result is still that of the byte read.
  value.SetSize(count);
  return ReadBinary(key, value.GetData(), static_cast<UINT>(count));
}

BOOL CZAVSettings::ReadBinary(const CString& key, BYTE* buffer, UINT capacity) {
  // The number of bytes read is dropped, so callers that need it, such as ReadBarState, go to the
  // document directly.
  UINT count = 0;
  return document_->ReadBinary(sectionPath_, key, capacity, buffer, count);
}

BOOL CZAVSettings::ReadString(const CString& key, CString& value) {
  return document_->ReadString(sectionPath_, key, value);
}

BOOL CZAVSettings::ReadBarState(CFrameWnd* frame, CString name) {
  if (frame == nullptr) return FALSE;
  const CString key = BarStateKey(name);
  UINT size = 0;
  // Asks for the size first so that the buffer fits the whole layout, whose length varies with the
  // frame's bars.
  if (!document_->GetBinarySize(sectionPath_, key, size)) return FALSE;
  std::vector<BYTE> bytes(size);
  UINT count = 0;
  if (!document_->ReadBinary(sectionPath_, key, size, bytes.data(), count)) return FALSE;
  try {
    // The file works on the vector's memory without owning it, so bytes is declared outside the
    // try block and outlives both file and archive.
    CMemFile file(bytes.data(), count);
    CArchive archive(&file, CArchive::load, kSettingsArchiveBufferSize);
    Zav::settings::DockStateSerializer().LoadDockState(frame, archive);
  } catch (CException* error) {
    error->Delete();
    return FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CZAVSettings::ReadWindowPlacement(WINDOWPLACEMENT& record) {
  Zav::settings::WindowPlacementBytes bytes{};
  UINT count = 0;
  const BOOL read = document_->ReadBinary(sectionPath_, kWindowPlacementKey, Zav::settings::kWindowPlacementSize,
                                          bytes.data(), count);
  // A failed read passes no bytes, so the zeros of the local buffer never reach the record. A
  // stored value of 20 bytes replaces the first 20 of the 44 and leaves the other 24 alone.
  Zav::settings::FromStoredBytes(read ? bytes.data() : nullptr, read ? count : 0, record);
  return read;
}

BOOL CZAVSettings::ReadDisplaySettings(DisplaySettingsRecord& record) {
  Zav::settings::DisplaySettingsBytes bytes{};
  UINT count = 0;
  const BOOL read = document_->ReadBinary(sectionPath_, kDisplaySettingsKey,
                                          Zav::settings::kDisplaySettingsRecordSize, bytes.data(), count);
  Zav::settings::FromStoredBytes(read ? bytes.data() : nullptr, read ? count : 0, record);
  return read;
}

// ---- The section ------------------------------------------------------------------------------

CString CZAVSettings::GetSectionPath() { return sectionPath_; }

// The path counts from the document's root, so a store removes its own section by passing
// GetSectionPath(), such as "Viewer/Layout". The store keeps its section path afterwards, and the
// file changes only with the next Save.
void CZAVSettings::DeleteSection(const CString& path) { document_->DeleteSection(path); }
