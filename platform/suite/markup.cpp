// The markup kit's document: Expat builds a small node tree from the text,
// the cursor moves over it by pointers, and GetDoc writes it back with the
// text escaped. Serialising walks an explicit stack, so no nesting depth can
// exhaust the call stack.
#include "platform/suite/markup.h"

#include "platform/win32/code_page.h"

#include <expat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The document is a tree in which each node owns its children through unique_ptr, while parent,
// the cursor and the parser callbacks hold plain pointers into it. Those pointers survive growth
// of a children vector, because only the unique_ptrs move and not the nodes. SetDoc fills the
// tree, the cursor methods read and extend it in place, and GetDoc writes it out. Replacing the
// tree leaves old cursor pointers dangling, so ResetCursor has to follow.
struct CMarkup::Node {
  enum class Kind { kDocument, kElement, kText, kComment, kDeclaration };
  Kind kind = Kind::kDocument;
  std::string name;                                        // element name
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;                                        // text, comment or declaration body
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;

  // Places the node directly behind `after`: with children A and B, inserting after A gives A,
  // new, B. A null `after`, or one that is not a child of this node, appends.
  Node* Insert(std::unique_ptr<Node> node, Node* after) {
    node->parent = this;
    auto at = children.end();
    if (after != nullptr) {
      at = std::find_if(children.begin(), children.end(), [after](const auto& c) { return c.get() == after; });
      if (at != children.end()) ++at;
    }
    return children.insert(at, std::move(node))->get();
  }
  bool HasElementChild() const {
    return std::any_of(children.begin(), children.end(), [](const auto& c) { return c->kind == Kind::kElement; });
  }
};

namespace {

using Node = CMarkup::Node;

// Expat hands out UTF-8; the document was read as ISO-8859-1, so every code
// point below 256 is one original byte. Others come from character references.
std::string ToBytes(const XML_Char* text, std::size_t length) {
  // Each UTF-8 sequence is folded into one code point, six bits per continuation byte. C3 A9
  // starts as 3 and becomes (3 << 6) | 0x29 = 0xE9, which goes out as the single byte E9.
  std::string bytes;
  bytes.reserve(length);
  for (std::size_t i = 0; i < length;) {
    const auto lead = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    std::size_t size = 1;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      size = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      size = 3;
    } else {
      code = lead & 0x07;
      size = 4;
    }
    // The second condition keeps a sequence cut off at the end of the text from being read past
    // `length`.
    for (std::size_t k = 1; k < size && i + k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += size;
    if (code < 0x100) {
      bytes.push_back(static_cast<char>(code));
      continue;
    }
    // Code points from 0x100 up have no byte of their own in ISO-8859-1, so code page 1252 is
    // asked: the euro sign U+20AC becomes 0x80 there, and a character it lacks becomes '?'.
    unsigned char byte = 0;
    bytes.push_back(Zav::platform::UnicodeToCp1252(code, byte) ? static_cast<char>(byte) : '?');
  }
  return bytes;
}

std::string ToBytes(const XML_Char* text) { return ToBytes(text, std::char_traits<char>::length(text)); }

// Expat calls the static handlers with the builder as user data. current_ is the innermost open
// element, or the document node outside the root, and new nodes are appended to it. The parser is
// borrowed; SetDoc frees it.
class TreeBuilder {
 public:
  TreeBuilder(XML_Parser parser, Node& document) : parser_(parser), current_(&document) {}
  bool failed = false;

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* self = static_cast<TreeBuilder*>(data);
    // Counts the elements open at once, so exactly kMaxDepth nested levels are accepted and the
    // next one ends the parse.
    if (++self->depth_ > CMarkup::kMaxDepth) {
      self->Fail();
      return;
    }
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::kElement;
    node->name = ToBytes(name);
    // Expat passes names and values alternating in one array that ends with a null name.
    for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2) {
      node->attributes.emplace_back(ToBytes(pair[0]), ToBytes(pair[1]));
    }
    self->current_ = self->current_->Insert(std::move(node), nullptr);
  }
  static void XMLCALL OnEnd(void* data, const XML_Char*) {
    auto* self = static_cast<TreeBuilder*>(data);
    --self->depth_;
    self->current_ = self->current_->parent;
  }
  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<TreeBuilder*>(data);
    const std::string bytes = ToBytes(text, static_cast<std::size_t>(length));
    auto& children = self->current_->children;
    // Expat may deliver one run of text in several calls, for example around line breaks and
    // character references. Joining them keeps one run in one node; a comment or element in
    // between starts a new one.
    if (!children.empty() && children.back()->kind == Node::Kind::kText) {
      children.back()->text += bytes;
      return;
    }
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::kText;
    node->text = bytes;
    self->current_->Insert(std::move(node), nullptr);
  }
  static void XMLCALL OnComment(void* data, const XML_Char* text) {
    auto* self = static_cast<TreeBuilder*>(data);
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::kComment;
    node->text = ToBytes(text);
    self->current_->Insert(std::move(node), nullptr);
  }
  static void XMLCALL OnDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int standalone) {
    auto* self = static_cast<TreeBuilder*>(data);
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::kDeclaration;
    node->text = "version=\"" + (version != nullptr ? ToBytes(version) : std::string("1.0")) + "\"";
    if (encoding != nullptr) node->text += " encoding=\"" + ToBytes(encoding) + "\"";
    // Expat reports -1 when the declaration has no standalone part, and then neither line adds
    // one.
    if (standalone == 1) node->text += " standalone=\"yes\"";
    if (standalone == 0) node->text += " standalone=\"no\"";
    self->current_->Insert(std::move(node), nullptr);
  }
  // Any entity declaration (internal or external, general or parameter) ends
  // the parse: the file format has no use for one.
  static void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                          const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<TreeBuilder*>(data)->Fail();
  }

 private:
  void Fail() {
    failed = true;
    // XML_FALSE makes the stop final rather than a pause, so XML_Parse returns an error to SetDoc.
    XML_StopParser(parser_, XML_FALSE);
  }

  XML_Parser parser_;
  Node* current_;
  int depth_ = 0;
};

