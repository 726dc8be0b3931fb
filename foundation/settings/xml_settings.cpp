// CXMLSettings: element lookup and creation along literal paths, and the
// typed, binary, list and section access over the platform's DOM.
#include "foundation/settings/xml_settings.h"

#include "foundation/text/mbcs_conversion.h"
#include "foundation/text/text_tokens.h"
#include "platform/com/com_init.h"
#include "platform/com/xdr_types.h"
#include "platform/win32/code_page.h"

#include <algorithm>
#include <utility>
#include <cstring>
#include <vector>

using Zav::com::XmlNode;

namespace {

// The root name, the version and the type declaration are used only when GetRootNode makes a root.
// A document loaded with its own document element keeps that element's name and attributes as they
// are.
constexpr char kDefaultRootName[] = "settings";
constexpr char kDefaultVersion[] = "1.0";
// Binds the prefix "dt", so that a "dt:dt" type attribute on an element below the root has a
// namespace to belong to.
constexpr char kTypesDeclaration[] = "xmlns:dt";
constexpr char kVersionAttribute[] = "version";

// The slash passes because it separates path parts. The parameter is unsigned so that bytes from
// 0x80 up compare as large numbers and fail every range, which is how non-ASCII characters come to
// be replaced.
bool IsNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '/' || c == '\\' || c == '_';
}

