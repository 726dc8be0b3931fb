// The display's command line: settings location and names, with the check
// that keeps outside text to a single path or key component.
#include "display/framework/dsp_command_line.h"

#include <string>
#include <vector>

#include "foundation/files/program_info.h"
#include "platform/win32/process_info.h"

namespace Zav::display {

bool IsUsableNameComponent(const CString& name)
{
    const int length = name.GetLength();
    if (length == 0 || length > kMaxNameBytes || name == "." || name == "..") {
        return false;
    }
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

DspCommandLine ParseDspCommandLine(const char* commandLine)
{
    DspCommandLine result;
    const CString line(commandLine != nullptr ? commandLine : "");
    const bool quoted = !line.IsEmpty() && line[line.GetLength() - 1] == '"';
    if (!quoted) {
        result.xmlSettings = 0;
        result.displayName = Zav::program_text::CommandLineArgumentsOf(line);
        result.namesUsable = IsUsableNameComponent(result.displayName);
        return result;
    }
    result.xmlSettings = 1;
    std::vector<CString> items;
    for (const std::string& item : Zav::platform::SplitWindowsCommandLine(static_cast<const char*>(line))) {
        CString text(item.c_str());
        text.Remove('"');
        items.push_back(text);
    }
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
        result.settingsName = result.settingsName.Mid(1);
    }
    result.namesUsable = IsUsableNameComponent(result.displayName) && IsUsableNameComponent(result.settingsName);
    return result;
}

} // namespace Zav::display
