// Zav::xml::reader, a pull reader over the Expat push parser: the caller calls
// read() to step from node to node and then asks for the node's kind, depth,
// name, value and attributes. The stream is fed to Expat in 1024-byte chunks
// (larger ones while a long token stays unfinished, see kChunkSize) and the
// parser is suspended at every node, so no document is held whole.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct XML_ParserStruct;

namespace Zav::xml {

// Reads one XML document from a stream, node by node.
//
// Names come from Expat's namespace mode: an element or attribute in a
// namespace is reported as "<namespace URI>|<local name>", one without a
// namespace by its plain name. Every text is UTF-8, whatever the document's
// encoding.
//
// Character data: all character data between two pieces of markup (tags,
// comments, processing instructions) is one node, however Expat splits it
// (it hands out every line break and every entity reference on its own). The
// node is text (kind 14) when it holds any character other than tab, line
// feed, carriage return and space, and whitespace (kind 15) otherwise.
//
// The reader holds a reference to the stream; the stream must outlive it.
class reader {
 public:
  // Malformed XML, an unknown encoding, an unbound namespace prefix or a
  // document that ends early. Carries Expat's current line (from 1) and
  // column (from 0) at the failure.
  class parse_error : public std::runtime_error {
   public:
    parse_error(int line, int column);
    int line() const { return line_; }
    int column() const { return column_; }

   private:
    int line_;
    int column_;
  };

  // The current start tag has no attribute of the asked index or name.
  class attribute_out_of_range : public std::invalid_argument {
   public:
    attribute_out_of_range();
  };

  // Node kinds, as node_type() returns them.
  static constexpr int kAttribute = 0;               // positioned on an attribute (move operations)
  static constexpr int kComment = 2;
  static constexpr int kElement = 5;                 // a start tag, also of an empty element
  static constexpr int kEndElement = 6;              // an end tag, or the end of an empty element
  static constexpr int kNone = 10;                   // before the first node; a chunk that completed none
  static constexpr int kProcessingInstruction = 12;
  static constexpr int kText = 14;
  static constexpr int kWhitespace = 15;
  static constexpr int kXmlDeclaration = 16;

  // Bytes handed to the parser per read of the stream. A chunk that completes
  // no node (a long attribute, comment or text still unfinished) makes the
  // next one twice as large, up to kMaxChunkSize, and a chunk that completes
  // one brings the size back: the parser scans an unfinished token again from
  // its start with every chunk, which would make a token of n bytes cost n^2.
  static constexpr std::size_t kChunkSize = 1024;
  static constexpr std::size_t kMaxChunkSize = std::size_t{1} << 30;

  // Makes a parser over `input` (not owned). The reader starts before the
  // first node: kind kNone, depth 0.
  explicit reader(std::istream& input);
  ~reader();
  reader(const reader&) = delete;
  reader& operator=(const reader&) = delete;

  // Steps to the next node. True when the reader advanced; the node may be of
  // kind kNone when a chunk of input completed no node (the next read goes
  // on). False at the end of the document; the reader then stays at the end.
  // An empty element gives its start node and, on the next read, its end node.
  // Raises parse_error for malformed input; after that the reader is unusable
  // and every later read raises the same error.
  bool read();

  int node_type() const { return current_.kind; }

  // Element nesting depth: a start tag is reported one deeper than its
  // parent's start tag (the root element at 1), an end tag at its element's
  // depth minus one. Other nodes keep the depth of the node before them.
  int depth() const { return current_.depth; }

  // kAttribute: the attribute's name as reported (with "URI|" when in a
  // namespace); kElement, kEndElement: the element's local name;
  // kProcessingInstruction: the target; kXmlDeclaration: "xml"; otherwise "".
  std::string local_name() const;

  // As local_name(), except that elements in a namespace give
  // "<namespace URI>:<local name>".
  std::string name() const;

  // The namespace URI of the last element reported, whatever the current
  // node; "" when it had none.
  std::string namespace_uri() const { return namespace_part_; }

  // kAttribute: the attribute's value; kComment, kProcessingInstruction
  // (the data), kText, kWhitespace: the node's text; kXmlDeclaration:
  // version="..." and, when the declaration names one, a blank and
  // encoding="..."; otherwise "".
  std::string value() const;

  // True when value() is not empty, except that whitespace nodes always
  // answer false.
  bool has_value() const;

  // True on a start tag (also one without attributes) and on its attributes.
  bool has_attributes() const { return current_.has_attribute_list; }

  // Number of attributes of the current start tag; 0 on other nodes.
  int attribute_count() const;

