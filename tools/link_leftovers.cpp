// Removing a finished link's objects, waiting out the end of a dead process's
// hold on them.
#include "tools/link_leftovers.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "display/framework/dsp_names.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/object_file.h"
#include "platform/win32/object_names.h"
#include "tools/simulated_survey.h"

namespace Zav::tools {
namespace {

// Between two looks at objects still held by a process being torn down.
constexpr std::chrono::milliseconds kRetryInterval(10);

bool IsPlainName(std::string_view text)
{
    for (const char ch : text) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// The objects `names` means that exist now. A plain name is its own file name
// after the folder's "zav.<uid>." part, so starts are matched on file names;
// files whose rest is not plain (escaped or hashed names) are not ours.
std::vector<std::string> ExistingNames(const LeftoverNames& names)
{
    std::vector<std::string> found;
    for (const std::string& name : names.names) {
        std::error_code ignored;
        if (std::filesystem::exists(Zav::platform::ObjectPath(name), ignored)) {
            found.push_back(name);
        }
    }
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Zav::platform::ObjectFolder(), error)) {
        files.push_back(entry.path().filename().string());
    }
    for (const std::string& start : names.starts) {
        if (start.empty() || !IsPlainName(start)) {
            continue;
        }
        const std::string fileStart = std::filesystem::path(Zav::platform::ObjectPath(start)).filename().string();
        for (const std::string& file : files) {
            if (file.size() > fileStart.size() && file.compare(0, fileStart.size(), fileStart) == 0 &&
                IsPlainName(std::string_view(file).substr(fileStart.size()))) {
                found.push_back(start + file.substr(fileStart.size()));
            }
        }
    }
    return found;
}

} // namespace

LeftoverNames LinkLeftoverNames(const std::string& prefix, DWORD controllerId, DWORD childId)
{
    LeftoverNames names;
    if (!prefix.empty()) {
        names.starts.push_back(prefix + "_");
    }
    if (controllerId != 0) {
        names.starts.push_back(ShortBufferNameMarker(controllerId));
    }
    if (childId != 0) {
        for (const char* format : {Zav::display::kExitEventFormat, Zav::display::kReadDataEventFormat}) {
            CString name;
            name.Format(format, static_cast<int>(childId));
            names.names.emplace_back(name.GetString());
        }
    }
    return names;
}

std::vector<std::string> RemoveLeftoverObjects(const LeftoverNames& names, DWORD waitMs,
                                               const std::function<bool()>& stopped)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        std::vector<std::string> held;
        for (const std::string& name : ExistingNames(names)) {
            std::error_code ignored;
            if (!Zav::platform::ObjectFile::RemoveUnheld(name) &&
                std::filesystem::exists(Zav::platform::ObjectPath(name), ignored)) {
                held.push_back(name);
            }
        }
        if (held.empty() || std::chrono::steady_clock::now() >= end || (stopped && stopped())) {
            return held;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

} // namespace Zav::tools
