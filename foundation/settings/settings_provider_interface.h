// ISettingsProvider: the one interface through which the programs read and
// write their persistent settings, one section per object: typed values under
// a key, a frame's docking layout, a window placement and the display record.
// The registry store and the XML settings store implement it; callers see only
// this interface.
//
// Every operation returns non-zero for success unless said otherwise. A value
// is read back with the reader of the type it was written with. A byte array
// is two values: its count as an int under key + "-size of bytearray" and the
// bytes under the key. The slots are declared in their fixed order.
#pragma once

#include "foundation/settings/display_settings_record.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

#include <string>

class CFrameWnd;

class ISettingsProvider {
 public:
  virtual ~ISettingsProvider();

  // ---- Writers ------------------------------------------------------------------
  // Stores `value` (UTF-8) as ANSI text through WriteString (CString form):
  // Windows-1252, a character it lacks in the escaped form of the platform's
  // code pages, so that ReadStdString gives the same text back, whatever its
  // characters. Throws std::range_error for text that is not UTF-8.
  virtual BOOL WriteStdString(const CString& key, const std::string& value);
  virtual BOOL WriteBool(const CString& key, bool value) = 0;
  virtual BOOL WriteWord(const CString& key, WORD value) = 0;
  virtual BOOL WriteDword(const CString& key, DWORD value) = 0;
  // The count under key + "-size of bytearray", then the bytes under the key;
  // the result is that of the bytes' write.
  virtual BOOL WriteByteArray(const CString& key, const CByteArray& value) = 0;
  virtual BOOL WriteBinary(const CString& key, const BYTE* data, UINT count) = 0;
  // The CString form's result.
  virtual BOOL WriteString(const CString& key, const char* text) = 0;
  virtual BOOL WriteString(const CString& key, const CString& text) = 0;
  virtual BOOL WriteDouble(const CString& key, double value) = 0;
  virtual BOOL WriteFloat(const CString& key, float value) = 0;
  virtual BOOL WriteLong(const CString& key, LONG value) = 0;  // 32-bit signed
  virtual BOOL WriteUint(const CString& key, UINT value) = 0;
  virtual BOOL WriteInt(const CString& key, int value) = 0;
  virtual BOOL WriteChar(const CString& key, char value) = 0;
  virtual BOOL WriteByte(const CString& key, BYTE value) = 0;
  // The frame's docking layout under `name` ("BarState" when empty).
  virtual BOOL WriteBarState(CFrameWnd* frame, CString name) = 0;
  // Stores the 44 bytes of the record with its length field set to 44
  // (Zav::settings::ToStoredBytes).
  virtual BOOL WriteWindowPlacement(WINDOWPLACEMENT record) = 0;
  // Stores the 64 bytes of the record, its placement's length set to 44.
  virtual BOOL WriteDisplaySettings(DisplaySettingsRecord record) = 0;

  // ---- Getters with a default ---------------------------------------------------
  // Each calls the reader of its type. Read: TRUE, `value` holds the stored
  // value. Not read: FALSE and `value` = `defaultValue`; nothing is written to
  // the store (a caller that wants the default kept writes it itself). The
  // rule is the same for every store, so the interface implements them.
  virtual BOOL GetBool(const CString& key, bool& value, bool defaultValue);
  virtual BOOL GetWord(const CString& key, WORD& value, WORD defaultValue);
  virtual BOOL GetDword(const CString& key, DWORD& value, DWORD defaultValue);
  // A null default gives an empty text.
  virtual BOOL GetString(const CString& key, CString& value, const char* defaultValue);
  virtual BOOL GetDouble(const CString& key, double& value, double defaultValue);
  virtual BOOL GetFloat(const CString& key, float& value, float defaultValue);
  virtual BOOL GetLong(const CString& key, LONG& value, LONG defaultValue);
  virtual BOOL GetUint(const CString& key, UINT& value, UINT defaultValue);
  virtual BOOL GetInt(const CString& key, int& value, int defaultValue);
  virtual BOOL GetChar(const CString& key, char& value, char defaultValue);
  virtual BOOL GetByte(const CString& key, BYTE& value, BYTE defaultValue);

  // ---- Readers: TRUE when read; the out value is left alone otherwise ------------
  // `value` (UTF-8) goes to ANSI text as WriteStdString stores it, through
  // ReadString and back with MbcsToUtf8, and is replaced by the result
  // whether or not the read succeeded, so a missing key leaves it as it was.
  // Returns ReadString's result. Throws std::range_error when `value` is not
  // UTF-8 on entry.
  virtual BOOL ReadStdString(const CString& key, std::string& value);
  virtual BOOL ReadBool(const CString& key, bool& value) = 0;
  virtual BOOL ReadWord(const CString& key, WORD& value) = 0;
  virtual BOOL ReadDword(const CString& key, DWORD& value) = 0;
  // TRUE when both the count and the bytes were read.
  virtual BOOL ReadByteArray(const CString& key, CByteArray& value) = 0;
  // At most `capacity` bytes into `buffer`.
  virtual BOOL ReadBinary(const CString& key, BYTE* buffer, UINT capacity) = 0;
  virtual BOOL ReadString(const CString& key, CString& value) = 0;
  virtual BOOL ReadDouble(const CString& key, double& value) = 0;
  virtual BOOL ReadFloat(const CString& key, float& value) = 0;
  virtual BOOL ReadLong(const CString& key, LONG& value) = 0;
  virtual BOOL ReadUint(const CString& key, UINT& value) = 0;
  virtual BOOL ReadInt(const CString& key, int& value) = 0;
  virtual BOOL ReadChar(const CString& key, char& value) = 0;
  virtual BOOL ReadByte(const CString& key, BYTE& value) = 0;
  // TRUE when a stored layout was applied to the frame.
  virtual BOOL ReadBarState(CFrameWnd* frame, CString name) = 0;
  // The stored 44 bytes into `record`, whose length field reads 44 afterwards
  // (Zav::settings::FromStoredBytes).
  virtual BOOL ReadWindowPlacement(WINDOWPLACEMENT& record) = 0;
  virtual BOOL ReadDisplaySettings(DisplaySettingsRecord& record) = 0;

  // ---- The section ------------------------------------------------------------------
  // The store's path of its section (registry key path or XML section path).
  virtual CString GetSectionPath() = 0;
  // Removes the section at `path` with everything below it.
  virtual void DeleteSection(const CString& path) = 0;

 protected:
  ISettingsProvider() = default;
  ISettingsProvider(const ISettingsProvider&) = default;
  ISettingsProvider& operator=(const ISettingsProvider&) = default;
};
