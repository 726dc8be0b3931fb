// A display's registry store under its own name or the earlier one.
#include "display/framework/dsp_registry_settings.h"

#include "display/framework/dsp_window_settings.h"
#include "foundation/settings/display_settings_record.h"
#include "foundation/settings/registry_key_path.h"
#include "platform/win32/registry.h"
#include "platform/win32/code_page.h"

namespace Zav::display {
namespace {

// Chooses the registry store a display's settings are read from. OpenDisplayRegistrySettings opens
// the store under the display's own name first and turns to the earlier name only when that name
// differs, the own store holds no record and the earlier key exists.
std::unique_ptr<CZAVRegistry> OpenStore(const CString& application, const CString& name)
{
    return std::make_unique<CZAVRegistry>(application, name, kDisplaySettingsProduct, kDisplaySettingsArea,
                                          HKEY_CURRENT_USER, 0);
}

// Whether the key of `name` is there at all; opening a store makes it.
bool KeyExists(const CString& application, const CString& name)
{
    const CString path = BuildKeyPath(application, name, kDisplaySettingsProduct, kDisplaySettingsArea) + "\\Settings";
    HKEY key = nullptr;
    // Opening with KEY_READ creates nothing, so the probe leaves no empty key behind under the
    // earlier name.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

bool HoldsDisplayRecord(CZAVRegistry& store)
{
    DisplaySettingsRecord record{};
    return store.ReadDisplaySettings(record) != FALSE;
}

} // namespace

CString EarlierRegistrySettingsName(const CString& displayName)
{
    const std::string earlier = Zav::platform::AnsiToUtf8(displayName.GetString());
    return earlier == displayName.GetString() ? CString() : CString(earlier.c_str());
}

std::unique_ptr<CZAVRegistry> OpenDisplayRegistrySettings(const CString& application, const CString& displayName)
{
    auto own = OpenStore(application, displayName);
    const CString earlierName = EarlierRegistrySettingsName(displayName);
    // KeyExists has to answer before the earlier store is opened, since opening it would make the
    // key.
    if (earlierName.IsEmpty() || HoldsDisplayRecord(*own) || !KeyExists(application, earlierName)) {
        return own;
    }
    auto earlier = OpenStore(application, earlierName);
    // The earlier key can exist without a display record; the own store is returned then.
    return HoldsDisplayRecord(*earlier) ? std::move(earlier) : std::move(own);
}

} // namespace Zav::display