void AppendEscaped(std::string& out, const std::string& text, bool attribute) {
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        // Attribute values are written between double quotes, so a quote inside must be escaped
        // there; in element text it can stand as it is.
        if (attribute) {
          out += "&quot;";
        } else {
          out += ch;
        }
        break;
      default: out += ch;
    }
  }
}

// A comment may not hold "--" nor end in '-'.
std::string CommentBody(std::string text) {
  // The search resumes at the replaced spot so that overlapping pairs are found: "---" becomes "-
  // --", then "- - -", and the line below adds a final space.
  for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) text.replace(at, 2, "- -");
  if (!text.empty() && text.back() == '-') text += ' ';
  return text;
}

}  // namespace

CMarkup::CMarkup() : document_(std::make_unique<Node>()) { ResetCursor(); }

// The result of SetDoc is dropped here, so a text that does not parse gives an empty document.
CMarkup::CMarkup(const CString& doc) : CMarkup() { SetDoc(doc); }

CMarkup::~CMarkup() = default;

void CMarkup::ResetPos() { ResetCursor(); }

// parent_ is the node whose children are being walked and main_ the current element among them,
// null before the first. child_ remembers a position inside main_, and node_ is the sibling behind
// which the next addition goes, null meaning at the end.
void CMarkup::ResetCursor() {
  parent_ = document_.get();
  main_ = nullptr;
  child_ = nullptr;
  node_ = nullptr;
}

// The old document goes first, so on failure the object is left empty, not with its former
// content. Blank text counts as success and also gives an empty document.
bool CMarkup::SetDoc(const CString& doc) {
  document_ = std::make_unique<Node>();
  ResetCursor();
  std::string_view text(doc.GetString(), static_cast<std::size_t>(doc.GetLength()));
  if (text.size() > static_cast<std::size_t>(kMaxDocumentBytes)) return false;
  // Read as ISO-8859-1, the UTF-8 byte order mark would be three stray characters before the root
  // and fail the parse.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Expat treats a document without a root element as an error, so blank text must be answered
  // before it gets there.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;

  auto fresh = std::make_unique<Node>();
  // An encoding named here overrides the one in the XML declaration. Each input byte is thus one
  // character and ToBytes restores it, so even UTF-8 content passes through byte for byte.
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  if (parser == nullptr) return false;
  TreeBuilder builder(parser, *fresh);
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, TreeBuilder::OnStart, TreeBuilder::OnEnd);
  XML_SetCharacterDataHandler(parser, TreeBuilder::OnText);
  XML_SetCommentHandler(parser, TreeBuilder::OnComment);
  XML_SetXmlDeclHandler(parser, TreeBuilder::OnDeclaration);
  XML_SetEntityDeclHandler(parser, TreeBuilder::OnEntityDeclaration);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  const bool parsed =
      XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) == XML_STATUS_OK && !builder.failed;
  XML_ParserFree(parser);
  if (!parsed) return false;
  // Moving the pointer keeps the root node at its address, which the parent pointers of its
  // children rely on.
  document_ = std::move(fresh);
  ResetCursor();
  return true;
}

