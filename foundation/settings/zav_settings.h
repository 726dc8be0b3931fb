// CZAVSettings: the settings store on an XML settings file. One object
// stands for one file, "Settings.<application>.<name>.xml" in a folder its
// owner names, and for one section path inside it: the application, then "/"
// and the section. Every write goes into the document in memory (CXMLSettings);
// the file changes only when the owner calls Save, never on destruction.
//
// How each value is stored (an element below the section path named after
// the cleaned key, see CXMLSettings::MakeElementName):
//   "Boolean" bool (1 or 0), "ui2" WORD, "ui4" DWORD and UINT, "r8" double,
//   "r4" float, "i4" long, "int" int, "i1" char, "ui1" BYTE, element text for
//   strings, "bin.base64" for byte blocks;
//   byte arrays: the count as "int" under key + "-size of bytearray" (so the
//   element key-size_of_bytearray) and the bytes under the key;
//   "WindowPlacement": the 44-byte window placement; "DspSettings": the
//   64-byte display record; name + "BarState": the frame's dock state.
// Readers convert the stored value to the type asked for with the
// automation rules (VariantChangeType): WriteBool(true) then ReadInt gives -1,
// a value out of the type's range or text that is no number fails the read.
// A failed read leaves its out value as it was.
#pragma once

#include "foundation/settings/settings_provider_interface.h"
#include "foundation/settings/xml_settings.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <memory>

class CZAVSettings : public ISettingsProvider {
 public:
  // The store of Settings.<application>.<name>.xml, with no section or with
  // `section`, over an empty document. An empty application throws
  // CInvalidArgException (AfxThrowInvalidArgException).
  CZAVSettings(const CString& application, const CString& name);
  CZAVSettings(const CString& application, const CString& name, const CString& section);
  CZAVSettings(const CZAVSettings&) = delete;
  CZAVSettings& operator=(const CZAVSettings&) = delete;
  // Deletes the document without saving.
  ~CZAVSettings() override;

  // ---- Own operations ------------------------------------------------------------------
  // Moves the store to another section of the same document: the section
  // path becomes the application, then "/" (unless `section` begins with
  // one) and `section`; just the application for an empty section.
  void SetSection(const CString& section);
  // "Settings." + application + "." + name + ".xml".
  CString GetFileName() const;
  static CString MakeSettingsFileName(const CString& application, const CString& name);

  // Loads folder + "\" + GetFileName(), or folder + "\" + fileName (no
  // extension added). FALSE for a missing or malformed file; the document is
  // then empty and every read falls back to its caller's default.
  BOOL Load(const CString& folder);
  BOOL Load(const CString& folder, const CString& fileName);

  // Saves the whole document (every section, also those of other owners
  // that came with the loaded file) to folder + "\" + GetFileName(), or to
  // folder + "\" + baseName + ".xml"; `path`, when given, receives the path.
  // With `indent` the indented UTF-8 form. The file is replaced atomically; a
  // failed save (a missing folder, a document that was never written and
  // has no root) gives FALSE and leaves the old file and the document as they
  // were.
  BOOL Save(const CString& folder, BOOL indent = FALSE, CString* path = nullptr);
  BOOL Save(const CString& folder, const CString& baseName, BOOL indent = FALSE);

  // ---- ISettingsProvider ----------------------------------------------------------------
  BOOL WriteBool(const CString& key, bool value) override;
  BOOL WriteWord(const CString& key, WORD value) override;
  BOOL WriteDword(const CString& key, DWORD value) override;
  // The count (its write's result ignored), then the bytes; the bytes'
  // result.
  BOOL WriteByteArray(const CString& key, const CByteArray& value) override;
  BOOL WriteBinary(const CString& key, const BYTE* data, UINT count) override;
  BOOL WriteString(const CString& key, const char* text) override;
  BOOL WriteString(const CString& key, const CString& text) override;
  BOOL WriteDouble(const CString& key, double value) override;
  BOOL WriteFloat(const CString& key, float value) override;
  BOOL WriteLong(const CString& key, LONG value) override;
  BOOL WriteUint(const CString& key, UINT value) override;
  BOOL WriteInt(const CString& key, int value) override;
  BOOL WriteChar(const CString& key, char value) override;
  BOOL WriteByte(const CString& key, BYTE value) override;
  // The frame's dock state serialised into an archive (the framework's
  // serializer, dock_state_serializer.h), stored as bytes under name +
  // "BarState". FALSE for a null frame or when serialising fails.
  BOOL WriteBarState(CFrameWnd* frame, CString name) override;
  BOOL WriteWindowPlacement(WINDOWPLACEMENT record) override;
  BOOL WriteDisplaySettings(DisplaySettingsRecord record) override;

  // A stored VT_BOOL is true when not 0; another value converts to VT_BOOL.
  BOOL ReadBool(const CString& key, bool& value) override;
  BOOL ReadWord(const CString& key, WORD& value) override;
  BOOL ReadDword(const CString& key, DWORD& value) override;
  // Reads the count; when it is missing (or negative) the array is emptied
  // and the read fails. Otherwise the array gets `count` bytes (zero-filled)
  // and the stored bytes are copied over its start, at most `count`.
  BOOL ReadByteArray(const CString& key, CByteArray& value) override;
  BOOL ReadBinary(const CString& key, BYTE* buffer, UINT capacity) override;
  BOOL ReadString(const CString& key, CString& value) override;
  BOOL ReadDouble(const CString& key, double& value) override;
  BOOL ReadFloat(const CString& key, float& value) override;
  BOOL ReadLong(const CString& key, LONG& value) override;
  BOOL ReadUint(const CString& key, UINT& value) override;
  BOOL ReadInt(const CString& key, int& value) override;
  BOOL ReadChar(const CString& key, char& value) override;
  BOOL ReadByte(const CString& key, BYTE& value) override;
  // Decodes the bytes under name + "BarState" and applies the layout to the
  // frame, without checking the frame's bars first. FALSE, with the frame
  // unchanged, for a null frame, missing bytes or a damaged layout.
  BOOL ReadBarState(CFrameWnd* frame, CString name) override;
  // The length field is set to 44, then the stored bytes (at most the
  // record's size) are copied over the record's start, so a value the
  // writers stored reads 44 there, and a failed read leaves 44 and the rest
  // of the record as it was; a shorter stored value overwrites only its own
  // length of the record.
  BOOL ReadWindowPlacement(WINDOWPLACEMENT& record) override;
  BOOL ReadDisplaySettings(DisplaySettingsRecord& record) override;

  CString GetSectionPath() override;
  // Removes the element at `path` below the root, whatever this store's
  // own section is.
  void DeleteSection(const CString& path) override;

 private:
  void BuildSectionPath();
  static CString BarStateKey(const CString& name);
  // Reads the key's typed value converted to `type`; FALSE when missing or
  // not convertible.
  BOOL ReadConverted(const CString& key, VARTYPE type, VARIANT& value);

  CString application_;
  CString name_;
  CString section_;
  CString sectionPath_;
  std::unique_ptr<CXMLSettings> document_;
};
