// The platform's XML DOM: a document held in memory as a tree of nodes
// (elements with ordered attributes, text, comments, processing
// instructions), loaded with Expat, saved and serialised, with the XDR typed
// values of the "urn:schemas-microsoft-com:datatypes" namespace. It stands in
// for the system's COM DOM with only what the settings document needs, as
// plain C++ objects: the document owns its nodes, and a node pointer stays
// valid until that node is removed or the document is cleared or reloaded.
//
// Texts and names are UTF-8. Paths to files are the system's ANSI paths in
// Windows form (mapped to the disk by the platform's path rule).
//
// Loading follows the DOM's defaults: a document type declaration is refused
// (as the DOM prohibits DTDs), namespace prefixes must be declared, elements
// nest at most kMaxElementDepth deep, and white-space-only text between child
// elements is dropped (text of an element without child elements is kept as
// it is).
#pragma once

#include "platform/com/variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zav::com {

enum class XmlNodeType { kDocument, kElement, kText, kComment, kProcessingInstruction };

// An attribute as written: its qualified name ("version", "xmlns:dt",
// "dt:dt") and its value.
struct XmlAttribute {
  std::string name;
  std::string value;
};

// How deep elements may nest; the document element is at depth 1.
inline constexpr std::size_t kMaxElementDepth = 256;

class XmlNode {
  struct Key {};  // nodes are made only by the DOM itself

 public:
  XmlNode(Key, XmlNodeType type, std::string name);
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;
  ~XmlNode();

  XmlNodeType Type() const { return type_; }
  bool IsElement() const { return type_ == XmlNodeType::kElement; }

  // An element's or a processing instruction's name as written (with any
  // prefix); "#document", "#text" or "#comment" for the other nodes.
  const std::string& NodeName() const { return name_; }

  // The node above this one; null for the document node.
  XmlNode* Parent() const { return parent_; }

  // The child nodes, in document order.
  std::size_t ChildCount() const { return children_.size(); }
  XmlNode* Child(std::size_t index) const { return children_.at(index).get(); }

  // ---- Text ---------------------------------------------------------------------
  // A text or comment node's data, a processing instruction's data; for an
  // element or the document, the text of all text nodes below it, in order.
  std::string Text() const;

  // An element's text: every child is replaced by one text node holding
  // `text` (none when `text` is empty). For a text, comment or processing
  // instruction node: its data. E_INVALIDARG, with nothing changed, when
  // `text` is not UTF-8 or holds a character XML 1.0 cannot carry (control
  // characters other than tab, line feed and carriage return, U+FFFE,
  // U+FFFF), or for the document node.
  HRESULT SetText(std::string_view text);

  // ---- Attributes (elements) -----------------------------------------------------
  const std::vector<XmlAttribute>& Attributes() const { return attributes_; }

  // The value of the attribute named `name` (qualified name, compared exactly);
  // false when there is none.
  bool GetAttribute(std::string_view name, std::string& value) const;

  // Sets the attribute's value, adding it after the others when it is new.
  // E_INVALIDARG for a name that is not a qualified XML name, for a value
  // SetText would refuse, or on a node that is not an element.
  HRESULT SetAttribute(std::string_view name, std::string_view value);

  // ---- Child elements ---------------------------------------------------------------
  // The first child element named `name`; null when there is none.
  XmlNode* FindChildElement(std::string_view name) const;

  // Finds the first element, in document order, at the relative path `path`
  // below this node: "a/b/c" names a child "a", its child "b" and that one's
  // child "c", each compared literally. Nothing else is evaluated: no
  // predicates, axes, wildcards or abbreviations. S_OK with `found` set; S_FALSE
  // with `found` null when nothing is there; E_INVALIDARG with `found` null
  // when `path` is empty, begins with "/", has an empty part (a trailing or a
  // doubled "/") or a part that is not an XML name without a prefix (".",
  // "..", "3D", "a\b" among them).
  HRESULT SelectPath(std::string_view path, XmlNode*& found) const;

  // Appends a new, empty element named `name` (no namespace) after this
  // node's children and gives it in `appended`. E_INVALIDARG for a name that
  // is not an XML name without a prefix; E_FAIL when the new element would
  // nest deeper than kMaxElementDepth or this node cannot hold elements (a
  // document that has its element already, a text node).
  HRESULT AppendElement(std::string_view name, XmlNode*& appended);

  // Removes `child` with everything below it; `child` is destroyed.
  // E_INVALIDARG when it is not a child of this node.
  HRESULT RemoveChild(const XmlNode* child);

  // ---- Typed values (elements) -------------------------------------------------------
  // The XDR data-type name of the element: the value of its attribute "dt" in
  // the data-types namespace (whatever prefix is declared for it); empty when
  // the element is untyped.
  std::string DataType() const;

