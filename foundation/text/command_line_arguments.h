// The named arguments the suite's programs hand each other on the command
// line: items --name="value" separated by one blank, ordered by name. Built
// from a map and read back; the four names the suite knows map to
// eCmdLineParamKey. Misuse is reported with std::invalid_argument.
#pragma once

#include <map>
#include <string>

// The suite's argument names; compared byte for byte (case-sensitive).
enum class eCmdLineParamKey : int {
  Mode = 0,             // "mode"
  Database = 1,         // "database"
  ProjectSettings = 2,  // "project-settings"
  ExportFormat = 3,     // "export-format"
};

// The key whose name equals `name` exactly; throws std::invalid_argument with
// "Supplied argument is not part of eCmdLineParamKey" for any other name.
eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name);

// The argument text of `pairs`: --name="value" per pair in the map's order
// (ascending by name in byte order), one blank between items, none after the
// last; an empty map gives an empty text. Names and values are not escaped:
// when one holds a double quote, `out` is emptied and std::invalid_argument
// ("One of the arguments names and/or values contains a quote (\")") thrown.
void BuildArguments(std::string& out, const std::map<std::string, std::string>& pairs);

// BuildArguments over the keys' names: the items always come in name order
// (database, export-format, mode, project-settings). A key outside 0 to 3
// throws std::invalid_argument ("Supplied argument is not part of
// eCmdLineParamKey") before `out` is touched; a quote throws as
// BuildArguments does.
void BuildCommandLine(std::string& out, const std::map<eCmdLineParamKey, std::string>& keyed);

// Reads the --name=value items of `text` into `out` (emptied first). Text
// before the first "--" (the program path) is ignored. A name runs from after
// "--" to the next "="; a value in double quotes ends before the next quote
// (or at the end of the text when none follows), an unquoted value ends before
// the next "--" (blanks before it stay part of the value) or at the end. A
// later value replaces an earlier one of the same name. A missing "--" or "="
// ends the reading with what was read so far. Never throws for any text.
void ParseArguments(std::map<std::string, std::string>& out, const std::string& text);

// ParseArguments, keeping only the four known names (exact case) under their
// keys; other names are dropped. `out` is not emptied first: values read
// replace those of the same key, other keys stay. Never throws for any text.
void ParseCommandLine(std::map<eCmdLineParamKey, std::string>& out, const std::string& text);
