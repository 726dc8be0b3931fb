// The pull reader's two halves: Expat's callbacks, which turn what the parser
// reports into queued nodes and suspend it at each one, and read(), which
// hands out one queued node per call and feeds or resumes the parser when the
// queue is empty.
#include "foundation/xml/reader.h"

#include <expat.h>

#include <algorithm>

namespace Zav::xml {
namespace {

// Expat separates a namespace URI from the local name by this character.
constexpr char kNamespaceSeparator = '|';

// Compares against the four characters that XML counts as white space, so the result does not
// depend on the locale as std::isspace would.
bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits a name as Expat reports it in namespace mode into (namespace, local).
std::pair<std::string, std::string> split_name(const XML_Char* name) {
  std::string whole(name);
  const auto separator = whole.find(kNamespaceSeparator);
  // A name without the separator belongs to no namespace. "urn:a|item" splits into "urn:a" and
  // "item", while "item" gives an empty namespace and "item".
  if (separator == std::string::npos) {
    return {std::string(), std::move(whole)};
  }
  return {whole.substr(0, separator), whole.substr(separator + 1)};
}

}  // namespace

reader::parse_error::parse_error(int line, int column)
    : std::runtime_error("xml parse error"), line_(line), column_(column) {}

reader::attribute_out_of_range::attribute_out_of_range()
    : std::invalid_argument("xml::reader::get_attribute: index out of range") {}

void reader::parser_deleter::operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }

// ---------------------------------------------------------------------------
// Expat callbacks. Each one that completes a node queues it and suspends the
// parser; character data only grows the current run, which becomes a node when
// the next piece of markup arrives.

struct reader::handlers {
  // The pointer is the one the constructor registers with XML_SetUserData, so a reader must stay
  // at the same address as long as its parser lives.
  static reader& self(void* data) { return *static_cast<reader*>(data); }

  static void XMLCALL start_element(void* data, const XML_Char* name, const XML_Char** attributes) {
    reader& r = self(data);
    // Text that stood before this tag has to be queued first, while the depth is still that of the
    // enclosing element. This also has to precede push below, whose reference a further push could
    // invalidate.
    r.flush_text();
    ++r.parser_depth_;
    node& n = r.push(kElement);
    auto [space, local] = split_name(name);
    n.namespace_part = std::move(space);
    n.local_name = std::move(local);
    // Stays set when a move turns the node's kind into an attribute, so attribute_count() keeps
    // working there.
    n.has_attribute_list = true;
    // Expat passes names and values alternately, ended by a null name. The names are stored as
    // reported, "URI|local" when in a namespace, and the lookups compare against that form.
    for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
      n.attributes.emplace_back(a[0], a[1]);
    }
    r.suspend();
  }

  // For an empty element Expat calls this in the same step as start_element;
  // the end then waits in the queue behind the start.
  static void XMLCALL end_element(void* data, const XML_Char* name) {
    reader& r = self(data);
    // The run is flushed before the depth drops: in an element of depth 2 the text gets depth 2,
    // and the end node then gets depth 1.
    r.flush_text();
    --r.parser_depth_;
    node& n = r.push(kEndElement);
    auto [space, local] = split_name(name);
    n.namespace_part = std::move(space);
    n.local_name = std::move(local);
    r.suspend();
  }

  static void XMLCALL character_data(void* data, const XML_Char* text, int length) {
    // Expat may deliver one run in several pieces, none of them null-terminated, hence the append
    // by length. No node is queued here, so a run can also continue across input chunks.
    self(data).run_.append(text, static_cast<std::size_t>(length));
  }

  static void XMLCALL comment(void* data, const XML_Char* text) {
    reader& r = self(data);
    r.flush_text();
    node& n = r.push(kComment);
    if (text != nullptr) n.value = text;
    r.suspend();
  }

  static void XMLCALL processing_instruction(void* data, const XML_Char* target, const XML_Char* text) {
    reader& r = self(data);
    r.flush_text();
    node& n = r.push(kProcessingInstruction);
    // The target serves as the node's name and the data as its value.
    n.local_name = target;
    if (text != nullptr) n.value = text;
    r.suspend();
  }

  static void XMLCALL xml_declaration(void* data, const XML_Char* version, const XML_Char* encoding,
                                      int /*standalone*/) {
    reader& r = self(data);
    // Version and encoding are kept on the reader, not in the node; declaration_text() rebuilds
    // the value from them.
    if (version != nullptr) r.version_ = version;
    if (encoding != nullptr) r.encoding_ = encoding;
    r.push(kXmlDeclaration);
    r.suspend();
  }
};