// A name that would leave its parent if it were evaluated as a path: one that
// begins with "/" or has a "." or ".." part. Checked before cleaning, which
// would otherwise turn a leading "." or ".." into a harmless "_." or "_..".
bool LeavesItsParent(const CString& name) {
  // A leading slash would mean a path from the document's root rather than from the parent.
  if (!name.IsEmpty() && name[0] == '/') return true;
  int start = 0;
  // Walks the parts between slashes: "a/../b" gives "a", then "..", and stops with true, while
  // "a.b" is one part and passes. After the last part, start is the length plus one, which ends
  // the loop; an empty name yields one empty part and false.
  while (start <= name.GetLength()) {
    int end = name.Find('/', start);
    if (end < 0) end = name.GetLength();
    const CString part = name.Mid(start, end - start);
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

CXMLSettings::CXMLSettings() : CXMLSettings(kDefaultRootName, kDefaultVersion, true) {}

CXMLSettings::CXMLSettings(const CString& rootName, const CString& version, bool declareTypes)
    : rootName_(rootName), version_(version), declareTypes_(declareTypes) {
  // Runs before any document can be made; the destructor holds the matching CoUninitialize.
  CoInitialize(nullptr);  // result ignored, as a second initialisation is no fault
}

CXMLSettings::~CXMLSettings() {
  // The document must go before COM is shut down. Left to the member's own destructor, it would be
  // released only after this body, and so after CoUninitialize.
  Close();
  CoUninitialize();
}

// ---- The document -------------------------------------------------------------------

void CXMLSettings::Close() { document_.reset(); }

BOOL CXMLSettings::CreateDocument() {
  Close();
  document_ = std::make_unique<Zav::com::XmlDocument>();
  return TRUE;
}

BOOL CXMLSettings::Load(const CString& path) {
  // A document is made on demand, so Load and LoadXml work on a new object and again after Close.
  if (!document_ && !CreateDocument()) return FALSE;
  return SUCCEEDED(document_->Load(path.GetString()));
}

BOOL CXMLSettings::LoadXml(const CString& xml) {
  if (!document_ && !CreateDocument()) return FALSE;
  return SUCCEEDED(document_->LoadXml(MbcsToUtf8(xml)));
}

BOOL CXMLSettings::Save(const CString& path) {
  if (!document_) return FALSE;
  return SUCCEEDED(document_->Save(path.GetString()));
}

BOOL CXMLSettings::SaveIndented(const CString& path, BOOL keepDefaultEncoding) {
  if (!document_) return FALSE;
  // The default argument FALSE selects UTF-8; TRUE selects UTF-16.
  const auto encoding = keepDefaultEncoding ? Zav::com::XmlFileEncoding::kUtf16 : Zav::com::XmlFileEncoding::kUtf8;
  return SUCCEEDED(document_->SaveIndented(path.GetString(), encoding));
}

BOOL CXMLSettings::GetXml(CString& xml) {
  if (!document_) return FALSE;
  xml = Utf8ToMbcs(document_->Xml());
  return TRUE;
}

// ---- Elements -------------------------------------------------------------------------

XmlNode* CXMLSettings::GetRootNode(BOOL readOnly) {
  // Even a read-only call makes the empty document here, but it adds no element to it.
  if (!document_ && !CreateDocument()) return nullptr;
  XmlNode* root = document_->DocumentElement();
  // An existing root is returned untouched, so the attributes below are set only on a root made by
  // this call.
  if (root != nullptr || readOnly) return root;
  if (FAILED(document_->CreateDocumentElement(MbcsToUtf8(rootName_), root))) return nullptr;
  if (declareTypes_ && FAILED(root->SetAttribute(kTypesDeclaration, Zav::com::kXdrDataTypesNamespace))) {
    return nullptr;
  }
  if (FAILED(root->SetAttribute(kVersionAttribute, MbcsToUtf8(version_)))) return nullptr;
  return root;
}

// Works in two stages: the whole path is looked up at once, and only when it is absent and may be
// made is it walked part by part. GetSectionNode and GetKeyNode both rely on it, so sections and
// keys follow the same naming rules.
XmlNode* CXMLSettings::FindOrMakePath(XmlNode* parent, const CString& name, BOOL readOnly) {
  if (LeavesItsParent(name)) return nullptr;
  const CString cleaned = MakeElementName(name);
  XmlNode* found = nullptr;
  // A name that is no literal path fails here, before anything is made.
  const HRESULT selected = parent->SelectPath(MbcsToUtf8(cleaned), found);
  // There are three outcomes: S_OK means found, another success code means a valid path with no
  // match, and a failure means a name that is no literal path. Only the second may go on to create
  // elements.
  if (selected == S_OK) return found;
  if (FAILED(selected) || readOnly) return nullptr;

  CStringArray parts;
  SplitAtAnyOf(cleaned, parts, "/", FALSE, TRUE);
  XmlNode* node = parent;
  // Reuses what exists and appends the rest. For "Viewer/Pane/Width" with only "Viewer" present,
  // the first pass steps into it and the next two append "Pane" and "Width".
  for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
    const std::string part = MbcsToUtf8(parts[i]);
    XmlNode* child = node->FindChildElement(part);
    if (child == nullptr && FAILED(node->AppendElement(part, child))) return nullptr;
    node = child;
  }
  // If the split gave no parts, node is still the parent. Returning it would let a key operation
  // overwrite or remove the section's own element.
  return node == parent ? nullptr : node;
}

XmlNode* CXMLSettings::GetSectionNode(const CString& section, BOOL readOnly) {
  XmlNode* root = GetRootNode(readOnly);
  // An empty section is refused rather than taken as the root, so DeleteSection with an empty name
  // cannot reach the document element.
  if (root == nullptr || section.IsEmpty()) return nullptr;
  return FindOrMakePath(root, section, readOnly);
}

XmlNode* CXMLSettings::GetKeyNode(const CString& section, const CString& key, BOOL readOnly) {
  XmlNode* section_node = GetSectionNode(section, readOnly);
  if (section_node == nullptr) return nullptr;
  // The key is resolved relative to the section, so key "Pane/Width" in "Viewer" and key "Width"
  // in "Viewer/Pane" name the same element.
  return FindOrMakePath(section_node, key, readOnly);
}

// ---- Values ---------------------------------------------------------------------------

BOOL CXMLSettings::ReadString(const CString& section, const CString& key, CString& value) {
  XmlNode* node = GetKeyNode(section, key, TRUE);
  if (node == nullptr) return FALSE;
  // A stored character the code page lacks comes back in the escaped form
  // it was written from (code_page.h), so a stored text reads back whole.
  value = CString(Zav::platform::Utf8ToAnsi(node->Text()).c_str());
  return TRUE;
}

BOOL CXMLSettings::WriteString(const CString& section, const CString& key, const CString& value) {
  XmlNode* node = GetKeyNode(section, key, FALSE);
  if (node == nullptr) return FALSE;
  return SUCCEEDED(node->SetText(MbcsToUtf8(value)));
}

BOOL CXMLSettings::ReadValue(const CString& section, const CString& key, VARIANT& value, BOOL forceType) {
  XmlNode* node = GetKeyNode(section, key, TRUE);
  if (node == nullptr) return FALSE;
  // Forcing the type changes the element in the document, although this is a read; a later Save
  // would write the new type.
  if (forceType) node->SetDataType(MbcsToUtf8(GetDataTypeName(value.vt)));
  // The conversion goes into a local, so the caller's value is replaced only after it has
  // succeeded.
  VARIANT typed;
  if (FAILED(node->GetTypedValue(typed))) return FALSE;
  value = std::move(typed);
  return TRUE;
}

BOOL CXMLSettings::WriteValue(const CString& section, const CString& key, const VARIANT& value) {
  XmlNode* node = GetKeyNode(section, key, FALSE);
  if (node == nullptr) return FALSE;
  // The type is set before the value because SetTypedValue converts to the type the element has at
  // that moment.
  node->SetDataType(MbcsToUtf8(GetDataTypeName(value.vt)));  // a refused type name changes nothing
  return SUCCEEDED(node->SetTypedValue(value));
}

BOOL CXMLSettings::GetBinarySize(const CString& section, const CString& key, UINT& size) {
  VARIANT value;
  // Requires exactly an array of bytes, 0x2000 | 0x11 = 0x2011. ReadBinary tests just the array
  // bit.
  if (!ReadValue(section, key, value) || value.vt != (VT_ARRAY | VT_UI1)) return FALSE;
  LONG upper = 0;
  if (FAILED(SafeArrayGetUBound(value.parray.get(), 1, &upper))) return FALSE;
  // The upper bound is inclusive and the lower bound is 0, so 5 bytes have upper bound 4 and give
  // 5, and an empty array has -1 and gives 0.
  size = static_cast<UINT>(upper + 1);
  return TRUE;
}

BOOL CXMLSettings::ReadBinary(const CString& section, const CString& key, UINT capacity, BYTE* bytes, UINT& count) {
  VARIANT value;
  if (!ReadValue(section, key, value) || (value.vt & VT_ARRAY) == 0 || !value.parray) return FALSE;
  const std::vector<BYTE>& stored = value.parray->data;
  // With 10 bytes stored and a capacity of 4, 4 bytes are copied, count is 4 and the result is
  // TRUE. A caller that needs the whole value asks GetBinarySize first, as ReadStringList does.
  const UINT copied = static_cast<UINT>(std::min<std::size_t>(stored.size(), capacity));
  // A null buffer is accepted when there is nothing to copy, which is so for an empty stored value
  // or a capacity of 0.
  if (copied > 0 && bytes == nullptr) return FALSE;
  if (copied > 0) std::memcpy(bytes, stored.data(), copied);
  count = copied;
  return TRUE;
}

BOOL CXMLSettings::WriteBinary(const CString& section, const CString& key, const BYTE* bytes, UINT count) {
  if (count > 0 && bytes == nullptr) return FALSE;
  VARIANT value;
  value.vt = VT_ARRAY | VT_UI1;
  // The lower bound of 0 is what GetBinarySize counts on when it adds one to the upper bound.
  value.parray = SafeArrayCreateVector(VT_UI1, 0, count);
  if (count > 0) std::memcpy(value.parray->data.data(), bytes, count);
  return WriteValue(section, key, value);
}

BOOL CXMLSettings::ReadStringList(const CString& section, const CString& key, CStringArray& list) {
  list.RemoveAll();
  UINT size = 0;
  if (!GetBinarySize(section, key, size)) return FALSE;
  std::vector<BYTE> bytes(size);
  UINT count = 0;
  if (!ReadBinary(section, key, size, bytes.data(), count)) return FALSE;
  std::size_t at = 0;
  while (at < count) {
    const auto* start = reinterpret_cast<const char*>(bytes.data() + at);
    // The search is bounded by the bytes left, so data without a closing zero ends the last string
    // at the end of the block instead of running past it.
    const std::size_t length = strnlen(start, count - at);
    if (length == 0) break;
    list.Add(CString(start, static_cast<int>(length)));
    // Steps over the string and its zero. For "ab", "c" the offsets are 0, 3 and 5, and at 5 the
    // extra zero gives length 0 and ends the loop.
    at += length + 1;
  }
  return TRUE;
}

BOOL CXMLSettings::WriteStringList(const CString& section, const CString& key, const CStringArray& list) {
  // One zero per string plus the closing one, then the characters: "ab" and "c" need 2 + 1 + 3 = 6
  // bytes.
  std::size_t size = static_cast<std::size_t>(list.GetSize()) + 1;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) size += static_cast<std::size_t>(list[i].GetLength());
  std::vector<BYTE> bytes(size, 0);
  std::size_t at = 0;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    const int length = list[i].GetLength();
    std::memcpy(bytes.data() + at, list[i].GetString(), static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length) + 1;  // the zero is already there
  }
  return WriteBinary(section, key, bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CXMLSettings::ReadSection(const CString& section, CStringArray& entries) {
  entries.RemoveAll();
  XmlNode* section_node = GetSectionNode(section, TRUE);
  if (section_node == nullptr) return FALSE;
  for (std::size_t i = 0; i < section_node->ChildCount(); ++i) {
    const CString name = Utf8ToMbcs(section_node->Child(i)->NodeName());
    CString text;
    // The text is fetched by name through the same lookup as any key, so a child whose name leads
    // to no element is skipped rather than failing the whole section.
    if (!ReadString(section, name, text)) continue;
    CString entry;
    entry.Format("%s=%s", name.GetString(), text.GetString());
    entries.Add(entry);
  }
  return TRUE;
}

BOOL CXMLSettings::WriteSection(const CString& section, const CStringArray& entries) {
  // Deleting first drops old keys that are not among the new entries. The result is ignored
  // because a missing section is no obstacle; the first WriteString makes it again, so an empty
  // list leaves no section at all.
  DeleteSection(section);
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    const CString& entry = entries[i];
    // Only the first '=' separates, so "Filter=a=b" gives key "Filter" and value "a=b". This takes
    // apart the form that ReadSection builds.
    const int equals = entry.Find('=');
    const CString key = equals < 0 ? entry : entry.Left(equals);
    const CString value = equals < 0 ? CString() : entry.Mid(equals + 1);
    if (!WriteString(section, key, value)) break;
  }
  return TRUE;
}

