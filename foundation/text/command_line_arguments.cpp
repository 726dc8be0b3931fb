// Building and reading the --name="value" argument text. Building refuses
// quotes (nothing is escaped, so a quote would end a value early); reading
// takes whatever text it is given and never throws.
#include "foundation/text/command_line_arguments.h"

#include <array>
#include <stdexcept>

#include "foundation/text/string_format.h"

namespace {

// Converts between name/value maps and one line of text, in both directions. BuildCommandLine
// translates enum keys to names and hands the result to BuildArguments, while ParseCommandLine
// lets ParseArguments split the text and then keeps the names it recognises. The key table is the
// link between enum and text, so its order must match the enum's values.
constexpr const char* kNotAKey = "Supplied argument is not part of eCmdLineParamKey";
constexpr const char* kQuoteInArgument = "One of the arguments names and/or values contains a quote (\")";

// Indexed by the key's value.
constexpr std::array<const char*, 4> kKeyNames = {"mode", "database", "project-settings", "export-format"};

// Must be checked before a key indexes kKeyNames, because an enum variable can hold an integer
// outside the table, such as 4 or -1.
bool IsKnownKey(eCmdLineParamKey key) {
  const int value = static_cast<int>(key);
  return value >= 0 && value < static_cast<int>(kKeyNames.size());
}

// The white space of the classic locale's space class.
bool IsClassicSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

}  // namespace

eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name) {
  for (std::size_t index = 0; index < kKeyNames.size(); ++index) {
    if (name == kKeyNames[index]) return static_cast<eCmdLineParamKey>(index);
  }
  throw std::invalid_argument(kNotAKey);
}

void BuildArguments(std::string& out, const std::map<std::string, std::string>& pairs) {
  out.clear();
  for (const auto& [name, value] : pairs) {
    if (name.find('"') != std::string::npos || value.find('"') != std::string::npos) {
      // Earlier pairs may already have been appended, so the partial text is dropped before
      // throwing.
      out.clear();
      throw std::invalid_argument(kQuoteInArgument);
    }
    out += str_format("%s%s=\"%s\" ", "--", name.c_str(), value.c_str());
  }
  while (!out.empty() && IsClassicSpace(out.back())) out.pop_back();
}

void BuildCommandLine(std::string& out, const std::map<eCmdLineParamKey, std::string>& keyed) {
  // Re-keying by name makes the map sort the items alphabetically instead of by enum value.
  std::map<std::string, std::string> named;
  for (const auto& [key, value] : keyed) {
    if (!IsKnownKey(key)) throw std::invalid_argument(kNotAKey);
    named[kKeyNames[static_cast<std::size_t>(key)]] = value;
  }
  BuildArguments(out, named);
}

void ParseArguments(std::map<std::string, std::string>& out, const std::string& text) {
  out.clear();
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t dashes = text.find("--", position);
    if (dashes == std::string::npos) return;
    const std::size_t name_start = dashes + 2;
    const std::size_t equals = text.find('=', name_start);
    if (equals == std::string::npos) return;

    std::size_t value_start = equals + 1;
    std::size_t value_end = 0;
    if (value_start < text.size() && text[value_start] == '"') {
      ++value_start;
      value_end = text.find('"', value_start);
    } else {
      // Without quotes, the blank before the next item belongs to the value: "--mode=a
      // --database=b" stores "a " for mode.
      value_end = text.find("--", value_start);
    }
    if (value_end == std::string::npos) value_end = text.size();

    out[text.substr(name_start, equals - name_start)] = text.substr(value_start, value_end - value_start);
    // For a quoted value this is the closing quote, so a "--" inside the quotes is never taken for
    // a new item. The position always moves past the "=", which guarantees that the loop ends.
    position = value_end;
  }
}

void ParseCommandLine(std::map<eCmdLineParamKey, std::string>& out, const std::string& text) {
  std::map<std::string, std::string> named;
  ParseArguments(named, text);
  for (const auto& [name, value] : named) {
    for (std::size_t index = 0; index < kKeyNames.size(); ++index) {
      if (name == kKeyNames[index]) out[static_cast<eCmdLineParamKey>(index)] = value;
    }
  }
}
