// CXMLSettings: one settings file held in memory as an XML document, with
// typed access by section and key. The XML settings store (CZAVSettings) keeps
// its values here. Values are element text; numbers, flags and byte blocks
// carry an XDR data-type attribute, so the DOM converts between typed values
// and their text. Nothing is cached outside the document: every operation
// looks its element up anew, and the file changes only on Save.
//
// A section or key is a path: its "/"-separated parts are nested elements
// named after the cleaned name (MakeElementName). Names are matched as
// literal child-element names and never evaluated: a name that begins with
// "/" or has a "." or ".." part (".." and "a/.." alike), or whose cleaned form
// has an empty part (a trailing or doubled "/") or a part that is no XML name
// ("a/3D", a backslash), makes that one operation fail (FALSE, or nothing for
// the node getters).
//
// The file:
//   <settings xmlns:dt="urn:schemas-microsoft-com:datatypes" version="1.0">
//     <Viewer><TransparencyPercent dt:dt="int">50</TransparencyPercent>...
// A loaded file's document element serves as the root whatever its name.
// The object is used on the thread that made it.
#pragma once

#include "platform/com/variant.h"
#include "platform/com/xml_dom.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <memory>

class CXMLSettings {
 public:
  // Root name "settings", version "1.0", typed values declared on the root,
  // names cleaned. Initialises COM for the thread; no document yet.
  CXMLSettings();
  // The same with the given root name, version and type declaration.
  CXMLSettings(const CString& rootName, const CString& version, bool declareTypes);
  CXMLSettings(const CXMLSettings&) = delete;
  CXMLSettings& operator=(const CXMLSettings&) = delete;
  // Close, then CoUninitialize. Never saves.
  ~CXMLSettings();

  // ---- The document -----------------------------------------------------------------
  // Releases the document.
  void Close();
  // Releases any document and makes a new, empty one. TRUE.
  BOOL CreateDocument();
  // Replaces the content with the file at `path` (ANSI, Windows form);
  // TRUE only when it is a well-formed document. On failure the document is
  // empty: reads fail and the first write makes a new root.
  BOOL Load(const CString& path);
  // The same from markup text (ANSI).
  BOOL LoadXml(const CString& xml);
  // Writes the document to `path` (declaration, then the markup without
  // added white space). The file is replaced atomically: a temporary file in
  // the same folder is renamed over it, so a failed save leaves the old file
  // whole. FALSE when there is no document, the document has no root (such a
  // file could not be loaded), or the file cannot be written; the document is
  // unchanged either way.
  BOOL Save(const CString& path);
  // The same in the indented form (one element per line, a tab per level,
  // standalone="yes"), in UTF-8, or with `keepDefaultEncoding` in the
  // writer's default encoding, UTF-16 with a byte-order mark.
  BOOL SaveIndented(const CString& path, BOOL keepDefaultEncoding = FALSE);
  // The document's markup (ANSI; characters the code page lacks become '?').
  // FALSE only when there is no document.
  BOOL GetXml(CString& xml);

  // ---- Elements -----------------------------------------------------------------------
  // The root element; the document is made when there is none. When the
  // document has no root: null with `readOnly`, otherwise a root named after
  // the root name with "xmlns:dt" (when types are declared) and "version".
  Zav::com::XmlNode* GetRootNode(BOOL readOnly);
  // The section's element below the root, made (with its path) unless
  // `readOnly`. Null for an empty section, a name that is no literal path,
  // or, read-only, a missing element.
  Zav::com::XmlNode* GetSectionNode(const CString& section, BOOL readOnly);
  // The key's element below the section's element, the same way.
  Zav::com::XmlNode* GetKeyNode(const CString& section, const CString& key, BOOL readOnly);