BOOL CXMLSettings::ReadAttribute(const CString& section, const CString& key, const CString& name, CString& value) {
  XmlNode* node = GetKeyNode(section, key, FALSE);
  if (node == nullptr) return FALSE;
  std::string text;
  // A missing attribute still returns TRUE with an empty value, so the result does not tell
  // whether the attribute was there.
  value = node->GetAttribute(MbcsToUtf8(name), text) ? Utf8ToMbcs(text) : CString();
  return TRUE;
}

BOOL CXMLSettings::WriteAttribute(const CString& section, const CString& key, const CString& name,
                                  const CString& value) {
  XmlNode* node = GetKeyNode(section, key, FALSE);
  if (node == nullptr) return FALSE;
  return SUCCEEDED(node->SetAttribute(MbcsToUtf8(name), MbcsToUtf8(value)));
}

BOOL CXMLSettings::DeleteKey(const CString& section, const CString& key) {
  // The lookup is read-only, so deleting a missing key does not first create it.
  XmlNode* node = GetKeyNode(section, key, TRUE);
  if (node == nullptr) return FALSE;
  // Removal goes through the element's own parent, not the section's element: for key "a/b" the
  // parent is "a", which stays in place.
  return SUCCEEDED(node->Parent()->RemoveChild(node));
}

