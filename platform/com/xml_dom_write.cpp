// Serialising the DOM: the compact markup (as the DOM's own save and text
// give it) and the indented form of the SAX writer's pretty save, and the
// saves to disk through the atomic file replacement.
#include "platform/com/xml_dom.h"

#include "platform/com/atomic_file_write.h"
#include "platform/win32/code_page.h"
#include "platform/win32/path_mapping.h"

namespace Zav::com {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIndent = "\t";

void EscapeText(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;  // a reader would turn a bare CR into LF
      default: out += c;
    }
  }
}

void EscapeAttribute(std::string_view value, std::string& out) {
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;  // a reader would turn these into blanks
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

}  // namespace

// Writes nodes as markup; a friend of XmlNode.
class XmlWriter {
 public:
  explicit XmlWriter(std::string& out) : out_(out) {}

  // The node and everything below it, without added white space.
  void Compact(const XmlNode& root) {
    // An explicit stack: a node is entered (start tag, then its children) and
    // later left (end tag), so deep trees do not recurse.
    struct Step {
      const XmlNode* node;
      bool leave;
    };
    std::vector<Step> steps{{&root, false}};
    while (!steps.empty()) {
      const Step step = steps.back();
      steps.pop_back();
      const XmlNode& node = *step.node;
      if (step.leave) {
        EndTag(node);
        continue;
      }
      switch (node.type_) {
        case XmlNodeType::kDocument:
          for (std::size_t i = node.children_.size(); i-- > 0;) steps.push_back({node.children_[i].get(), false});
          break;
        case XmlNodeType::kText: EscapeText(node.data_, out_); break;
        case XmlNodeType::kComment: Comment(node); break;
        case XmlNodeType::kProcessingInstruction: ProcessingInstruction(node); break;
        case XmlNodeType::kElement:
          StartTag(node);
          if (node.children_.empty()) break;
          steps.push_back({&node, true});
          for (std::size_t i = node.children_.size(); i-- > 0;) steps.push_back({node.children_[i].get(), false});
          break;
      }
    }
  }

  // The node on lines of its own at `depth` tabs; elements whose content is
  // only elements, comments and processing instructions open a block.
  void Indented(const XmlNode& node, std::size_t depth) {
    for (std::size_t i = 0; i < depth; ++i) out_ += kIndent;
    if (node.type_ != XmlNodeType::kElement || node.children_.empty() || HoldsText(node)) {
      Compact(node);
      out_ += kLineEnd;
      return;
    }
    StartTag(node);
    out_ += kLineEnd;
    for (const auto& child : node.children_) Indented(*child, depth + 1);
    for (std::size_t i = 0; i < depth; ++i) out_ += kIndent;
    EndTag(node);
    out_ += kLineEnd;
  }

 private:
  static bool HoldsText(const XmlNode& node) {
    for (const auto& child : node.children_) {
      if (child->type_ == XmlNodeType::kText) return true;
    }
    return false;
  }

  void StartTag(const XmlNode& node) {
    out_ += '<';
    out_ += node.name_;
    for (const XmlAttribute& attribute : node.attributes_) {
      out_ += ' ';
      out_ += attribute.name;
      out_ += "=\"";
      EscapeAttribute(attribute.value, out_);
      out_ += '"';
    }
    out_ += node.children_.empty() ? "/>" : ">";
  }

  void EndTag(const XmlNode& node) {
    out_ += "</";
    out_ += node.name_;
    out_ += '>';
  }

  void Comment(const XmlNode& node) {
    out_ += "<!--";
    out_ += node.data_;
    out_ += "-->";
  }

  void ProcessingInstruction(const XmlNode& node) {
    out_ += "<?";
    out_ += node.name_;
    if (!node.data_.empty()) {
      out_ += ' ';
      out_ += node.data_;
    }
    out_ += "?>";
  }

  std::string& out_;
};

std::string XmlDocument::Xml() const {
  std::string out;
  XmlWriter writer(out);
  for (const auto& child : document_->children_) {
    writer.Compact(*child);
    out += kLineEnd;
  }
  return out;
}

std::string XmlDocument::IndentedXml(XmlFileEncoding encoding) const {
  std::string out = "<?xml version=\"1.0\" encoding=\"";
  out += encoding == XmlFileEncoding::kUtf16 ? "UTF-16" : "UTF-8";
  out += "\" standalone=\"yes\"?>";
  out += kLineEnd;
  XmlWriter writer(out);
  for (const auto& child : document_->children_) writer.Indented(*child, 0);
  return out;
}

HRESULT XmlDocument::Save(const char* path) const {
  if (DocumentElement() == nullptr) return E_FAIL;
  std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  bytes += kLineEnd;
  bytes += Xml();
  return WriteFileAtomically(Zav::platform::ToDiskPath(path), bytes);
}

HRESULT XmlDocument::SaveIndented(const char* path, XmlFileEncoding encoding) const {
  if (DocumentElement() == nullptr) return E_FAIL;
  const std::string text = IndentedXml(encoding);
  if (encoding == XmlFileEncoding::kUtf8) return WriteFileAtomically(Zav::platform::ToDiskPath(path), text);
  const std::wstring units = Zav::platform::Utf8ToUtf16(text);
  std::string bytes = "\xFF\xFE";  // little-endian byte-order mark
  for (const wchar_t unit : units) {
    bytes += static_cast<char>(static_cast<unsigned>(unit) & 0xFF);
    bytes += static_cast<char>((static_cast<unsigned>(unit) >> 8) & 0xFF);
  }
  return WriteFileAtomically(Zav::platform::ToDiskPath(path), bytes);
}

}  // namespace Zav::com
