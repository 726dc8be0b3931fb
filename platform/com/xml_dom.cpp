// The DOM's nodes: tree edits, text, attributes, literal path lookup and the
// XDR typed values with their namespace-qualified data-type attribute.
#include "platform/com/xml_dom.h"

#include "platform/com/xdr_types.h"
#include "platform/com/xml_names.h"

#include <algorithm>
#include <utility>

namespace Zav::com {
namespace {

// Keeps a tree in which a node owns its children and each child points back through parent_, set
// when Append attaches it. Depth and namespace questions are answered by walking parent_ upwards;
// nothing is cached, so an edit counts at once. Edits check their arguments before they touch the
// tree, so a refused call changes no node. A typed read or write looks up the element's data-type
// name, turns it into an XdrType and leaves the conversion to xdr_types, with Text and SetText
// handling the tree's side.
constexpr std::string_view kXmlnsPrefix = "xmlns:";
constexpr std::string_view kDataTypeLocalName = "dt";

// The prefix of a qualified name; empty when it has none.
std::string_view PrefixOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string_view LocalNameOf(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Checks every part of a relative path before anything is looked up, so the
// answer for a bad path does not depend on the document.
bool IsLiteralPath(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (!IsXmlNcName(part)) return false;  // also refuses "", "." and ".."
    if (slash == std::string_view::npos) return true;
    // A trailing slash leaves an empty last part, which the next round refuses, so "a/" fails just
    // as "a//b" does.
    start = slash + 1;
  }
}

// The first element in document order at `path` below `node`: every child
// named like the first part is tried in turn, as a location path's child
// steps select.
XmlNode* FindAlongPath(const XmlNode& node, std::string_view path) {
  const std::size_t slash = path.find('/');
  const std::string_view part = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    XmlNode* child = node.Child(i);
    if (!child->IsElement() || child->NodeName() != part) continue;
    if (rest.empty()) return child;
    // A dead end moves on to the next sibling of the same name: for "a/b", a first "a" without a
    // "b" does not hide the "b" in a second "a".
    if (XmlNode* found = FindAlongPath(*child, rest)) return found;
  }
  return nullptr;
}

}  // namespace

XmlNode::XmlNode(Key, XmlNodeType type, std::string name) : type_(type), name_(std::move(name)) {}

XmlNode::~XmlNode() {
  // Take deep subtrees apart iteratively, so destruction never recurses deeply.
  std::vector<std::unique_ptr<XmlNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<XmlNode> node = std::move(pending.back());
    pending.pop_back();
    // Once its children are on the list, the node is destroyed with none left, so its own
    // destructor has nothing to descend into.
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

std::unique_ptr<XmlNode> XmlNode::Make(XmlNodeType type, std::string name) {
  return std::make_unique<XmlNode>(Key{}, type, std::move(name));
}

// Checks neither node type nor depth; those rules are the caller's to keep, and the child must not
// be null. The returned pointer survives later appends, since a growing vector moves the owning
// pointers and not the nodes.
XmlNode* XmlNode::Append(std::unique_ptr<XmlNode> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

// Counts this element and those above it, so the document element gives 1 and the document node 0.
std::size_t XmlNode::Depth() const {
  std::size_t depth = 0;
  for (const XmlNode* node = this; node != nullptr && node->IsElement(); node = node->parent_) ++depth;
  return depth;
}

// ---- Text ----------------------------------------------------------------------------

void XmlNode::AppendText(std::string& text) const {
  if (type_ == XmlNodeType::kText) {
    text += data_;
    return;
  }
  for (const auto& child : children_) {
    // Comments and processing instructions are passed over, so they never become part of an
    // element's value.
    if (child->type_ == XmlNodeType::kText || child->type_ == XmlNodeType::kElement) child->AppendText(text);
  }
}

std::string XmlNode::Text() const {
  if (type_ == XmlNodeType::kComment || type_ == XmlNodeType::kProcessingInstruction) return data_;
  std::string text;
  AppendText(text);
  return text;
}

HRESULT XmlNode::SetText(std::string_view text) {
  if (type_ == XmlNodeType::kDocument || !IsXmlText(text)) return E_INVALIDARG;
  if (type_ != XmlNodeType::kElement) {
    data_.assign(text);
    return S_OK;
  }
  // From here on, pointers to nodes below this element are invalid. The attributes stay, so a
  // typed element keeps its type.
  children_.clear();
  if (!text.empty()) {
    auto node = Make(XmlNodeType::kText, "#text");
    node->data_.assign(text);
    Append(std::move(node));
  }
  return S_OK;
}

// ---- Attributes -------------------------------------------------------------------------

bool XmlNode::GetAttribute(std::string_view name, std::string& value) const {
  for (const XmlAttribute& attribute : attributes_) {
    if (attribute.name == name) {
      value = attribute.value;
      return true;
    }
  }
  return false;
}

HRESULT XmlNode::SetAttribute(std::string_view name, std::string_view value) {
  if (!IsElement() || !IsXmlQName(name) || !IsXmlText(value)) return E_INVALIDARG;
  // Overwriting in place keeps the attribute's position and avoids a second one of the same name,
  // which XML forbids.
  for (XmlAttribute& attribute : attributes_) {
    if (attribute.name == name) {
      attribute.value.assign(value);
      return S_OK;
    }
  }
  attributes_.push_back({std::string(name), std::string(value)});
  return S_OK;
}

// ---- Child elements ------------------------------------------------------------------

XmlNode* XmlNode::FindChildElement(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->IsElement() && child->name_ == name) return child.get();
  }
  return nullptr;
}