CString CMarkup::GetDoc() const {
  std::string out;
  // Each stack entry is a node and whether its children have been written.
  std::vector<std::pair<const Node*, bool>> stack;
  // Children are pushed in reverse because the stack hands out the last entry first.
  for (auto it = document_->children.rbegin(); it != document_->children.rend(); ++it) stack.emplace_back(it->get(), false);
  while (!stack.empty()) {
    // The entry is copied, since pop_back would leave a reference to it dangling.
    auto [node, closing] = stack.back();
    stack.pop_back();
    switch (node->kind) {
      case Node::Kind::kDocument: break;
      case Node::Kind::kDeclaration: out += "<?xml " + node->text + "?>"; break;
      case Node::Kind::kText: AppendEscaped(out, node->text, false); break;
      case Node::Kind::kComment: out += "<!--" + CommentBody(node->text) + "-->"; break;
      case Node::Kind::kElement:
        if (closing) {
          out += "</" + node->name + ">";
          break;
        }
        out += "<" + node->name;
        for (const auto& [name, value] : node->attributes) {
          out += " " + name + "=\"";
          AppendEscaped(out, value, true);
          out += "\"";
        }
        // An element without children is written in the short form, so "<a></a>" comes back as
        // "<a/>".
        if (node->children.empty()) {
          out += "/>";
          break;
        }
        out += ">";
        // The closing entry must lie beneath the children, so that the end tag follows all of
        // them. For <a><b/>x</a> the stack then yields b, x and the end of a.
        stack.emplace_back(node, true);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) stack.emplace_back(it->get(), false);
        break;
    }
  }
  return CString(out.c_str(), static_cast<int>(out.size()));
}

// Searches forward from behind the current element, without wrapping; an empty name matches any
// element. Among siblings a, b, a, two searches for "a" reach the first and the third, and another
// returns false with the cursor still on the third.
bool CMarkup::FindElem(const CString& name) {
  auto& siblings = parent_->children;
  auto it = siblings.begin();
  if (main_ != nullptr) {
    it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == main_; });
    if (it != siblings.end()) ++it;
  }
  for (; it != siblings.end(); ++it) {
    Node* candidate = it->get();
    if (candidate->kind != Node::Kind::kElement) continue;
    if (!name.IsEmpty() && candidate->name != name.GetString()) continue;
    main_ = candidate;
    child_ = nullptr;
    node_ = candidate;
    return true;
  }
  return false;
}

bool CMarkup::IntoElem() {
  if (main_ == nullptr) return false;
  parent_ = main_;
  // After OutOfElem, child_ is the element that was current inside, so going back in resumes
  // there. Otherwise it is null and FindElem starts at the first child.
  main_ = child_;
  child_ = nullptr;
  node_ = main_;
  return true;
}

bool CMarkup::OutOfElem() {
  if (parent_ == document_.get()) return false;
  child_ = main_;
  main_ = parent_;
  parent_ = parent_->parent;
  node_ = main_;
  return true;
}

// A missing attribute and one with an empty value give the same answer.
CString CMarkup::GetAttrib(const CString& name) const {
  if (main_ == nullptr) return CString();
  for (const auto& [attribute, value] : main_->attributes) {
    if (attribute == name.GetString()) return CString(value.c_str(), static_cast<int>(value.size()));
  }
  return CString();
}

// Text is given only for an element without element children. Comments are skipped and the text
// around them joined: "ab<!--x-->cd" gives "abcd".
CString CMarkup::GetData() const {
  if (main_ == nullptr || main_->HasElementChild()) return CString();
  std::string text;
  for (const auto& child : main_->children) {
    if (child->kind == Node::Kind::kText) text += child->text;
  }
  return CString(text.c_str(), static_cast<int>(text.size()));
}

bool CMarkup::AddElem(const CString& name, const CString& data) {
  if (name.IsEmpty()) return false;
  // XML allows a single root element, so a second one at document level is refused.
  if (parent_ == document_.get() && parent_->HasElementChild()) return false;
  auto element = std::make_unique<Node>();
  element->kind = Node::Kind::kElement;
  element->name = name.GetString();
  // Without data no text node is made, and GetDoc writes the element in its short form.
  if (!data.IsEmpty()) {
    auto text = std::make_unique<Node>();
    text->kind = Node::Kind::kText;
    text->text.assign(data.GetString(), static_cast<std::size_t>(data.GetLength()));
    element->Insert(std::move(text), nullptr);
  }
  // The new element goes right behind node_ and becomes the current one, so successive calls keep
  // their order, and after a FindElem the addition follows the found element instead of going to
  // the end.
  main_ = parent_->Insert(std::move(element), node_);
  child_ = nullptr;
  node_ = main_;
  return true;
}

// An existing attribute keeps its place in the written order; a new one goes last.
bool CMarkup::SetAttrib(const CString& name, const CString& value) {
  if (main_ == nullptr || name.IsEmpty()) return false;
  const std::string text(value.GetString(), static_cast<std::size_t>(value.GetLength()));
  for (auto& [attribute, old] : main_->attributes) {
    if (attribute == name.GetString()) {
      old = text;
      return true;
    }
  }
  main_->attributes.emplace_back(name.GetString(), text);
  return true;
}

bool CMarkup::SetAttrib(const CString& name, int value) {
  return SetAttrib(name, CString(std::to_string(value).c_str()));
}

bool CMarkup::AddComment(const CString& text) {
  auto comment = std::make_unique<Node>();
  comment->kind = Node::Kind::kComment;
  comment->text.assign(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  // Only the insertion point moves: the next AddElem lands behind the comment, while main_ still
  // answers GetAttrib and GetData.
  node_ = parent_->Insert(std::move(comment), node_);
  return true;
}