// The null encoding leaves it to the document to determine its encoding. The NS variant makes
// Expat resolve prefixes and report names joined by the separator.
reader::reader(std::istream& input) : input_(input), parser_(XML_ParserCreateNS(nullptr, kNamespaceSeparator)) {
  if (!parser_) throw std::bad_alloc();
  XML_Parser p = parser_.get();
  XML_SetUserData(p, this);
  XML_SetElementHandler(p, handlers::start_element, handlers::end_element);
  XML_SetCharacterDataHandler(p, handlers::character_data);
  XML_SetCommentHandler(p, handlers::comment);
  XML_SetProcessingInstructionHandler(p, handlers::processing_instruction);
  XML_SetXmlDeclHandler(p, handlers::xml_declaration);
}

reader::~reader() = default;

// ---------------------------------------------------------------------------
// Parser side.

void reader::suspend() {
  XML_ParsingStatus status;
  XML_GetParsingStatus(parser_.get(), &status);
  // The second callback of an empty element arrives when the parser is already suspended, and a
  // second stop would be an error, so only a running parser is stopped. XML_TRUE makes the stop
  // resumable.
  if (status.parsing == XML_PARSING) XML_StopParser(parser_.get(), XML_TRUE);
}

// Ends the character-data run in progress: it becomes a text or whitespace
// node. Markup calls this before queuing its own node.
void reader::flush_text() {
  // Markup directly after markup leaves no run, so no empty text node is queued.
  if (run_.empty()) return;
  const bool blank = std::all_of(run_.begin(), run_.end(), is_xml_space);
  node& n = push(blank ? kWhitespace : kText);
  n.value = std::move(run_);
  // A moved-from string has an unspecified content; clearing it makes the next run start empty.
  run_.clear();
}

reader::node& reader::push(int kind) {
  // Tells read() that the current chunk yielded a node, which resets the chunk size. The returned
  // reference is good only until the next push.
  chunk_completed_node_ = true;
  node& n = pending_.emplace_back();
  n.kind = kind;
  n.depth = parser_depth_;
  return n;
}

// ---------------------------------------------------------------------------
// Consumer side.

bool reader::take_pending() {
  if (pending_head_ == pending_.size()) return false;
  // Nodes are moved out by advancing the head index; the storage is reset only once the last one
  // is taken.
  current_ = std::move(pending_[pending_head_++]);
  if (pending_head_ == pending_.size()) {
    pending_.clear();
    pending_head_ = 0;
  }
  attribute_position_ = 0;
  // Other kinds of node leave this alone, so it keeps the namespace of the latest start or end tag
  // while text or comments are current.
  if (current_.kind == kElement || current_.kind == kEndElement) namespace_part_ = current_.namespace_part;
  return true;
}

// A step that has not (yet) produced a node: kind none, nothing to report.
void reader::enter_none() {
  // The depth survives the reset because read_to_element_at_depth() checks it on these empty steps
  // too; a depth of 0 there would end its search early.
  const int depth = current_.depth;
  current_ = node();
  current_.depth = depth;
  attribute_position_ = 0;
}

void reader::fail() {
  failed_ = true;
  // The position is saved because the failure is permanent: each later read() throws again with
  // the same line and column. Nodes still queued are dropped.
  error_line_ = static_cast<int>(XML_GetCurrentLineNumber(parser_.get()));
  error_column_ = static_cast<int>(XML_GetCurrentColumnNumber(parser_.get()));
  pending_.clear();
  pending_head_ = 0;
  run_.clear();
  enter_none();
  throw parse_error(error_line_, error_column_);
}