  // ---- Values (TRUE on success; a failed read leaves its out value alone) -------------
  // The element's text, in the ANSI code page. FALSE when the key is missing.
  BOOL ReadString(const CString& section, const CString& key, CString& value);
  // Sets the element's text, making the elements. FALSE when the text
  // holds a character an XML file cannot carry (control characters other than
  // tab, line feed and carriage return, a zero byte).
  BOOL WriteString(const CString& section, const CString& key, const CString& value);
  // The typed value: a string element gives VT_BSTR, a typed one the VARIANT
  // of its type ("int" VT_I4, "bin.base64" bytes). With `forceType` the
  // element is first given the data type of value's type. FALSE when the key
  // is missing or its text does not have its type's form.
  BOOL ReadValue(const CString& section, const CString& key, VARIANT& value, BOOL forceType = FALSE);
  // Sets the data type (GetDataTypeName of value's type) and the typed value,
  // making the elements. FALSE when the value does not convert to the type.
  BOOL WriteValue(const CString& section, const CString& key, const VARIANT& value);
  // The byte count of a "bin.base64" value; FALSE for a missing key or
  // another kind of value.
  BOOL GetBinarySize(const CString& section, const CString& key, UINT& size);
  // Copies min(stored size, capacity) bytes into `bytes` and gives that count.
  // FALSE for a missing key, a value that is not bytes, or null `bytes` with
  // a capacity.
  BOOL ReadBinary(const CString& section, const CString& key, UINT capacity, BYTE* bytes, UINT& count);
  // Stores `count` bytes as "bin.base64". FALSE for null `bytes` with a count.
  BOOL WriteBinary(const CString& section, const CString& key, const BYTE* bytes, UINT count);
  // A string list: one byte value holding each string and a zero byte, then
  // one more zero byte (an empty list is a single zero byte). Reading clears
  // `list` first and takes strings until an empty one or the end of the data.
  BOOL ReadStringList(const CString& section, const CString& key, CStringArray& list);
  BOOL WriteStringList(const CString& section, const CString& key, const CStringArray& list);
  // Clears `entries`, then adds "name=text" for each child element of the
  // section whose text ReadString can read. FALSE when the section is missing.
  BOOL ReadSection(const CString& section, CStringArray& entries);
  // Deletes the section, then writes each "name=value" entry with WriteString
  // (cut at the first '='; no '=' gives an empty value) until a write fails.
  // TRUE in every case.
  BOOL WriteSection(const CString& section, const CStringArray& entries);
  // The attribute's value (empty when the element lacks it). The key's
  // element is made when it is missing.
  BOOL ReadAttribute(const CString& section, const CString& key, const CString& name, CString& value);
  // Sets the attribute on the key's element, making the elements.
  BOOL WriteAttribute(const CString& section, const CString& key, const CString& name, const CString& value);
  // Removes the key's (the section's) element with everything below it.
  // TRUE when something was removed; nothing happens when it is missing.
  BOOL DeleteKey(const CString& section, const CString& key);
  BOOL DeleteSection(const CString& section);

  // ---- Names and types ------------------------------------------------------------------
  // Every byte that is not an ASCII letter or digit, '-', '.', '/', '\' or
  // '_' becomes '_' (each byte of a multibyte character, blanks and tabs
  // included); a result beginning with a digit, '-' or '.' gets '_' in front.
  // "3D View" gives "_3D_View", ".hidden" "_.hidden".
  CString MakeElementName(const CString& name) const;
  // The XDR type name of a VARIANT type: "i1", "i2", "i4", "int" (VT_INT),
  // "ui1", "ui2", "ui4" (VT_UI4 and VT_UINT), "r4", "r8", "Fixed.14.4" (VT_CY),
  // "dateTime" (VT_DATE), "Boolean", "bin.base64" (any array), else "string".
  static CString GetDataTypeName(VARTYPE type);

 private:
  // The element at the cleaned `name` below `parent`, made part by part
  // unless `readOnly`.
  Zav::com::XmlNode* FindOrMakePath(Zav::com::XmlNode* parent, const CString& name, BOOL readOnly);

  std::unique_ptr<Zav::com::XmlDocument> document_;
  CString rootName_;
  CString version_;
  bool declareTypes_;
  bool cleanNames_ = true;
};
