// The display's command line: settings location and names, with the check
// that keeps outside text to a single path or key component.
#include "display/framework/dsp_command_line.h"

#include <string>
#include <vector>

#include "foundation/files/program_info.h"
#include "foundation/settings/zav_settings.h"
#include "platform/win32/code_page.h"
#include "platform/win32/process_info.h"

namespace Zav::display {

namespace {

// The problem of one name, with what it is and the name itself (UTF-8).
std::string NamedProblem(const char* what, const CString& name)
{
    const std::string problem = NameComponentProblem(name);
    if (problem.empty()) {
        return {};
    }
    // With "display name" and the name a/b the result reads: the display name "a/b" cannot name a
    // settings file or key: it holds a path separator.
    return std::string("the ") + what + " \"" + Zav::platform::AnsiToDisplayUtf8(name.GetString()) +
           "\" cannot name a settings file or key: " + problem;
}

} // namespace

std::string NameComponentProblem(const CString& name)
{
    const int length = name.GetLength();
    if (length == 0) {
        return "it is empty";
    }
    // Only these two exact names are refused; a name that merely contains dots, such as "v1..2",
    // passes.
    if (name == "." || name == "..") {
        return "it names a folder of the path";
    }
    for (int i = 0; i < length; ++i) {
        // Without the cast, where char is signed, bytes from 0x80 up would be negative, fall below
        // 0x20 and have accented or Cyrillic letters refused as control characters.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\') {
            return "it holds a path separator";
        }
        if (c < 0x20 || c == 0x7F) {
            return "it holds a control character";
        }
    }
    const std::size_t characters = Zav::platform::AnsiUtf16Length(name.GetString());
    if (characters > static_cast<std::size_t>(kMaxNameCharacters)) {
        return "it is " + std::to_string(characters) + " characters long; a name holds at most " +
               std::to_string(kMaxNameCharacters);
    }
    return {};
}

bool IsUsableNameComponent(const CString& name)
{
    return NameComponentProblem(name).empty();
}

// Needed beside NameComponentProblem because that counts UTF-16 units and this counts UTF-8 bytes:
// a display name of 200 Cyrillic letters passes there, but takes 400 bytes here before the rest of
// the file name is added.
std::string XmlSettingsNamesProblem(const CString& program, const DspCommandLine& line)
{
    if (line.xmlSettings == 0) {
        return {};
    }
    const auto tooLong = [](const CString& fileName, const char* what) -> std::string {
        const std::size_t bytes = Zav::platform::AnsiToUtf8(fileName.GetString()).size();
        if (bytes <= static_cast<std::size_t>(kMaxFileNameBytes)) {
            return {};
        }
        return std::string(what) + " " + Zav::platform::AnsiToDisplayUtf8(fileName.GetString()) + " takes " +
               std::to_string(bytes) + " bytes on the disk; a file name holds at most " +
               std::to_string(kMaxFileNameBytes);
    };
    std::string problem = tooLong(CZAVSettings::MakeSettingsFileName(program, line.displayName), "the settings file");
    if (problem.empty()) {
        problem = tooLong(line.settingsName, "the settings folder");
    }
    return problem;
}

DspCommandLine ParseDspCommandLine(const char* commandLine)
{
    DspCommandLine result;
    const CString line(commandLine != nullptr ? commandLine : "");
    // Only the very last character decides, so a blank after the closing quote already selects the
    // registry branch.
    const bool quoted = !line.IsEmpty() && line[line.GetLength() - 1] == '"';
    if (!quoted) {
        result.xmlSettings = 0;
        result.displayName = Zav::program_text::CommandLineArgumentsOf(line);
        result.namesProblem = NamedProblem("display name", result.displayName);
        result.namesUsable = result.namesProblem.empty();
        return result;
    }
    result.xmlSettings = 1;
    std::vector<CString> items;
    for (const std::string& item : Zav::platform::SplitWindowsCommandLine(static_cast<const char*>(line))) {
        CString text(item.c_str());
        text.Remove('"');
        items.push_back(text);
    }
    // The program counts as an item: dsp.exe "Map" "Job" gives three, so Map becomes the display
    // name and Job the settings name. With a fourth item the fallback takes the whole text after
    // the program as the display name.
    if (items.size() == 3) {
        result.displayName = items[1];
        result.settingsName = items[2];
    } else {
        result.displayName = Zav::program_text::CommandLineArgumentsOf(line);
        result.settingsName = kUnknownSettingsName;
    }
    // One leading backslash of the settings name is how some controllers
    // write a sub-folder; it is dropped, anything more is refused below.
    if (!result.settingsName.IsEmpty() && result.settingsName[0] == '\\') {
        // "\Job" becomes "Job"; "\\Job" keeps one backslash and is refused as holding a separator,
        // and a lone "\" is refused as empty. The strip must therefore come before the name
        // checks.
        result.settingsName = result.settingsName.Mid(1);
    }
    result.namesProblem = NamedProblem("display name", result.displayName);
    // The first problem found is the one reported, so a bad settings name stays unmentioned while
    // the display name is bad too.
    if (result.namesProblem.empty()) {
        result.namesProblem = NamedProblem("settings name", result.settingsName);
    }
    result.namesUsable = result.namesProblem.empty();
    return result;
}

} // namespace Zav::display