  // Types the element: sets its data-type attribute to `name` (kept as
  // given; names compare without case). The attribute uses a prefix already
  // declared for the namespace where one is in scope; otherwise the element
  // gets "xmlns:dt" itself. The element's text is not checked against the new
  // type (a later typed read reports a mismatch). E_INVALIDARG for a name that
  // is not one of the XDR types of xdr_types.h, E_FAIL on a non-element.
  HRESULT SetDataType(std::string_view name);

  // The element's value as its type delivers it (see XdrVariantType): an
  // untyped element gives its text as VT_BSTR. E_FAIL, with `value`
  // unchanged, when the text does not have the type's form, the type name is
  // unknown, or the node is not an element.
  HRESULT GetTypedValue(VARIANT& value) const;

  // Sets the element's text from `value` in its type's form (FormatXdrText);
  // an untyped element takes `value` converted to text. The conversion's
  // failure (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) is returned and the text
  // is kept; E_FAIL for an unknown type name or a non-element.
  HRESULT SetTypedValue(const VARIANT& value);

 private:
  friend class XmlDocument;
  friend class XmlTreeBuilder;
  friend class XmlWriter;

  static std::unique_ptr<XmlNode> Make(XmlNodeType type, std::string name);
  XmlNode* Append(std::unique_ptr<XmlNode> child);
  std::size_t Depth() const;
  bool LookupNamespace(std::string_view prefix, std::string& uri) const;
  bool IsDataTypeAttribute(const XmlAttribute& attribute) const;
  void AppendText(std::string& text) const;

  XmlNodeType type_;
  std::string name_;
  std::string data_;  // text, comment and processing-instruction data
  std::vector<XmlAttribute> attributes_;
  std::vector<std::unique_ptr<XmlNode>> children_;
  XmlNode* parent_ = nullptr;
};

// The encodings of an indented save.
enum class XmlFileEncoding {
  kUtf8,   // UTF-8, no byte-order mark
  kUtf16,  // UTF-16 little-endian with its byte-order mark
};

class XmlDocument {
 public:
  XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  ~XmlDocument();

  // The document node, whose children are the top-level nodes.
  XmlNode& Node() const { return *document_; }

  // The document (root) element; null when the document is empty.
  XmlNode* DocumentElement() const;

  // Makes the document element, appended after any top-level comments and
  // processing instructions. E_INVALIDARG for a bad name (as AppendElement),
  // E_FAIL when the document has its element already.
  HRESULT CreateDocumentElement(std::string_view name, XmlNode*& root);

  // Drops every node.
  void Clear();

  // Replaces the content with the document in the file at `path`. On any
  // failure the document is left empty and ParseError tells why: the file's
  // Win32 error as an HRESULT when it cannot be read, E_FAIL when it is not a
  // well-formed document under the rules above (encodings: UTF-8, UTF-16,
  // ISO-8859-1, US-ASCII and windows-1252).
  HRESULT Load(const char* path);

  // As Load, from the markup `text`, which is UTF-8 whatever encoding its
  // declaration names (a text in memory is already decoded).
  HRESULT LoadXml(std::string_view text);

  // Why the last load failed ("line 3, column 7: mismatched tag"); empty
  // after a successful load.
  const std::string& ParseError() const { return parse_error_; }

  // The document's markup, UTF-8, no declaration, no added white space: each
  // top-level node followed by CR LF. Characters that would not survive a
  // reload are written as references (&amp; &lt; &gt; in text, also &quot;
  // and tab, line feed and carriage return in attribute values, carriage
  // return in text).
  std::string Xml() const;

  // The same tree indented: a declaration with the encoding's name and
  // standalone="yes", then one element per line, each level one tab deeper,
  // lines ending in CR LF. An element whose content holds text is written on
  // its line as Xml writes it, so no text changes; an empty element is
  // written "<name/>". The result is UTF-8 whatever `encoding` names.
  std::string IndentedXml(XmlFileEncoding encoding) const;

  // Writes the declaration <?xml version="1.0" encoding="UTF-8"?>, CR LF and
  // Xml() to the file at `path`, or IndentedXml in `encoding`. The file is
  // replaced atomically (WriteFileAtomically): a failed save leaves the old
  // file as it was. E_FAIL without writing anything when the document has no
  // element (such a file could not be loaded back); otherwise the file's Win32
  // error as an HRESULT.
  HRESULT Save(const char* path) const;
  HRESULT SaveIndented(const char* path, XmlFileEncoding encoding) const;

 private:
  // `encoding` null: as the bytes and their declaration say; otherwise this
  // encoding, whatever the declaration names.
  HRESULT Parse(std::string_view bytes, const char* encoding);

  std::unique_ptr<XmlNode> document_;
  std::string parse_error_;
};

}  // namespace Zav::com