bool reader::read() {
  if (failed_) throw parse_error(error_line_, error_column_);
  // The order matters: queued nodes go out first, then the suspended parser finishes its present
  // chunk, and only then is new input read.
  if (take_pending()) return true;

  XML_Parser p = parser_.get();
  XML_ParsingStatus status;
  XML_GetParsingStatus(p, &status);
  if (status.parsing == XML_SUSPENDED) {
    enter_none();
    if (XML_ResumeParser(p) == XML_STATUS_ERROR) fail();
    if (take_pending()) return true;
    // Resuming may have used up the chunk or finished the document, so the state is fetched again
    // before deciding whether to feed more.
    XML_GetParsingStatus(p, &status);
  }
  if (status.parsing != XML_INITIALIZED && status.parsing != XML_PARSING) return false;
  if (input_.eof()) return false;

  if (chunk_completed_node_) {
    chunk_size_ = kChunkSize;
    if (buffer_.size() > kChunkSize) {
      buffer_.resize(kChunkSize);
      buffer_.shrink_to_fit();  // let go of what a long token needed
    }
  } else {
    // A chunk that completed no node means a long token or text run, so the next chunk doubles in
    // size up to kMaxChunkSize.
    chunk_size_ = std::min(chunk_size_ * 2, kMaxChunkSize);
  }
  chunk_completed_node_ = false;
  if (buffer_.size() < chunk_size_) buffer_.resize(chunk_size_);
  input_.read(buffer_.data(), static_cast<std::streamsize>(chunk_size_));
  const auto count = static_cast<std::size_t>(input_.gcount());
  // A short read marks the end of input. If the input ends exactly on a chunk boundary, the next
  // call reads 0 bytes and passes the final flag then.
  const bool last = count < chunk_size_;
  enter_none();
  if (XML_Parse(p, buffer_.data(), static_cast<int>(count), last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR) {
    fail();
  }
  // The result is ignored on purpose: a chunk without a complete node still returns true, with
  // kind none, so callers must check the kind and keep reading.
  take_pending();
  return true;
}

// Reports the stream, not the nodes: queued or suspended nodes may still follow, so a loop should
// end when read() returns false.
bool reader::eof() const { return input_.eof(); }

// ---------------------------------------------------------------------------
// Queries.

const std::pair<std::string, std::string>* reader::current_attribute() const {
  // The position may equal the number of attributes after a failed move; name and value then read
  // as empty strings.
  if (current_.kind != kAttribute || attribute_position_ >= current_.attributes.size()) return nullptr;
  return &current_.attributes[attribute_position_];
}

std::string reader::local_name() const {
  switch (current_.kind) {
    case kAttribute: {
      const auto* attribute = current_attribute();
      return attribute != nullptr ? attribute->first : std::string();
    }
    case kElement:
    case kEndElement:
    case kProcessingInstruction:
      return current_.local_name;
    case kXmlDeclaration:
      return "xml";
    default:
      return {};
  }
}

std::string reader::name() const {
  if ((current_.kind == kElement || current_.kind == kEndElement) && !current_.namespace_part.empty()) {
    // Tags are joined with ':' here, whereas attribute names keep Expat's '|'.
    return current_.namespace_part + ":" + current_.local_name;
  }
  return local_name();
}

std::string reader::declaration_text() const {
  std::string text;
  if (!version_.empty()) text = "version=\"" + version_ + "\"";
  if (!encoding_.empty()) {
    if (!text.empty()) text += ' ';
    text += "encoding=\"" + encoding_ + "\"";
  }
  return text;
}

std::string reader::value() const {
  switch (current_.kind) {
    case kAttribute: {
      const auto* attribute = current_attribute();
      return attribute != nullptr ? attribute->second : std::string();
    }
    case kComment:
    case kProcessingInstruction:
    case kText:
    case kWhitespace:
      return current_.value;
    case kXmlDeclaration:
      return declaration_text();
    default:
      return {};
  }
}

bool reader::has_value() const {
  // Whitespace nodes count as having no value, although value() returns their characters.
  if (current_.kind == kWhitespace) return false;
  return !value().empty();
}

int reader::attribute_count() const {
  return current_.has_attribute_list ? static_cast<int>(current_.attributes.size()) : 0;
}

// The pointer refers into the current node and is valid only until the reader moves to another
// one.
const std::string* reader::find_attribute(const std::string& reported_name) const {
  for (const auto& attribute : current_.attributes) {
    if (attribute.first == reported_name) return &attribute.second;
  }
  return nullptr;
}

std::string reader::get_attribute(int index) const {
  if (index < 0 || index >= attribute_count()) throw attribute_out_of_range();
  return current_.attributes[static_cast<std::size_t>(index)].second;
}

std::string reader::get_attribute(const std::string& name) const {
  const std::string* found = find_attribute(name);
  if (found == nullptr) throw attribute_out_of_range();
  return *found;
}

std::string reader::get_attribute(const std::string& namespace_uri, const std::string& local_name) const {
  // Needs a non-empty namespace, since attributes in no namespace are stored without the
  // separator. The arguments come in the opposite order to those of move_to_attribute().
  return get_attribute(namespace_uri + kNamespaceSeparator + local_name);
}

// ---------------------------------------------------------------------------
// Move operations.

bool reader::move_to_attribute(int index) {
  if (index < 0 || index >= attribute_count()) {
    // A failed move puts the position past the end without changing the kind, so a reader that
    // stood on an attribute no longer reports one.
    attribute_position_ = current_.attributes.size();
    return false;
  }
  attribute_position_ = static_cast<std::size_t>(index);
  // The attributes live in the element's own node, so moving to one only changes the kind, and
  // move_to_element() changes it back.
  current_.kind = kAttribute;
  return true;
}

bool reader::move_to_attribute(const std::string& name) {
  const auto& attributes = current_.attributes;
  const auto found = std::find_if(attributes.begin(), attributes.end(),
                                  [&](const auto& attribute) { return attribute.first == name; });
  attribute_position_ = static_cast<std::size_t>(found - attributes.begin());
  if (found == attributes.end()) return false;
  current_.kind = kAttribute;
  return true;
}

bool reader::move_to_attribute(const std::string& local_name, const std::string& namespace_uri) {
  return move_to_attribute(namespace_uri + kNamespaceSeparator + local_name);
}

bool reader::move_to_first_attribute() {
  // Works only from the element itself; from an attribute, call move_to_element() first.
  if (current_.kind != kElement) return false;
  attribute_position_ = 0;
  if (current_.attributes.empty()) return false;
  current_.kind = kAttribute;
  return true;
}

bool reader::move_to_next_attribute() {
  if (current_.kind != kAttribute) return false;
  // The position stops at the count, so further calls keep returning false. The kind remains
  // attribute, and move_to_element() still works.
  if (attribute_position_ < current_.attributes.size()) ++attribute_position_;
  return attribute_position_ < current_.attributes.size();
}

bool reader::move_to_element() {
  if (current_.kind != kAttribute) return false;
  current_.kind = kElement;
  return true;
}

int reader::move_to_text() {
  // Does not advance when already on text; call read() first to reach the next run.
  if (current_.kind == kText) return kText;
  while (read()) {
    if (current_.kind == kText) return kText;
  }
  return kNone;
}

// ---------------------------------------------------------------------------
// Reading helpers for small settings and list files.

bool reader::read_to_element(const std::string& name) {
  try {
    // Starts with the node after the current one and compares local names in any namespace. A
    // parse error ends the search with false, just as a missing element does.
    while (read()) {
      if (current_.kind == kElement && current_.local_name == name) return true;
    }
  } catch (...) {
  }
  return false;
}

bool reader::read_to_element_at_depth(unsigned minimum_depth) {
  try {
    while (read()) {
      // From an element of depth 2, a minimum of 2 visits its descendants: a child has depth 3 and
      // its end node 2, while the element's own end node has depth 1 and stops the search.
      if (static_cast<unsigned>(current_.depth) < minimum_depth) return false;
      if (current_.kind == kElement) return true;
    }
  } catch (...) {
  }
  return false;
}

std::string reader::read_text() {
  std::string text;
  int starts = 0;
  for (;;) {
    if (current_.kind == kEndElement) break;
    // The element the reader stands on counts as the first start, so a nested element ends the
    // text and stays current. Comments in between are passed over: "x", a comment and "y" give
    // "xy".
    if (current_.kind == kElement && ++starts > 1) break;
    if (current_.kind == kText) text += current_.value;
    if (!read()) break;
  }
  return text;
}

bool reader::read_element_text(const std::string& name, std::string& text) {
  text.clear();
  try {
    if (read_to_element(name)) text = read_text();
  } catch (...) {
    // Text gathered before an error is not handed out. An element that is missing or has no text
    // also gives false.
    text.clear();
    return false;
  }
  return !text.empty();
}

bool reader::read_next_text_element(std::pair<std::string, std::string>& element) {
  element.first.clear();
  element.second.clear();
  try {
    while (read()) {
      if (current_.kind != kElement) continue;
      // The name is copied first because read_text() replaces the current node.
      std::string name = current_.local_name;
      std::string text = read_text();
      if (!text.empty()) {
        // Assigned only on success, so both strings are empty whenever false is returned.
        element = {std::move(name), std::move(text)};
        return true;
      }
    }
  } catch (...) {
  }
  return false;
}

bool reader::try_get_attribute(const std::string& name, std::string& value) {
  value.clear();
  try {
    // A missing name makes get_attribute() throw, which becomes false below; an attribute with an
    // empty value also gives false.
    if (has_attributes()) value = get_attribute(name);
  } catch (...) {
    value.clear();
    return false;
  }
  return !value.empty();
}

}  // namespace Zav::xml
