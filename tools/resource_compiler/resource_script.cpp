// The script reader: a lexer that also carries out the preprocessor lines,
// and a parser with one function per statement that appends each resource's
// bytes. Every error names the file and line of the token that first shows it.
#include "tools/resource_compiler/resource_script.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "tools/resource_compiler/builtin_symbols.h"
#include "tools/resource_compiler/resource_images.h"

namespace Zav::ResourceCompiler {

namespace {

// Primary language 9 and sublanguage 1, packed the way Statement packs them: (1 << 10) | 9.
constexpr std::uint16_t kEnglishUs = 0x0409;
// The script itself is at depth 0, so a chain of 16 nested headers is still accepted.
constexpr int kMaxIncludeDepth = 16;

// Menu item options.
constexpr std::uint16_t kMfGrayed = 0x0001;
constexpr std::uint16_t kMfDisabled = 0x0002;
constexpr std::uint16_t kMfChecked = 0x0008;
constexpr std::uint16_t kMfPopup = 0x0010;
constexpr std::uint16_t kMfMenuBarBreak = 0x0020;
constexpr std::uint16_t kMfMenuBreak = 0x0040;
// Closes a menu level. WriteMenu sets it on the last item; no script keyword maps to it.
constexpr std::uint16_t kMfEnd = 0x0080;
constexpr std::uint16_t kMfHelp = 0x4000;

// Accelerator flags.
constexpr std::uint16_t kFVirtKey = 0x01;
constexpr std::uint16_t kFNoInvert = 0x02;
constexpr std::uint16_t kFShift = 0x04;
constexpr std::uint16_t kFControl = 0x08;
constexpr std::uint16_t kFAlt = 0x10;
constexpr std::uint16_t kLastAccelerator = 0x80;

// Dialog defaults.
constexpr std::uint32_t kWsPopup = 0x80000000u;
constexpr std::uint32_t kWsChild = 0x40000000u;
constexpr std::uint32_t kWsVisible = 0x10000000u;
constexpr std::uint32_t kWsBorder = 0x00800000u;
constexpr std::uint32_t kWsSysMenu = 0x00080000u;
constexpr std::uint32_t kWsCaption = 0x00C00000u;
constexpr std::uint32_t kDsSetFont = 0x40u;

std::string Upper(std::string text) {
  // The cast to unsigned char matters because toupper is undefined for the negative values a plain
  // char can hold.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// `kind` tells which of the other fields holds the content. A default-built token is an end
// marker, which is what Lex appends after the last real one.
struct Token {
  enum Kind { kName, kNumber, kString, kPunct, kEnd } kind = kEnd;
  std::string text;     // name (as written), punctuation
  std::u16string value; // string contents
  long long number = 0;
  int line = 0;
};

// Little-endian byte builder.
struct Bytes {
  std::vector<std::uint8_t> data;
  void Byte(std::uint8_t b) { data.push_back(b); }
  void Word(std::uint16_t w) {
    data.push_back(static_cast<std::uint8_t>(w & 0xFF));
    data.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  void DWord(std::uint32_t d) {
    Word(static_cast<std::uint16_t>(d & 0xFFFF));
    Word(static_cast<std::uint16_t>(d >> 16));
  }
  // Text is stored as UTF-16 units with a closing zero, so an empty text still takes one zero
  // word.
  void Text(const std::u16string& text) {
    for (const char16_t unit : text) Word(static_cast<std::uint16_t>(unit));
    Word(0);
  }
  // Pads relative to the start of this builder. Data aligned here keeps its alignment in another
  // builder only if it is inserted at a multiple of 4.
  void Align4() {
    while (data.size() % 4 != 0) data.push_back(0);
  }
};

// Decodes one UTF-8 sequence at `i`; false for an invalid one.
bool DecodeUtf8(const std::string& text, std::size_t i, char32_t& cp, std::size_t& length) {
  // The lead byte gives the number of continuation bytes, and each of those adds 6 bits. E2 82 AC
  // starts with 2, becomes 0x82 and ends as 0x20AC. On failure `length` is left untouched, and
  // `cp` may hold a partial value.
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    length = 1;
    return true;
  }
  int extra = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return false;
  }
  // The sequence needs extra + 1 bytes, so a lead byte too near the end is refused before the loop
  // reads past the text.
  if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` refuses overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogate values are
  // refused too, since they are not characters and AppendUtf16 would emit them as lone units.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  length = static_cast<std::size_t>(extra) + 1;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
    return;
  }
  // Characters above the 16-bit range become a surrogate pair. 0x1F600 less 0x10000 is 0xF600; its
  // upper bits give 0xD83D and its lower ten bits give 0xDE00.
  cp -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

// Reads one script (or, in header mode, only the #define and #include lines
// of a header) and compiles it into the compiler's resources.
class ScriptParser {
 public:
  // The text is copied into the parser, so a caller may pass a temporary, as EvaluateDefine and
  // Include do. The compiler is held by reference and must outlive the parser.
  ScriptParser(Compiler& compiler, std::filesystem::path path, const std::string& text, bool header_only,
               int depth)
      : compiler_(compiler), path_(std::move(path)), text_(text), header_only_(header_only), depth_(depth) {}

  void Run() {
    // This has to come before Lex: LexString ignores the decoder's result, and a failed decode
    // leaves the length at 0, so its loop would not advance.
    CheckUtf8();
    // The whole script is lexed, and its directives carried out, before the first statement is
    // parsed. A statement therefore sees #defines that stand below it, and a name defined twice
    // has its last value throughout.
    Lex();
    if (header_only_) return;
    while (Peek().kind != Token::kEnd) Statement();
  }

 private:
  // ---- Errors -----------------------------------------------------------------
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw ScriptError(path_.string() + ":" + std::to_string(line) + ": " + message);
  }
  [[noreturn]] void Fail(const Token& token, const std::string& message) const { Fail(token.line, message); }

  void CheckUtf8() const {
    int line = 1;
    for (std::size_t i = 0; i < text_.size();) {
      char32_t cp = 0;
      std::size_t length = 0;
      if (!DecodeUtf8(text_, i, cp, length)) Fail(line, "invalid UTF-8");
      if (cp == '\n') ++line;
      i += length;
    }
  }

  // ---- Lexer --------------------------------------------------------------------
  void Lex() {
    std::size_t i = 0;
    int line = 1;
    // True while nothing but blanks and comments has been seen on the line; a # counts as a
    // directive only then.
    bool line_start = true;
    const std::size_t n = text_.size();
    while (i < n) {
      const char c = text_[i];
      if (c == '\n') {
        ++line;
        ++i;
        line_start = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i;
        continue;
      }
      // The newline is left in place so that the branch above counts it and sets line_start again.
      if (c == '/' && i + 1 < n && text_[i + 1] == '/') {
        while (i < n && text_[i] != '\n') ++i;
        continue;
      }
      if (c == '/' && i + 1 < n && text_[i + 1] == '*') {
        // The error names the line where the comment opens, since by the time the end is reached
        // `line` has moved on to the last one.
        const int start = line;
        i += 2;
        while (i + 1 < n && !(text_[i] == '*' && text_[i + 1] == '/')) {
          if (text_[i] == '\n') ++line;
          ++i;
        }
        if (i + 1 >= n) Fail(start, "unterminated comment");
        i += 2;
        continue;
      }
      if (c == '#' && line_start) {
        std::size_t end = text_.find('\n', i);
        if (end == std::string::npos) end = n;
        // The directive runs at once, so a #define can use names from the lines and headers before
        // it. The text passed on has neither the # nor the newline, and `i` stops at the newline
        // so that it is still counted.
        Directive(text_.substr(i + 1, end - i - 1), line);
        i = end;
        continue;
      }
      line_start = false;
      if (header_only_) {  // a header's other lines are not ours to read
        while (i < n && text_[i] != '\n') ++i;
        continue;
      }
      Token token;
      token.line = line;
      // Tested before names, because L directly before a quote belongs to the text. The prefix
      // makes no difference to the result: both forms are stored as UTF-16.
      if (c == '"' || ((c == 'L' || c == 'l') && i + 1 < n && text_[i + 1] == '"')) {
        if (c != '"') ++i;
        i = LexString(i, line, token);
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        i = LexNumber(i, line, token);
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        const std::size_t start = i;
        while (i < n && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_')) ++i;
        token.kind = Token::kName;
        token.text = text_.substr(start, i - start);
      } else if (std::string_view(",|{}()+-~&").find(c) != std::string_view::npos) {
        token.kind = Token::kPunct;
        token.text = std::string(1, c);
        ++i;
      } else {
        Fail(line, std::string("unexpected character '") + c + "'");
      }
      tokens_.push_back(std::move(token));
    }
    // The token list is never empty after this, which Peek and Next rely on when they compute
    // tokens_.size() - 1.
    Token end;
    end.line = line;
    tokens_.push_back(end);
  }

  std::size_t LexNumber(std::size_t i, int line, Token& token) const {
    const std::size_t start = i;
    int base = 10;
    if (text_[i] == '0' && i + 1 < text_.size() && (text_[i + 1] == 'x' || text_[i + 1] == 'X')) {
      base = 16;
      i += 2;
    }
    const std::size_t digits = i;
    while (i < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[i]))) ++i;
    const std::string number = text_.substr(digits, i - digits);
    while (i < text_.size() && (text_[i] == 'L' || text_[i] == 'l' || text_[i] == 'U' || text_[i] == 'u')) ++i;
    // Ten digits in either base fit into a long long, so stoll cannot overflow. A bare 0x has no
    // digits and fails here. A leading zero does not mean octal: 010 is 10.
    if (number.empty() || number.size() > 10 ||
        (base == 10 && number.find_first_not_of("0123456789") != std::string::npos)) {
      Fail(line, "bad number '" + text_.substr(start, i - start) + "'");
    }
    token.kind = Token::kNumber;
    token.number = std::stoll(number, nullptr, base);
    return i;
  }

  std::size_t LexString(std::size_t i, int line, Token& token) const {
    ++i;  // the opening quote
    token.kind = Token::kString;
    const std::size_t n = text_.size();
    for (;;) {
      // A text cannot run over a line end, so a forgotten closing quote is reported on its own
      // line.
      if (i >= n || text_[i] == '\n') Fail(line, "unterminated text");
      const char c = text_[i];
      if (c == '"') {
        if (i + 1 < n && text_[i + 1] == '"') {  // "" stands for one quote
          token.value.push_back(u'"');
          i += 2;
          continue;
        }
        return i + 1;
      }
      // A backslash that is the very last character is stored as it is, and the next turn of the
      // loop then reports the unterminated text.
      if (c == '\\' && i + 1 < n) {
        const char e = text_[i + 1];
        char16_t unit = 0;
        switch (e) {
          case 'n': unit = u'\n'; break;
          case 't': unit = u'\t'; break;
          case 'r': unit = u'\r'; break;
          case 'a': unit = 0x08; break;  // right-aligns the rest of a menu text
          case '\\': unit = u'\\'; break;
          case '"': unit = u'"'; break;
          case '0': unit = 0; break;
          default: Fail(line, std::string("unknown escape \\") + e);
        }
        token.value.push_back(unit);
        i += 2;
        continue;
      }
      char32_t cp = 0;
      std::size_t length = 0;
      DecodeUtf8(text_, i, cp, length);  // validated before lexing
      AppendUtf16(token.value, cp);
      i += length;
    }
  }

  void Directive(const std::string& line_text, int line) {
    std::istringstream in(line_text);
    std::string word;
    in >> word;
    if (word == "define") {
      std::string name;
      in >> name;
      std::string rest;
      std::getline(in, rest);
      // The name runs up to the first blank, so a parenthesis in it means a macro with parameters.
      // Headers may contain those and they are passed over; in the script itself they are an
      // error.
      if (name.empty() || name.find('(') != std::string::npos) {
        if (header_only_) return;
        Fail(line, "bad #define");
      }
      long long value = 0;
      if (EvaluateDefine(rest, value)) {
        // A later #define of the same name replaces the earlier value. The names live in the
        // compiler, so headers and further scripts compiled with it share them.
        compiler_.symbols_[name] = value;
      } else if (!header_only_) {
        Fail(line, "#define " + name + " is not a number");
      }
      return;
    }
    // Quotes and angle brackets are treated alike. A file that cannot be found is an error in a
    // header as well as in the script.
    if (word == "include") {
      const std::size_t open = line_text.find_first_of("\"<");
      const std::size_t close = open == std::string::npos ? open : line_text.find_first_of("\">", open + 1);
      if (close == std::string::npos) Fail(line, "bad #include");
      Include(line_text.substr(open + 1, close - open - 1), line);
      return;
    }
    // Conditional lines in a header are passed over without being evaluated, so the #defines
    // between them are still taken.
    if (header_only_) return;  // #pragma once, include guards and the like
    if (word == "pragma" || word == "undef") return;
    Fail(line, "unknown preprocessor line #" + word);
  }

  // Evaluates a #define's value with the names known so far.
  bool EvaluateDefine(const std::string& rest, long long& value) {
    const std::size_t comment = rest.find("//");
    // The value is read by a second parser over just that text, which shares this compiler's
    // names. With A defined as 100, a value of (A + 1) gives 101.
    ScriptParser sub(compiler_, path_, rest.substr(0, comment), false, depth_);
    try {
      sub.Lex();
      if (sub.Peek().kind == Token::kEnd) return false;
      value = sub.Expression(false);
      // Tokens left over after the expression mean the value is not a plain number, so it is
      // refused as a whole instead of being cut short.
      return sub.Peek().kind == Token::kEnd;
    } catch (const ScriptError&) {
      return false;
    }
  }

  void Include(const std::string& name, int line) {
    // Include guards are not evaluated, so this limit is what ends a header that includes itself,
    // directly or through others.
    if (depth_ >= kMaxIncludeDepth) Fail(line, "#include nested too deeply");
    const std::filesystem::path found = Resolve(name, line, "included file");
    std::ifstream in(found, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    compiler_.files_read_.push_back(found);
    // Header mode stops after Lex: the useful effect is the names its directives add to the
    // compiler, and no statements are parsed from it.
    ScriptParser header(compiler_, found, content.str(), true, depth_ + 1);
    header.Lex();
  }

  std::filesystem::path Resolve(const std::string& name, int line, const char* what) const {
    // The directory of the file that holds the line is tried first, then the include directories
    // in their given order; the first regular file wins.
    std::vector<std::filesystem::path> candidates = {path_.parent_path() / name};
    for (const auto& dir : compiler_.include_dirs_) candidates.push_back(dir / name);
    for (const auto& candidate : candidates) {
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    Fail(line, std::string("missing ") + what + " " + name);
  }

  // ---- Tokens -------------------------------------------------------------------
  const Token& Peek(std::size_t ahead = 0) const {
    // Looking past the end yields the end marker again, so callers need no range check of their
    // own.
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  const Token& Next() {
    const Token& token = Peek();
    // The position stops at the end marker, so Next can be called there repeatedly without moving
    // on. The returned reference stays valid because the token list does not change once Lex is
    // done.
    if (at_ < tokens_.size() - 1) ++at_;
    return token;
  }
  bool IsWord(const Token& token, const char* word) const {
    // Keywords match in any case, so `word` must be given in capitals. Names of constants are
    // looked up as written and do depend on case.
    return token.kind == Token::kName && Upper(token.text) == word;
  }
  bool IsPunct(const Token& token, char c) const {
    return token.kind == Token::kPunct && token.text[0] == c;
  }
  bool TakeComma() {
    if (!IsPunct(Peek(), ',')) return false;
    Next();
    return true;
  }
  void ExpectComma() {
    if (!TakeComma()) Fail(Peek(), "',' expected");
  }
  std::u16string ExpectString() {
    const Token& token = Next();
    if (token.kind != Token::kString) Fail(token, "text expected");
    return token.value;
  }
  void ExpectBegin() {
    const Token& token = Next();
    if (!IsWord(token, "BEGIN") && !IsPunct(token, '{')) Fail(token, "BEGIN expected");
  }
  bool AtEnd() const { return IsWord(Peek(), "END") || IsPunct(Peek(), '}'); }
  // Loops that run until AtEnd call this first in each round; it turns a missing END into an error
  // that says so, rather than one about whatever item was expected next.
  void CheckNotEof() const {
    if (Peek().kind == Token::kEnd) Fail(Peek(), "END expected");
  }
  void SkipLoadOptions() {
    // These words from 16-bit Windows are accepted and dropped; nothing about them reaches the
    // output.
    static const char* const kOptions[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE",
                                           "FIXED",       "PURE",    "IMPURE",     "SHARED",
                                           "NONSHARED"};
    while (Peek().kind == Token::kName &&
           std::any_of(std::begin(kOptions), std::end(kOptions), [&](const char* o) { return IsWord(Peek(), o); })) {
      Next();
    }
  }

  // ---- Expressions --------------------------------------------------------------
  long long Term(bool allow_not) {
    const Token& token = Next();
    if (token.kind == Token::kNumber) return token.number;
    if (IsPunct(token, '(')) {
      const long long value = Expression(allow_not);
      // The error points at the opening parenthesis, since the place where the closing one is
      // missed may be several lines further down.
      if (!IsPunct(Next(), ')')) Fail(token, "')' expected");
      return value;
    }
    // A sign or ~ applies to the next term alone, so -1 + 2 is 1 and not -3.
    if (IsPunct(token, '-')) return -Term(false);
    if (IsPunct(token, '+')) return Term(false);
    if (IsPunct(token, '~')) return ~Term(false);
    if (token.kind == Token::kName) {
      // The script's own names are searched first, so a #define overrides a built-in name of the
      // same spelling.
      const auto own = compiler_.symbols_.find(token.text);
      if (own != compiler_.symbols_.end()) return own->second;
      const auto& builtins = BuiltinSymbols();
      const auto builtin = builtins.find(token.text);
      if (builtin != builtins.end()) return builtin->second;
      Fail(token, "unknown name " + token.text);
    }
    Fail(token, "number expected");
  }

  // A constant expression of | + - & over numbers and names.
  long long Expression(bool allow_not) {
    long long value = Term(allow_not);
    for (;;) {
      const Token& op = Peek();
      // All four operators have the same rank and apply from left to right, unlike in C: 1 | 1 + 1
      // is (1 | 1) + 1 = 2 here, where C gives 3. Parentheses are needed for any other order.
      if (op.kind != Token::kPunct || std::string_view("|+-&").find(op.text[0]) == std::string_view::npos) {
        return value;
      }
      Next();
      const long long rhs = Term(allow_not);
      switch (op.text[0]) {
        case '|': value |= rhs; break;
        case '+': value += rhs; break;
        case '-': value -= rhs; break;
        default: value &= rhs; break;
      }
    }
  }

  // A style: `defaults` with the terms ORed in and NOT terms taken out.
  std::uint32_t Style(std::uint32_t defaults) {
    // Terms act in the order written. With defaults of 0x50000000, NOT 0x10000000 | 0x00010000
    // first leaves 0x40000000 and then gives 0x40010000. Only '|' joins terms; another operator
    // ends the style unless it stands in parentheses.
    std::uint32_t style = defaults;
    for (;;) {
      if (IsWord(Peek(), "NOT")) {
        Next();
        style &= ~static_cast<std::uint32_t>(Term(false));
      } else {
        style |= static_cast<std::uint32_t>(Term(false));
      }
      if (!IsPunct(Peek(), '|')) return style;
      Next();
    }
  }

  std::uint16_t Id(const char* what) {
    // The first token is kept because Expression moves on, and the error should name the line
    // where the value starts.
    const Token& token = Peek();
    const long long value = Expression(false);
    // Zero is refused because it has other uses in the output: a separator in a tool bar and no
    // menu in a dialog.
    if (value < 1 || value > 65535) Fail(token, std::string(what) + " " + std::to_string(value) + " outside 1 to 65535");
    return static_cast<std::uint16_t>(value);
  }

  // ---- Statements ---------------------------------------------------------------
  void Statement() {
    // LANGUAGE and STRINGTABLE have no id in front, so they are recognised before an id is read.
    // Other statements have the form id, keyword, body.
    const Token& first = Peek();
    if (IsWord(first, "LANGUAGE")) {
      Next();
      const long long primary = Expression(false);
      ExpectComma();
      const long long sub = Expression(false);
      // The sublanguage takes the upper 6 bits and the primary language the lower 10, so LANGUAGE
      // 7, 1 gives 1024 + 7 = 1031. It holds for what follows in this script, up to the next
      // LANGUAGE.
      language_ = static_cast<std::uint16_t>(((sub & 0x3F) << 10) | (primary & 0x3FF));
      return;
    }
    if (IsWord(first, "STRINGTABLE")) {
      Next();
      StringTable();
      return;
    }
    const bool is_name = first.kind == Token::kName;
    // A misspelt keyword at this place would otherwise be read as an id and reported as an unknown
    // name. Resources are identified by number, so a name must be a known constant.
    if (is_name && !compiler_.symbols_.count(first.text) && !BuiltinSymbols().count(first.text)) {
      Fail(first, "unknown statement " + first.text);
    }
    if (first.kind != Token::kNumber && !is_name && !IsPunct(first, '(')) Fail(first, "unknown statement");
    const std::uint16_t name = Id("resource id");
    const Token& kind = Next();
    // The line is kept before the body is parsed, so that a duplicate is reported where the
    // resource starts.
    const int line = kind.line;
    if (IsWord(kind, "MENU")) {
      Add(kRtMenu, name, Menu(), line);
    } else if (IsWord(kind, "ACCELERATORS")) {
      Add(kRtAccelerator, name, Accelerators(), line);
    } else if (IsWord(kind, "TOOLBAR")) {
      Add(kRtToolbar, name, Toolbar(), line);
    } else if (IsWord(kind, "DIALOGEX")) {
      Add(kRtDialog, name, DialogEx(), line);
    } else if (IsWord(kind, "BITMAP")) {
      SkipLoadOptions();
      const Token& file = Peek();
      const std::u16string path = ExpectString();
      Add(kRtBitmap, name, Image(file, path, [](const std::vector<std::uint8_t>& bytes) {
            return BitmapResourceBytes(bytes);
          }), line);
    } else if (IsWord(kind, "ICON")) {
      Icon(name, line);
    } else {
      Fail(kind, "unknown statement " + kind.text);
    }
  }

  void Add(std::uint16_t type, std::uint16_t name, std::vector<std::uint8_t> bytes, int line) {
    // Type, id and language together identify a resource. The same id may thus appear for a menu
    // and a dialog, or once per language.
    for (const Resource& resource : compiler_.resources_) {
      if (resource.type == type && resource.name == name && resource.language == language_) {
        Fail(line, "duplicate resource " + std::to_string(name) + " in one language");
      }
    }
    // Resources go straight into the compiler. If a later statement fails, those added before it
    // stay there.
    compiler_.resources_.push_back({type, name, language_, std::move(bytes)});
  }

  void StringTable() {
    SkipLoadOptions();
    ExpectBegin();
    // Tables are kept per language in the compiler, so several STRINGTABLE blocks of one language
    // add to the same table and a duplicate is found across them.
    auto& table = compiler_.strings_[language_];
    while (!AtEnd()) {
      CheckNotEof();
      const Token& at = Peek();
      const std::uint16_t id = Id("string id");
      TakeComma();
      const std::u16string text = ExpectString();
      // Resources() stores the length in 16 bits, counted in UTF-16 units, so a character outside
      // the 16-bit range counts as two.
      if (text.size() > 0xFFFF) Fail(at, "text longer than 65535 characters");
      if (!table.emplace(id, text).second) Fail(at, "duplicate string " + std::to_string(id) + " in one language");
    }
    Next();
  }

  // ---- Menus --------------------------------------------------------------------
  struct MenuItem {
    std::uint16_t option = 0;
    std::uint16_t id = 0;
    std::u16string text;
    std::vector<MenuItem> children;
  };

  std::uint16_t MenuOptions() {
    std::uint16_t flags = 0;
    for (;;) {
      // Commas between options may be left out. The first token that is not an option ends the
      // list and is left for the caller.
      TakeComma();
      const Token& token = Peek();
      if (IsWord(token, "CHECKED")) flags |= kMfChecked;
      else if (IsWord(token, "GRAYED")) flags |= kMfGrayed;
      else if (IsWord(token, "INACTIVE")) flags |= kMfDisabled;
      else if (IsWord(token, "MENUBARBREAK")) flags |= kMfMenuBarBreak;
      else if (IsWord(token, "MENUBREAK")) flags |= kMfMenuBreak;
      else if (IsWord(token, "HELP")) flags |= kMfHelp;
      else return flags;
      Next();
    }
  }

  std::vector<MenuItem> MenuLevel(int depth, const Token& owner) {
    // The limit also bounds the recursion of WriteMenu, which walks the same tree. `owner` is the
    // token that opened this level and gives the error its line.
    if (depth > kMaxMenuDepth) Fail(owner, "menus nested deeper than " + std::to_string(kMaxMenuDepth));
    ExpectBegin();
    std::vector<MenuItem> items;
    while (!AtEnd()) {
      CheckNotEof();
      const Token& token = Next();
      MenuItem item;
      if (IsWord(token, "POPUP")) {
        item.text = ExpectString();
        item.option = static_cast<std::uint16_t>(kMfPopup | MenuOptions());
        item.children = MenuLevel(depth + 1, token);
      } else if (IsWord(token, "MENUITEM")) {
        if (IsWord(Peek(), "SEPARATOR")) {
          Next();
        } else {
          item.text = ExpectString();
          ExpectComma();
          item.id = Id("menu item id");
          item.option = MenuOptions();
        }
      } else {
        Fail(token, "unknown statement " + token.text + " in a menu");
      }
      items.push_back(std::move(item));
    }
    const Token& end = Next();
    // WriteMenu marks the end of a level on its last item, so a level without items could not be
    // closed in the output.
    if (items.empty()) Fail(end, "empty menu");
    return items;
  }

  static void WriteMenu(Bytes& out, const std::vector<MenuItem>& items) {
    // Items are written depth first, with a popup's children directly after its text. A last popup
    // "F" holding one item "O" with id 100 gives 0x0090, F, 0, then 0x0080, 100, O, 0.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const MenuItem& item = items[i];
      const std::uint16_t option = static_cast<std::uint16_t>(item.option | (i + 1 == items.size() ? kMfEnd : 0));
      out.Word(option);
      // A popup has no id word at all; writing a zero there would shift the text that follows.
      if (!(item.option & kMfPopup)) out.Word(item.id);
      out.Text(item.text);
      if (item.option & kMfPopup) WriteMenu(out, item.children);
    }
  }

  std::vector<std::uint8_t> Menu() {
    SkipLoadOptions();
    const Token& at = Peek();
    const std::vector<MenuItem> items = MenuLevel(1, at);
    Bytes out;
    out.Word(0);  // version
    out.Word(0);  // header size
    WriteMenu(out, items);
    return out.data;
  }

  // ---- Accelerators ---------------------------------------------------------------
  std::vector<std::uint8_t> Accelerators() {
    SkipLoadOptions();
    ExpectBegin();
    struct Entry {
      std::uint16_t flags, key, id;
    };
    std::vector<Entry> entries;
    while (!AtEnd()) {
      CheckNotEof();
      const Token& event = Peek();
      std::u16string text;
      long long key = 0;
      const bool is_text = event.kind == Token::kString;
      if (is_text) {
        text = ExpectString();
        // The length is counted in UTF-16 units. A single ^ stands for itself, and a character
        // that needs a surrogate pair is refused because its first unit is not ^.
        if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] != u'^')) {
          Fail(event, "an accelerator text is one character or ^ and a letter");
        }
      } else {
        key = Expression(false);
      }
      ExpectComma();
      const std::uint16_t id = Id("command id");
      std::uint16_t flags = 0;
      while (TakeComma()) {
        const Token& option = Next();
        // VIRTKEY and ASCII exclude each other, and the later of the two wins. The other options
        // add up.
        if (IsWord(option, "VIRTKEY")) flags |= kFVirtKey;
        else if (IsWord(option, "ASCII")) flags &= static_cast<std::uint16_t>(~kFVirtKey);
        else if (IsWord(option, "NOINVERT")) flags |= kFNoInvert;
        else if (IsWord(option, "SHIFT")) flags |= kFShift;
        else if (IsWord(option, "CONTROL")) flags |= kFControl;
        else if (IsWord(option, "ALT")) flags |= kFAlt;
        else Fail(option, "unknown accelerator option " + option.text);
      }
      // The text becomes a key only now, because its meaning depends on whether VIRTKEY was among
      // the options.
      if (is_text) {
        if (text.size() == 2) {
          if (flags & kFVirtKey) Fail(event, "^ cannot be used with VIRTKEY");
          // ^ and a letter give the control character: ^c is raised to C, and 0x43 - 0x40 is 3.
          // The accepted range from @ to _ gives 0 to 31.
          const char16_t letter = text[1] >= u'a' && text[1] <= u'z' ? static_cast<char16_t>(text[1] - 32) : text[1];
          if (letter < u'@' || letter > u'_') Fail(event, "^ needs a letter");
          key = letter - u'@';
        } else {
          key = text[0];
          // Virtual-key codes of letters equal their ASCII capitals, so "s" with VIRTKEY becomes
          // 0x53. Without VIRTKEY the case is kept.
          if ((flags & kFVirtKey) && key >= u'a' && key <= u'z') key -= 32;
        }
      }
      if (key < 0 || key > 0xFFFF) Fail(event, "key outside 0 to 65535");
      entries.push_back({flags, static_cast<std::uint16_t>(key), id});
    }
    const Token& end = Next();
    if (entries.empty()) Fail(end, "empty accelerator table");
    Bytes out;
    // An entry takes four words, the last of them padding. The end flag sits on the final entry,
    // which is why an empty table is refused above.
    for (std::size_t i = 0; i < entries.size(); ++i) {
      out.Word(static_cast<std::uint16_t>(entries[i].flags | (i + 1 == entries.size() ? kLastAccelerator : 0)));
      out.Word(entries[i].key);
      out.Word(entries[i].id);
      out.Word(0);
    }
    return out.data;
  }

  // ---- Tool bars ------------------------------------------------------------------
  std::vector<std::uint8_t> Toolbar() {
    SkipLoadOptions();
    const long long width = Expression(false);
    ExpectComma();
    const long long height = Expression(false);
    if (width < 1 || width > kMaxImageSide || height < 1 || height > kMaxImageSide) {
      Fail(Peek(), "tool-bar image size outside 1 to 4096");
    }
    ExpectBegin();
    std::vector<std::uint16_t> ids;
    while (!AtEnd()) {
      CheckNotEof();
      const Token& token = Next();
      if (IsWord(token, "BUTTON")) {
        ids.push_back(Id("button id"));
      } else if (IsWord(token, "SEPARATOR")) {
        // Id does not return 0, so a separator cannot be mistaken for a button.
        ids.push_back(0);
      } else {
        Fail(token, "unknown statement " + token.text + " in a tool bar");
      }
    }
    Next();
    Bytes out;
    out.Word(1);  // version
    out.Word(static_cast<std::uint16_t>(width));
    out.Word(static_cast<std::uint16_t>(height));
    out.Word(static_cast<std::uint16_t>(ids.size()));
    for (const std::uint16_t id : ids) out.Word(id);
    return out.data;
  }

  // ---- Images ---------------------------------------------------------------------
  std::filesystem::path ImagePath(const Token& at, const std::u16string& name) const {
    std::string utf8;
    for (const char16_t unit : name) {
      // With ASCII alone, one UTF-16 unit can be copied to one byte, and the path does not depend
      // on the system's narrow encoding.
      if (unit >= 0x80) Fail(at, "image file names are ASCII");
      utf8.push_back(static_cast<char>(unit));
    }
    return Resolve(utf8, at.line, "image file");
  }

  template <class Convert>
  std::vector<std::uint8_t> Image(const Token& at, const std::u16string& name, Convert convert) {
    const std::filesystem::path path = ImagePath(at, name);
    // The file is recorded before it is read, so it is in the list even when its content is
    // refused.
    compiler_.files_read_.push_back(path);
    try {
      return convert(ReadImageFile(path));
    } catch (const ImageError& error) {
      // An ImageError knows neither script nor line; here it becomes a ScriptError at the token
      // that names the file. Errors from reading and from converting both pass through.
      Fail(at, path.filename().string() + ": " + error.what());
    }
  }

  void Icon(std::uint16_t name, int line) {
    SkipLoadOptions();
    const Token& at = Peek();
    const std::u16string file = ExpectString();
    const std::filesystem::path path = ImagePath(at, file);
    compiler_.files_read_.push_back(path);
    std::vector<IconImage> images;
    // One icon file yields several resources, so this does not go through Image, which returns the
    // bytes of a single one.
    try {
      images = IconImages(ReadImageFile(path));
    } catch (const ImageError& error) {
      Fail(at, path.filename().string() + ": " + error.what());
    }
    Bytes group;
    group.Word(0);
    group.Word(1);
    group.Word(static_cast<std::uint16_t>(images.size()));
    for (IconImage& image : images) {
      // Image ids come from one counter in the compiler, so icons from different statements do not
      // collide. Zero, which a 16-bit counter reaches after 65535, is refused.
      if (compiler_.next_icon_id_ == 0) Fail(at, "too many icon images");
      const std::uint16_t id = compiler_.next_icon_id_++;
      // A group entry repeats the file's directory entry but ends in the 2-byte id of the image
      // resource instead of a 4-byte file offset, which makes it 14 bytes rather than 16.
      group.Byte(image.width);
      group.Byte(image.height);
      group.Byte(image.colors);
      group.Byte(0);
      group.Word(image.planes);
      group.Word(image.bit_count);
      // The size has to be written before Add below, which moves the bytes out of the image.
      group.DWord(static_cast<std::uint32_t>(image.bytes.size()));
      group.Word(id);
      Add(kRtIcon, id, std::move(image.bytes), line);
    }
    Add(kRtGroupIcon, name, group.data, line);
  }

  // ---- Dialogs ----------------------------------------------------------------------
  static void NameOrOrdinal(Bytes& out, const std::u16string& text) {
    if (text.empty()) {
      out.Word(0);
    } else {
      out.Text(text);
    }
  }

  static std::uint16_t PredefinedClass(const std::u16string& name) {
    std::u16string upper;
    // Only a to z are raised, so the comparison does not depend on the locale. A result of 0 tells
    // DialogEx to write the class by name.
    for (const char16_t c : name) upper.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c);
    if (upper == u"BUTTON") return 0x80;
    if (upper == u"EDIT") return 0x81;
    if (upper == u"STATIC") return 0x82;
    if (upper == u"LISTBOX") return 0x83;
    if (upper == u"SCROLLBAR") return 0x84;
    if (upper == u"COMBOBOX") return 0x85;
    return 0;
  }

  std::vector<std::uint8_t> DialogEx() {
    SkipLoadOptions();
    std::int16_t box[4];
    for (int k = 0; k < 4; ++k) {
      if (k > 0) ExpectComma();
      box[k] = static_cast<std::int16_t>(Expression(false));
    }
    std::uint32_t help_id = 0;
    if (TakeComma()) help_id = static_cast<std::uint32_t>(Expression(false));
    bool has_style = false;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::u16string caption;
    bool has_caption = false;
    bool has_font = false;
    std::uint16_t point_size = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 1;
    std::u16string face;
    std::uint16_t menu = 0;
    std::u16string window_class;
    // These lines may come in any order, and a repeated one replaces the earlier value. The first
    // other token ends them and must be BEGIN.
    for (;;) {
      const Token& token = Peek();
      if (IsWord(token, "STYLE")) {
        Next();
        style = Style(0);
        has_style = true;
      } else if (IsWord(token, "EXSTYLE")) {
        Next();
        ex_style = static_cast<std::uint32_t>(Expression(false));
      } else if (IsWord(token, "CAPTION")) {
        Next();
        caption = ExpectString();
        has_caption = true;
      } else if (IsWord(token, "FONT")) {
        Next();
        point_size = static_cast<std::uint16_t>(Expression(false));
        ExpectComma();
        face = ExpectString();
        has_font = true;
        // The trailing font values depend on their position: italic can be given only after a
        // weight, and a charset only after both. Those left out keep their initial values.
        if (TakeComma()) weight = static_cast<std::uint16_t>(Expression(false));
        if (TakeComma()) italic = static_cast<std::uint8_t>(Expression(false));
        if (TakeComma()) charset = static_cast<std::uint8_t>(Expression(false));
      } else if (IsWord(token, "MENU")) {
        Next();
        menu = Id("menu id");
      } else if (IsWord(token, "CLASS")) {
        Next();
        window_class = ExpectString();
      } else if (IsWord(token, "LANGUAGE")) {
        Next();
        Expression(false);
        ExpectComma();
        Expression(false);
      } else {
        break;
      }
    }
    // The style is completed after the loop, so that a STYLE line standing below CAPTION or FONT
    // does not wipe out the bits they need.
    if (!has_style) style = kWsPopup | kWsBorder | kWsSysMenu;
    if (has_caption) style |= kWsCaption;
    if (has_font) style |= kDsSetFont;

    ExpectBegin();
    // Controls are collected apart from the header because their count has to be written before
    // them.
    Bytes items;
    std::uint16_t count = 0;
    while (!AtEnd()) {
      CheckNotEof();
      const Token& token = Next();
      if (!IsWord(token, "CONTROL")) Fail(token, "unknown statement " + token.text + " in a dialog");
      const std::u16string text = ExpectString();
      ExpectComma();
      // Control ids are not limited like other ids: they take 32 bits, so -1 is accepted and
      // stored as 0xFFFFFFFF.
      const auto id = static_cast<std::uint32_t>(Expression(false));
      ExpectComma();
      const std::u16string control_class = ExpectString();
      ExpectComma();
      // A control is a visible child window unless the script takes one of these bits out, as NOT
      // with the visible bit does.
      const std::uint32_t control_style = Style(kWsChild | kWsVisible);
      std::int16_t place[4];
      for (int k = 0; k < 4; ++k) {
        ExpectComma();
        place[k] = static_cast<std::int16_t>(Expression(false));
      }
      std::uint32_t control_ex = 0;
      std::uint32_t control_help = 0;
      if (TakeComma()) control_ex = static_cast<std::uint32_t>(Expression(false));
      if (TakeComma()) control_help = static_cast<std::uint32_t>(Expression(false));
      // Each control must start at a multiple of 4. One with a predefined class and the text "Yes"
      // takes 24 + 4 + 8 + 2 = 38 bytes, so the next starts at 40.
      items.Align4();
      // The output order differs from the script's: the help id comes first here but last in the
      // CONTROL line.
      items.DWord(control_help);
      items.DWord(control_ex);
      items.DWord(control_style);
      for (const std::int16_t v : place) items.Word(static_cast<std::uint16_t>(v));
      items.DWord(id);
      if (const std::uint16_t ordinal = PredefinedClass(control_class)) {
        // 0xFFFF announces that a number follows in place of a class name.
        items.Word(0xFFFF);
        items.Word(ordinal);
      } else {
        items.Text(control_class);
      }
      NameOrOrdinal(items, text);
      items.Word(0);  // no creation data
      ++count;
    }
    Next();

    Bytes out;
    // Version 1 and the signature 0xFFFF tell Windows that this is an extended template and not
    // the older DIALOG layout.
    out.Word(1);
    out.Word(0xFFFF);
    out.DWord(help_id);
    out.DWord(ex_style);
    out.DWord(style);
    out.Word(count);
    for (const std::int16_t v : box) out.Word(static_cast<std::uint16_t>(v));
    if (menu != 0) {
      out.Word(0xFFFF);
      out.Word(menu);
    } else {
      out.Word(0);
    }
    NameOrOrdinal(out, window_class);
    out.Text(caption);
    // The style bit decides, not the FONT line, because Windows looks at that bit to know whether
    // font data follows. A STYLE that sets it without a FONT line therefore gets the block with
    // its initial values.
    if (style & kDsSetFont) {
      out.Word(point_size);
      out.Word(weight);
      out.Byte(italic);
      out.Byte(charset);
      out.Text(face);
    }
    if (count > 0) {
      // The padding between controls was worked out from the start of `items`, so that start must
      // itself fall on a multiple of 4 here.
      out.Align4();
      out.data.insert(out.data.end(), items.data.begin(), items.data.end());
    }
    return out.data;
  }

  // Names, resources, strings, icon ids and the list of files read are all written through this
  // reference, so they outlast the parser.
  Compiler& compiler_;
  std::filesystem::path path_;
  std::string text_;
  bool header_only_;
  int depth_;
  // Filled by Lex and unchanged after it; the parsing methods hold references into it while they
  // move on.
  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  // Belongs to this parser, so each script starts again in US English whatever the one before it
  // had set.
  std::uint16_t language_ = kEnglishUs;
};

Compiler::Compiler(std::vector<std::filesystem::path> include_dirs) : include_dirs_(std::move(include_dirs)) {}

void Compiler::CompileFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string() + ":0: cannot read the script");
  std::ostringstream content;
  content << in.rdbuf();
  CompileText(path, content.str());
}

void Compiler::CompileText(const std::filesystem::path& path, const std::string& text) {
  files_read_.push_back(path);
  // Depth 0 and full mode mark the script itself. Results add up over several calls on one
  // compiler, and a resource repeated in a second script counts as a duplicate.
  ScriptParser parser(*this, path, text, false, 0);
  parser.Run();
}

std::vector<Resource> Compiler::Resources() const {
  // Works on a copy and changes nothing in the compiler, so it can be called again after further
  // scripts. String blocks come after the other resources.
  std::vector<Resource> all = resources_;
  for (const auto& [language, table] : strings_) {
    std::map<std::uint16_t, std::vector<std::uint8_t>> blocks;
    // Windows stores strings in blocks of 16. Id 100 belongs to block 100 / 16 + 1 = 7, where it
    // is slot 4. Indexing the map creates the blocks that hold at least one string.
    for (const auto& [id, text] : table) blocks[static_cast<std::uint16_t>(id / 16 + 1)];
    for (auto& [block, bytes] : blocks) {
      for (unsigned k = 0; k < 16; ++k) {
        // A block must have all 16 slots, since a string is found by counting past those before
        // it. An id without text becomes a length of 0.
        const auto found = table.find(static_cast<std::uint16_t>((block - 1) * 16 + k));
        const std::u16string text = found == table.end() ? std::u16string() : found->second;
        // Strings carry their length in front and have no closing zero, so a zero unit inside a
        // text is kept.
        bytes.push_back(static_cast<std::uint8_t>(text.size() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
        for (const char16_t unit : text) {
          bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
          bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
      }
      all.push_back({kRtString, block, language, bytes});
    }
  }
  return all;
}

}  // namespace Zav::ResourceCompiler
