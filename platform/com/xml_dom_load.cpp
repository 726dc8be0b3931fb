// Loading the DOM: Expat parses the bytes (without its own namespace
// processing, so prefixes and attribute order stay as written) and a builder
// grows the tree from its callbacks, checking what the DOM's defaults demand
// of a document: no document type declaration, declared prefixes, bounded
// depth. White space between child elements is dropped afterwards.
#include "platform/com/xml_dom.h"

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"
#include "platform/win32/path_mapping.h"

#include <expat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <utility>

namespace Zav::com {

// Grows a tree from Expat's callbacks. The parser is stopped at the first
// fault the DOM refuses; `error` then says what it was.
class XmlTreeBuilder {
 public:
  // Top-level nodes are appended straight to `document`, which must outlive the builder because
  // only a plain pointer to it is kept.
  XmlTreeBuilder(XML_Parser parser, XmlNode& document) : parser_(parser), current_(&document) {}

  std::string error;

  // Expat is a C library and hands back the pointer set by XML_SetUserData in Parse, so each of
  // these static functions casts it to the builder. That pointer must therefore be an
  // XmlTreeBuilder.
  static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<XmlTreeBuilder*>(data)->StartElement(name, attributes);
  }
  static void XMLCALL OnEndElement(void* data, const XML_Char* /*name*/) {
    auto* self = static_cast<XmlTreeBuilder*>(data);
    self->current_ = self->current_->parent_;
  }
  static void XMLCALL OnCharacterData(void* data, const XML_Char* text, int length) {
    static_cast<XmlTreeBuilder*>(data)->CharacterData(std::string_view(text, static_cast<std::size_t>(length)));
  }
  static void XMLCALL OnComment(void* data, const XML_Char* text) {
    auto* self = static_cast<XmlTreeBuilder*>(data);
    auto node = XmlNode::Make(XmlNodeType::kComment, "#comment");
    node->data_ = text;
    self->current_->Append(std::move(node));
  }
  static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text) {
    auto* self = static_cast<XmlTreeBuilder*>(data);
    auto node = XmlNode::Make(XmlNodeType::kProcessingInstruction, target);
    node->data_ = text;
    self->current_->Append(std::move(node));
  }
  // Expat calls this at the start of the declaration, before an internal subset is parsed, so
  // entities declared there are never expanded.
  static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XmlTreeBuilder*>(data)->Fail("a document type declaration is not allowed");
  }
  // windows-1252, which Expat does not know by itself, as a one-byte table.
  static int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    std::string lower;
    // Encoding names are matched regardless of case. Folding by hand keeps the locale out of it:
    // 'W' (87) becomes 'w' (119).
    for (const XML_Char* c = name; *c != 0; ++c) lower += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c + 32) : *c;
    if (lower != "windows-1252") return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte) {
      info->map[byte] = static_cast<int>(Zav::platform::Cp1252ToUnicode(static_cast<unsigned char>(byte)));
    }
    // Expat calls `convert` only for bytes whose map entry announces a longer sequence, so a
    // one-byte table needs neither a converter nor data to release.
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }

  // Drops white-space-only text from every element that has child elements.
  static void DropIndentation(XmlNode& node) {
    // An explicit stack replaces recursion. The visiting order does not matter, since each element
    // is judged by its own children alone.
    std::vector<XmlNode*> pending{&node};
    while (!pending.empty()) {
      XmlNode* current = pending.back();
      pending.pop_back();
      auto& children = current->children_;
      bool has_element = false;
      for (const auto& child : children) has_element = has_element || child->IsElement();
      if (has_element) {
        // In "<a> <b> </b></a>" the blank before <b> goes, but the one inside <b> stays because
        // <b> has no child element. In mixed content only wholly blank runs go: "<p>x <b/> </p>"
        // keeps "x " and loses the last blank. CharacterData has already joined each run into one
        // node, so a blank piece of a longer text is not judged by itself.
        std::erase_if(children, [](const auto& child) {
          return child->type_ == XmlNodeType::kText &&
                 child->data_.find_first_not_of(" \t\r\n") == std::string::npos;
        });
      }
      for (const auto& child : children) {
        if (child->IsElement()) pending.push_back(child.get());
      }
    }
  }

 private:
  // The first reason wins. XML_FALSE makes the stop final, so XML_Parse returns an error whose
  // code only says that parsing was aborted; Parse therefore prefers `error` for its message.
  // Callers still have to return by themselves.
  void Fail(std::string reason) {
    if (error.empty()) error = std::move(reason);
    XML_StopParser(parser_, XML_FALSE);
  }

  void StartElement(const XML_Char* name, const XML_Char** attributes) {
    // The root element, whose parent is the document node, is exempt. The bound also limits the
    // stack used when a loaded tree is saved indented, because XmlWriter::Indented recurses once
    // per level.
    if (current_->IsElement() && current_->Depth() + 1 > kMaxElementDepth) {
      Fail("elements nest too deeply");
      return;
    }
    auto node = XmlNode::Make(XmlNodeType::kElement, name);
    // Expat passes names and values alternately, ended by a null pointer. Namespace declarations
    // arrive here as ordinary attributes.
    for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2) {
      node->attributes_.push_back({pair[0], pair[1]});
    }
    // The element is linked into the tree before its names are checked, because the prefix may be
    // declared on an ancestor or on the element itself, as in <p:a xmlns:p="urn:x">.
    XmlNode* element = current_->Append(std::move(node));
    if (!NamesAreDeclared(*element)) {
      Fail("a namespace prefix is not declared");
      return;
    }
    current_ = element;
  }

  // The element's and its attributes' prefixes are all declared in scope.
  static bool NamesAreDeclared(const XmlNode& element) {
    std::string uri;
    auto declared = [&](std::string_view name, bool attribute) {
      const std::size_t colon = name.find(':');
      if (colon == std::string_view::npos) return true;
      const std::string_view prefix = name.substr(0, colon);
      // Refuses "a:b:c", ":b" and "a:", which are well-formed for a parser that ignores namespaces
      // but are not qualified names.
      if (name.find(':', colon + 1) != std::string_view::npos || colon == 0 || colon + 1 == name.size()) {
        return false;
      }
      // An attribute such as xmlns:p is itself the declaration, so its prefix needs none.
      if (attribute && prefix == "xmlns") return true;
      // A prefix bound to an empty URI counts as undeclared.
      return element.LookupNamespace(prefix, uri) && !uri.empty();
    };
    if (!declared(element.name_, false)) return false;
    for (const XmlAttribute& attribute : element.attributes_) {
      if (!declared(attribute.name, true)) return false;
    }
    return true;
  }

  void CharacterData(std::string_view text) {
    // Expat may deliver one run of text in several calls, for instance around "&amp;" in "a&amp;b"
    // or at the end of a piece. Appending to the last text node keeps the run in one node; a
    // comment, element or processing instruction in between starts a new one.
    if (!current_->children_.empty() && current_->children_.back()->type_ == XmlNodeType::kText) {
      current_->children_.back()->data_ += text;
      return;
    }
    auto node = XmlNode::Make(XmlNodeType::kText, "#text");
    node->data_.assign(text);
    current_->Append(std::move(node));
  }

  XML_Parser parser_;
  // The node that receives the next child: the document outside the root element, otherwise the
  // innermost open element. StartElement moves it down only after its checks pass, and
  // OnEndElement moves it back to the parent.
  XmlNode* current_;
};