// S_FALSE passes SUCCEEDED, so a caller must test the pointer or compare with S_OK before using
// the node.
HRESULT XmlNode::SelectPath(std::string_view path, XmlNode*& found) const {
  found = nullptr;
  if (!IsLiteralPath(path)) return E_INVALIDARG;
  found = FindAlongPath(*this, path);
  return found != nullptr ? S_OK : S_FALSE;
}

HRESULT XmlNode::AppendElement(std::string_view name, XmlNode*& appended) {
  appended = nullptr;
  if (!IsXmlNcName(name)) return E_INVALIDARG;
  // A document takes one element, at depth 1, so it needs no depth check. Elsewhere a parent at
  // depth 255 may take a child at 256, while one at 256 is refused.
  if (type_ == XmlNodeType::kDocument) {
    const bool has_element = std::any_of(children_.begin(), children_.end(),
                                         [](const auto& child) { return child->IsElement(); });
    if (has_element) return E_FAIL;
  } else if (!IsElement() || Depth() + 1 > kMaxElementDepth) {
    return E_FAIL;
  }
  appended = Append(Make(XmlNodeType::kElement, std::string(name)));
  return S_OK;
}

// The pointer is only compared with the direct children, so a deeper descendant is refused.
HRESULT XmlNode::RemoveChild(const XmlNode* child) {
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [child](const auto& candidate) { return candidate.get() == child; });
  if (child == nullptr || it == children_.end()) return E_INVALIDARG;
  children_.erase(it);
  return S_OK;
}

// ---- Namespaces and typed values --------------------------------------------------------

bool XmlNode::LookupNamespace(std::string_view prefix, std::string& uri) const {
  if (prefix == "xml") {
    uri = "http://www.w3.org/XML/1998/namespace";
    return true;
  }
  // Searches from this element outwards and stops at the first match, so an inner declaration
  // hides an outer one of the same prefix.
  for (const XmlNode* node = this; node != nullptr && node->IsElement(); node = node->parent_) {
    for (const XmlAttribute& attribute : node->attributes_) {
      // The length test comes first so that the last substr cannot start past the end of a short
      // name, which would throw. For the prefix "dt" only 8-character names such as "xmlns:dt" go
      // further.
      if (attribute.name.size() == kXmlnsPrefix.size() + prefix.size() &&
          std::string_view(attribute.name).substr(0, kXmlnsPrefix.size()) == kXmlnsPrefix &&
          std::string_view(attribute.name).substr(kXmlnsPrefix.size()) == prefix) {
        uri = attribute.value;
        return true;
      }
    }
  }
  return false;
}

bool XmlNode::IsDataTypeAttribute(const XmlAttribute& attribute) const {
  const std::string_view prefix = PrefixOf(attribute.name);
  // The declaration "xmlns:dt" also has the local name "dt", so the xmlns prefix is ruled out
  // here. An attribute without a prefix is in no namespace. The URI decides in the end: "x:dt"
  // counts when x is bound to the data-types namespace.
  if (prefix.empty() || prefix == "xmlns" || LocalNameOf(attribute.name) != kDataTypeLocalName) return false;
  std::string uri;
  return LookupNamespace(prefix, uri) && uri == kXdrDataTypesNamespace;
}