BOOL CXMLSettings::DeleteSection(const CString& section) {
  XmlNode* node = GetSectionNode(section, TRUE);
  if (node == nullptr) return FALSE;
  return SUCCEEDED(node->Parent()->RemoveChild(node));
}

// ---- Names and types ----------------------------------------------------------------------

CString CXMLSettings::MakeElementName(const CString& name) const {
  if (!cleanNames_) return name;
  CString cleaned = name;
  for (int i = 0; i < cleaned.GetLength(); ++i) {
    // Different names can become the same element: keys "a b" and "a_b" both lead to "a_b" and
    // share one value.
    if (!IsNameByte(static_cast<unsigned char>(cleaned[i]))) cleaned.SetAt(i, '_');
  }
  if (!cleaned.IsEmpty()) {
    const char first = cleaned[0];
    // An XML name may not begin with these characters. Only the start of the whole name is mended,
    // not the start of each later part.
    if ((first >= '0' && first <= '9') || first == '-' || first == '.') cleaned.Insert(0, '_');
  }
  return cleaned;
}

CString CXMLSettings::GetDataTypeName(VARTYPE type) {
  // The array bit is tested first because a combined type such as 0x2011 would match no case below
  // and end up as "string".
  if ((type & VT_ARRAY) != 0) return "bin.base64";
  switch (type) {
    case VT_I1: return "i1";
    case VT_I2: return "i2";
    case VT_I4: return "i4";
    // Stored as "int", a VT_INT value reads back as VT_I4, so a caller that checks the type after
    // ReadValue must expect that.
    case VT_INT: return "int";
    case VT_UI1: return "ui1";
    case VT_UI2: return "ui2";
    case VT_UI4:
    case VT_UINT: return "ui4";
    case VT_R4: return "r4";
    case VT_R8: return "r8";
    case VT_CY: return "Fixed.14.4";
    case VT_DATE: return "dateTime";
    case VT_BOOL: return "Boolean";
    default: return "string";
  }
}