namespace {

// Frees the parser on every path.
struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// The whole content of a file; false with the errno otherwise.
bool ReadWholeFile(const std::string& disk_path, std::string& bytes, int& error) {
  const int fd = ::open(disk_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  char buffer[65536];
  bool ok = true;
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      // Content is appended, so `bytes` should come in empty; after a failure it holds whatever
      // was read before the error.
      bytes.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0) {
      // A count of 0 is the end of the file. A read interrupted by a signal (EINTR) matches no
      // branch and is simply tried again.
      break;
    } else if (errno != EINTR) {
      // Saved before close, which may overwrite errno.
      error = errno;
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

// The old content is dropped first, and the new tree grows in a local that replaces `document_`
// only after complete success, so a failed parse never leaves a half-built tree behind.
HRESULT XmlDocument::Parse(std::string_view bytes, const char* encoding) {
  Clear();
  parse_error_.clear();
  // A given encoding name overrides the document's own declaration; null lets Expat go by the
  // byte-order mark or the declaration.
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(encoding));
  if (!parser) {
    parse_error_ = "out of memory";
    return E_OUTOFMEMORY;
  }
  auto document = XmlNode::Make(XmlNodeType::kDocument, "#document");
  XmlTreeBuilder builder(parser.get(), *document);
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), &XmlTreeBuilder::OnStartElement, &XmlTreeBuilder::OnEndElement);
  XML_SetCharacterDataHandler(parser.get(), &XmlTreeBuilder::OnCharacterData);
  XML_SetCommentHandler(parser.get(), &XmlTreeBuilder::OnComment);
  XML_SetProcessingInstructionHandler(parser.get(), &XmlTreeBuilder::OnProcessingInstruction);
  XML_SetStartDoctypeDeclHandler(parser.get(), &XmlTreeBuilder::OnDoctype);
  XML_SetUnknownEncodingHandler(parser.get(), &XmlTreeBuilder::OnUnknownEncoding, nullptr);

  // Expat takes the length as an int: feed large inputs in pieces.
  constexpr std::size_t kPiece = 1 << 20;
  XML_Status status = XML_STATUS_OK;
  std::size_t offset = 0;
  // The body runs at least once, so empty input still gets a final call and is reported as an
  // error. An input of 2.5 MiB takes three calls, of which only the third is marked as last.
  do {
    const std::size_t length = std::min(kPiece, bytes.size() - offset);
    const bool last = offset + length == bytes.size();
    status = XML_Parse(parser.get(), bytes.data() + offset, static_cast<int>(length), last ? XML_TRUE : XML_FALSE);
    offset += length;
  } while (status == XML_STATUS_OK && offset < bytes.size());

  if (status != XML_STATUS_OK) {
    std::ostringstream message;
    // Expat counts lines from 1 but columns from 0, hence the + 1 on the column.
    message << "line " << XML_GetCurrentLineNumber(parser.get()) << ", column "
            << XML_GetCurrentColumnNumber(parser.get()) + 1 << ": "
            << (builder.error.empty() ? XML_ErrorString(XML_GetErrorCode(parser.get())) : builder.error);
    parse_error_ = message.str();
    return E_FAIL;
  }
  XmlTreeBuilder::DropIndentation(*document);
  document_ = std::move(document);
  return S_OK;
}

// The text is already UTF-8 in memory, so a declaration inside it that names another encoding is
// overridden.
HRESULT XmlDocument::LoadXml(std::string_view text) { return Parse(text, "UTF-8"); }

HRESULT XmlDocument::Load(const char* path) {
  // Parse resets both as well, but a failed read returns before reaching it.
  Clear();
  parse_error_.clear();
  const std::string disk_path = Zav::platform::ToDiskPath(path);
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(disk_path, bytes, error)) {
    parse_error_ = "cannot read " + disk_path;
    return HRESULT_FROM_WIN32(Zav::platform::Win32PathErrorFromErrno(error, disk_path.c_str()));
  }
  return Parse(bytes, nullptr);
}

}  // namespace Zav::com