  // Value of the attribute at `index` (from 0), of the first attribute whose
  // reported name is `name` byte for byte, or of the attribute `local_name`
  // in the namespace `namespace_uri`. None of them moves the reader.
  // Raises attribute_out_of_range when there is no such attribute (also on a
  // node that is not a start tag).
  std::string get_attribute(int index) const;
  std::string get_attribute(const std::string& name) const;
  std::string get_attribute(const std::string& namespace_uri, const std::string& local_name) const;

  // Move operations between a start tag and its attributes; no input is read.
  // On success the node kind becomes kAttribute and the name and value
  // queries answer for that attribute. On failure the kind stays as it was.
  bool move_to_attribute(int index);
  bool move_to_attribute(const std::string& name);
  bool move_to_attribute(const std::string& local_name, const std::string& namespace_uri);
  // Only on kElement: to the first attribute; false when there is none.
  bool move_to_first_attribute();
  // Only on kAttribute: to the next attribute; false after the last one.
  bool move_to_next_attribute();
  // Only on kAttribute: back to the start tag (kElement).
  bool move_to_element();

  // kText at once when on a text node; otherwise reads on to the next text
  // node (kText) or to the end of the document (kNone). Raises parse_error
  // as read() does.
  int move_to_text();

  // The stream's end-of-file state.
  bool eof() const;

  // Reads on to the next start tag whose local name is `name` byte for byte.
  // False at the end of the document or on a parse error.
  bool read_to_element(const std::string& name);

  // Reads on to the next start tag. False at the end of the document, on a
  // parse error, or as soon as a node's depth is below `minimum_depth`. With
  // the depth k of an element, read_to_element_at_depth(k) walks the element
  // starts inside that element (all levels) and fails at its end tag.
  bool read_to_element_at_depth(unsigned minimum_depth);

  // From the current node (normally a start tag): the text nodes up to the
  // element's end tag or its first child element, joined. Whitespace nodes
  // are not taken. Leaves the reader on that end tag or child start tag.
  // Raises parse_error as read() does: a broken document never yields the
  // text read so far.
  std::string read_text();

  // Reads on to the element `name` (read_to_element) and takes its text
  // (read_text). True when the text is not empty. `text` is emptied first and
  // stays empty on any error.
  bool read_element_text(const std::string& name, std::string& text);

  // Reads on to the next element with text: at every start tag its local
  // name and read_text; the first with text gives (name, text) and true.
  // Since read_text stops on an element's first child start tag and the next
  // read steps past it, the first child of an element without text is not
  // itself examined (its children and later siblings are). False at the end
  // of the document or on any error; `element` is emptied first.
  bool read_next_text_element(std::pair<std::string, std::string>& element);

  // The attribute `name` of the current start tag into `value`; true when it
  // is not empty. False when the node has no attributes, the attribute is
  // missing, or on any error; `value` is emptied first.
  bool try_get_attribute(const std::string& name, std::string& value);

  // The quote character that value() puts around declaration fields.
  char quote_char() const { return '"'; }

 private:
  struct handlers;  // the Expat callbacks
  struct parser_deleter {
    void operator()(XML_ParserStruct* parser) const;
  };
  using attribute_list = std::vector<std::pair<std::string, std::string>>;

  // One node as the callbacks produce it and as the queries see it.
  struct node {
    int kind = kNone;
    int depth = 0;
    std::string local_name;
    std::string namespace_part;
    std::string value;
    attribute_list attributes;
    bool has_attribute_list = false;
  };

  bool take_pending();
  void enter_none();
  [[noreturn]] void fail();
  void suspend();
  void flush_text();
  node& push(int kind);
  const std::pair<std::string, std::string>* current_attribute() const;
  const std::string* find_attribute(const std::string& reported_name) const;
  std::string declaration_text() const;

  std::istream& input_;
  std::unique_ptr<XML_ParserStruct, parser_deleter> parser_;
  std::vector<char> buffer_;
  // Size of the next chunk, and whether the chunk fed last completed a node.
  std::size_t chunk_size_ = kChunkSize;
  bool chunk_completed_node_ = true;

  // The node the queries answer for, and the attribute the move operations
  // are on (attributes.size() when past the last).
  node current_;
  std::size_t attribute_position_ = 0;
  std::string namespace_part_;
  std::string version_;
  std::string encoding_;

  // Parser side: nodes completed but not yet reported (at most a text run,
  // a start tag and the end of an empty element) from pending_head_ on, the
  // character data of the run in progress, and the depth the next start tag
  // goes to.
  std::vector<node> pending_;
  std::size_t pending_head_ = 0;
  std::string run_;
  int parser_depth_ = 0;

  bool failed_ = false;
  int error_line_ = 0;
  int error_column_ = 0;
};

}  // namespace Zav::xml
