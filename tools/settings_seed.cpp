// The seeded settings: the 64-byte window record (normal rectangle 0, 0,
// 1024, 768), the view settings of version 1003 with their defaults and the
// view colours 1, 17, 18, 6, and two shown systems with system 1 focused in
// colour 4 with its water column (palette mode 1, -40 ... 0 dB).
#include "tools/settings_seed.h"

#include <cstdint>
#include <string>

#include "display/framework/dsp_command_line.h"
#include "display/framework/dsp_registry_settings.h"
#include "foundation/settings/display_settings_record.h"
#include "foundation/settings/zav_registry.h"
#include "platform/win32/code_page.h"
#include "platform/win32/registry.h"

namespace Zav::tools {

namespace {

// True when every value was written.
bool WriteSystem(CZAVRegistry& store, int n, int id, bool focus, bool waterColumn, int colour)
{
    // Builds the value name from the slot number and the field, so with n = 2 the field "Show" is
    // stored under "System 2 - Show". The slot n only picks the name; the id stored under it is a
    // separate argument.
    auto key = [n](const char* field) {
        CString text;
        text.Format("System %d - %s", n, field);
        return text;
    };
    // The && chain stops at the first write that fails, so the order of the calls is the order in
    // which values reach the store.
    return store.WriteInt(key("ID"), id) && store.WriteInt(key("BeamNr"), 0) && store.WriteInt(key("Show"), 1) &&
           store.WriteInt(key("Focus"), focus ? 1 : 0) && store.WriteInt(key("Show WCD"), waterColumn ? 1 : 0) &&
           store.WriteInt(key("Mono Color"), colour) && store.WriteInt(key("WCD Min Intensity"), -40) &&
           store.WriteInt(key("WCD Max Intensity"), 0) && store.WriteInt(key("WCD Palette"), 17) &&
           store.WriteInt(key("WCD Palette Mode"), 1);
}

} // namespace

// Parses the child's command line for the display name, looks for settings already stored under
// that name, and writes the defaults only if that read fails. Each way out sets `*message`, so the
// pointer must not be null.
SeedOutcome SeedDisplaySettings(const std::string& childCommandLine, const SeedOptions& options, std::string* message)
{
    const std::string ansiLine = Zav::platform::Utf8ToAnsi(childCommandLine);
    const Zav::display::DspCommandLine line = Zav::display::ParseDspCommandLine(ansiLine.c_str());
    if (!line.namesUsable || line.xmlSettings != 0) {
        *message = line.namesUsable ? std::string("the display name cannot hold registry settings")
                                    : "settings not seeded: " + line.namesProblem;
        return SeedOutcome::kNameUnusable;
    }
    const CString application("marivane");
    DisplaySettingsRecord record{};
    // This read only tests for existing settings: success ends the call before anything is
    // written, so a user's own values are not replaced by defaults.
    if (Zav::display::OpenDisplayRegistrySettings(application, line.displayName)->ReadDisplaySettings(record)) {
        *message = "stored settings kept";
        return SeedOutcome::kKept;
    }
    CZAVRegistry store(application, line.displayName, 2, 2, HKEY_CURRENT_USER, 0);
    // Clears whatever the unsuccessful read may have put into the record, so that fields not set
    // below are zero.
    record = DisplaySettingsRecord{};
    // The Windows placement calls expect this field to hold the structure's size.
    record.windowPlacement.length = sizeof(WINDOWPLACEMENT);
    record.windowPlacement.showCmd = 1; // SW_SHOWNORMAL
    record.windowPlacement.rcNormalPosition = RECT{0, 0, 1024, 768};
    record.toolBarVisible = 1;
    record.statusBarVisible = 1;
    record.menuAndTitle = 1;
    record.alwaysOnTop = 0;
    record.refreshRate = 1.0F;
    // Every write must have reached the store: a seed said written is one
    // the display will find.
    bool written = store.HasKey() && store.WriteDisplaySettings(record);

    // Both options are needed. Start 5 with range 50 gives VP_AutoRange 0, VP_Range 50 and
    // VP_StartDepth 5; start 5 alone is ignored and gives 1, 20 and 0.
    const bool fixed = options.fixedStart.has_value() && options.fixedRange.has_value();
    // From here `written` carries the first failure forward: once it is false, no later write is
    // tried.
    written = written && store.WriteDword("Version", 1003);
    written = written && store.WriteInt("VP_Mode", 0);
    written = written && store.WriteInt("VP_AutoRange", fixed ? 0 : 1);
    written = written && store.WriteInt("VP_Grid", 1);
    written = written && store.WriteInt("VP_Lines", 1);
    written = written && store.WriteInt("VP_Annotation", 0);
    written = written && store.WriteInt("VP_RainbowColor", 0);
    written = written && store.WriteInt("VP_Range", fixed ? *options.fixedRange : 20);
    written = written && store.WriteInt("VP_StartDepth", fixed ? *options.fixedStart : 0);
    written = written && store.WriteUint("VP_Timespan", 60);
    written = written && store.WriteUint("VP_Plotwidth", 100);
    written = written && store.WriteInt("VP_BigDots", 1);
    written = written && store.WriteInt("VP_Correction", 0);
    written = written && store.WriteInt("VP_Unit", 0);
    // The fixed-width type makes the stored block 4 x 4 = 16 bytes; `sizeof colours` counts bytes,
    // not elements.
    const std::int32_t colours[4] = {1, 17, 18, 6};
    written = written && store.WriteBinary("View Colors", reinterpret_cast<const BYTE*>(colours), sizeof colours);
    // Must agree with the WriteSystem calls below, which fill slots 1 and 2.
    written = written && store.WriteInt("Number of Systems", 2);
    written = written && WriteSystem(store, 1, 1, true, options.waterColumn, 4);
    written = written && WriteSystem(store, 2, 2, false, false, 2);
    if (!written) {
        *message = "settings not seeded: the settings store " + Zav::platform::registry_hive_file(HKEY_CURRENT_USER) +
                   " refused them";
        return SeedOutcome::kNotWritten;
    }
    *message = "settings seeded";
    return SeedOutcome::kSeeded;
}

} // namespace Zav::tools