// An attribute with an empty value gives the same answer as none, so typed reads and writes treat
// that element as untyped.
std::string XmlNode::DataType() const {
  if (!IsElement()) return {};
  for (const XmlAttribute& attribute : attributes_) {
    if (IsDataTypeAttribute(attribute)) return attribute.value;
  }
  return {};
}

HRESULT XmlNode::SetDataType(std::string_view name) {
  if (!IsElement()) return E_FAIL;
  if (!XdrTypeFromName(name) || !IsXmlText(name)) return E_INVALIDARG;
  for (XmlAttribute& attribute : attributes_) {
    if (IsDataTypeAttribute(attribute)) {
      attribute.value.assign(name);
      return S_OK;
    }
  }
  // A prefix declared here or above for the namespace, and not bound to
  // something else nearer to this element.
  for (const XmlNode* node = this; node != nullptr && node->IsElement(); node = node->parent_) {
    for (const XmlAttribute& attribute : node->attributes_) {
      if (PrefixOf(attribute.name) != "xmlns" || attribute.value != kXdrDataTypesNamespace) continue;
      const std::string prefix(LocalNameOf(attribute.name));
      std::string uri;
      if (LookupNamespace(prefix, uri) && uri == kXdrDataTypesNamespace) {
        // When node is this element, push_back may reallocate the vector being walked; the prefix
        // is therefore an owned copy, and the function returns at once.
        attributes_.push_back({prefix + ":" + std::string(kDataTypeLocalName), std::string(name)});
        return S_OK;
      }
    }
  }
  // None in scope: declare one on this element, "dt" unless that is taken.
  std::string prefix = "dt";
  std::string uri;
  // Passes over prefixes bound in scope, so no outer declaration gets hidden: with "dt" bound to
  // another URI, "dt1" is tried next.
  for (int suffix = 1; LookupNamespace(prefix, uri); ++suffix) prefix = "dt" + std::to_string(suffix);
  attributes_.push_back({std::string(kXmlnsPrefix) + prefix, std::string(kXdrDataTypesNamespace)});
  attributes_.push_back({prefix + ":" + std::string(kDataTypeLocalName), std::string(name)});
  return S_OK;
}

HRESULT XmlNode::GetTypedValue(VARIANT& value) const {
  if (!IsElement()) return E_FAIL;
  const std::string type_name = DataType();
  if (type_name.empty()) {
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = BstrFromUtf8(Text());
    value = std::move(text);
    return S_OK;
  }
  const auto type = XdrTypeFromName(type_name);
  // SetAttribute does not check type names, so the attribute can hold one that the table lacks.
  if (!type) return E_FAIL;
  return ParseXdrText(*type, Text(), value);
}

HRESULT XmlNode::SetTypedValue(const VARIANT& value) {
  if (!IsElement()) return E_FAIL;
  const std::string type_name = DataType();
  std::string text;
  if (type_name.empty()) {
    VARIANT converted;
    const HRESULT result = VariantChangeType(&converted, &value, 0, VT_BSTR);
    if (FAILED(result)) return result;
    text = Utf8FromBstr(converted.bstrVal);
  } else {
    const auto type = XdrTypeFromName(type_name);
    if (!type) return E_FAIL;
    const HRESULT result = FormatXdrText(*type, value, text);
    if (FAILED(result)) return result;
  }
  // Reached only after a successful conversion. SetText can still refuse the result, such as a
  // string with a control character, and then the old text stays.
  return SetText(text);
}

// ---- The document ---------------------------------------------------------------------

XmlDocument::XmlDocument() : document_(XmlNode::Make(XmlNodeType::kDocument, "#document")) {}

XmlDocument::~XmlDocument() = default;

// Comments and processing instructions may stand before the root, so the first child need not be
// it.
XmlNode* XmlDocument::DocumentElement() const {
  for (std::size_t i = 0; i < document_->ChildCount(); ++i) {
    if (document_->Child(i)->IsElement()) return document_->Child(i);
  }
  return nullptr;
}

HRESULT XmlDocument::CreateDocumentElement(std::string_view name, XmlNode*& root) {
  return document_->AppendElement(name, root);
}

// The document node itself is replaced, so references from Node become invalid along with all node
// pointers; parse_error_ keeps its text.
void XmlDocument::Clear() { document_ = XmlNode::Make(XmlNodeType::kDocument, "#document"); }

}  // namespace Zav::com
