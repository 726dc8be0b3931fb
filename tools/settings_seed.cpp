// The seeded settings: the 64-byte window record (normal rectangle 0, 0,
// 1024, 768), the view settings of version 1003 with their defaults and the
// view colours 1, 17, 18, 6, and two shown systems with system 1 focused in
// colour 4 with its water column (palette mode 1, -40 ... 0 dB).
#include "tools/settings_seed.h"

#include <cstdint>

#include "display/framework/dsp_command_line.h"
#include "foundation/settings/display_settings_record.h"
#include "foundation/settings/zav_registry.h"

namespace Zav::tools {

namespace {

void WriteSystem(CZAVRegistry& store, int n, int id, bool focus, bool waterColumn, int colour)
{
    auto key = [n](const char* field) {
        CString text;
        text.Format("System %d - %s", n, field);
        return text;
    };
    store.WriteInt(key("ID"), id);
    store.WriteInt(key("BeamNr"), 0);
    store.WriteInt(key("Show"), 1);
    store.WriteInt(key("Focus"), focus ? 1 : 0);
    store.WriteInt(key("Show WCD"), waterColumn ? 1 : 0);
    store.WriteInt(key("Mono Color"), colour);
    store.WriteInt(key("WCD Min Intensity"), -40);
    store.WriteInt(key("WCD Max Intensity"), 0);
    store.WriteInt(key("WCD Palette"), 17);
    store.WriteInt(key("WCD Palette Mode"), 1);
}

} // namespace

bool SeedDisplaySettings(const std::string& childCommandLine, const SeedOptions& options, std::string* message)
{
    const Zav::display::DspCommandLine line = Zav::display::ParseDspCommandLine(childCommandLine.c_str());
    if (!line.namesUsable || line.xmlSettings != 0) {
        *message = "the display name cannot hold registry settings";
        return false;
    }
    CZAVRegistry store(CString("marivane"), line.displayName, 2, 2, HKEY_CURRENT_USER, 0);
    DisplaySettingsRecord record{};
    if (store.ReadDisplaySettings(record)) {
        *message = "stored settings kept";
        return true;
    }
    record = DisplaySettingsRecord{};
    record.windowPlacement.length = sizeof(WINDOWPLACEMENT);
    record.windowPlacement.showCmd = 1; // SW_SHOWNORMAL
    record.windowPlacement.rcNormalPosition = RECT{0, 0, 1024, 768};
    record.toolBarVisible = 1;
    record.statusBarVisible = 1;
    record.menuAndTitle = 1;
    record.alwaysOnTop = 0;
    record.refreshRate = 1.0F;
    store.WriteDisplaySettings(record);

    const bool fixed = options.fixedStart.has_value() && options.fixedRange.has_value();
    store.WriteDword("Version", 1003);
    store.WriteInt("VP_Mode", 0);
    store.WriteInt("VP_AutoRange", fixed ? 0 : 1);
    store.WriteInt("VP_Grid", 1);
    store.WriteInt("VP_Lines", 1);
    store.WriteInt("VP_Annotation", 0);
    store.WriteInt("VP_RainbowColor", 0);
    store.WriteInt("VP_Range", fixed ? *options.fixedRange : 20);
    store.WriteInt("VP_StartDepth", fixed ? *options.fixedStart : 0);
    store.WriteUint("VP_Timespan", 60);
    store.WriteUint("VP_Plotwidth", 100);
    store.WriteInt("VP_BigDots", 1);
    store.WriteInt("VP_Correction", 0);
    store.WriteInt("VP_Unit", 0);
    const std::int32_t colours[4] = {1, 17, 18, 6};
    store.WriteBinary("View Colors", reinterpret_cast<const BYTE*>(colours), sizeof colours);
    store.WriteInt("Number of Systems", 2);
    WriteSystem(store, 1, 1, true, options.waterColumn, 4);
    WriteSystem(store, 2, 2, false, false, 2);
    *message = "settings seeded";
    return true;
}

} // namespace Zav::tools
