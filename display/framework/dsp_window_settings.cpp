// The frame's window settings: which store, the load at code 1 and the save
// at close.
#include "display/framework/dsp_window_settings.h"

#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_main_frame.h"
#include "display/framework/dsp_registry_settings.h"
#include "foundation/files/file_checks.h"
#include "foundation/files/folder_operations.h"
#include "foundation/files/program_info.h"
#include "foundation/log/log.h"
#include "foundation/settings/zav_registry.h"
#include "foundation/settings/zav_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/status_bar.h"
#include "platform/win32/file_replacement.h"
#include "platform/win32/path_mapping.h"

namespace Zav::display {

// Loads and saves the frame's window settings through an ISettingsProvider, backed by an XML file
// or the registry. LoadWindowSettings and SaveWindowSettings get their store from
// OpenSettingsForLoad and OpenSettingsForSave, then pass the display record, the transparency
// values and lastly whatever LoadSettings and SaveSettings handle. A load may fall back from a
// missing XML file to the registry, while a save goes to the store that m_bXmlSettings selects.
// For XML, the save ends with an explicit write of the file.
CString XmlSettingsApplication()
{
    return GetProgramFileName(false);
}

// Registry keys go by the application object's name, unlike the XML files, which go by the
// program's file name. Empty when there is no application object or it has no name.
CString RegistrySettingsApplication()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? CString(app->m_pszAppName) : CString();
}

namespace {

// Uses the display's own name without looking at the earlier one, so a save lands under the own
// name even if the load read the other key.
std::unique_ptr<CZAVRegistry> OpenRegistry(CDspMainFrame& frame)
{
    return std::make_unique<CZAVRegistry>(RegistrySettingsApplication(), frame.m_strDisplayName,
                                          kDisplaySettingsProduct, kDisplaySettingsArea, HKEY_CURRENT_USER, 0);
}

std::unique_ptr<CZAVSettings> MakeXml(CDspMainFrame& frame)
{
    return std::make_unique<CZAVSettings>(XmlSettingsApplication(), frame.m_strDisplayName, frame.m_strDisplayName);
}

// Why the settings file `folder`\`file` cannot be opened although a link
// stands at its name (its links lead nowhere or in a loop); empty otherwise.
std::string LinkProblem(const CString& folder, const CString& file)
{
    const Zav::platform::LinkChain chain =
        Zav::platform::FollowLinkChain(Zav::platform::ToDiskPath(static_cast<const char*>(folder + "\\" + file)));
    // A failed lookup counts only after at least one link was followed; without a link the problem
    // is not one of links, and the caller goes on to its ordinary checks.
    const bool unreachable = chain.end == Zav::platform::LinkChainEnd::kDangling ||
                             chain.end == Zav::platform::LinkChainEnd::kLoop ||
                             (chain.links > 0 && chain.end == Zav::platform::LinkChainEnd::kFailed);
    return unreachable ? chain.why() : std::string();
}

} // namespace

std::unique_ptr<ISettingsProvider> OpenSettingsForLoad(CDspMainFrame& frame)
{
    // Null makes the load show a plain window and the save write nothing.
    if (!frame.m_bSettingsNamesUsable) {
        return nullptr;
    }
    if (frame.m_bXmlSettings) {
        const CString folder = frame.XmlSettingsFolder();
        const CString file = CZAVSettings::MakeSettingsFileName(XmlSettingsApplication(), frame.m_strDisplayName);
        // Checked before FileExists, so that a broken link ends here and does not pass for a
        // missing file, which would lead on to the registry.
        if (const std::string why = LinkProblem(folder, file); !why.empty()) {
            // The user's settings lie elsewhere and cannot be reached: the
            // display runs on its defaults, and the save is refused too.
            QLog::LogPrintf(QLog::Warning, "Display: settings file %s\\%s cannot be opened (%s); defaults are used",
                            static_cast<const char*>(folder), static_cast<const char*>(file), why.c_str());
            return MakeXml(frame);
        }
        if (FileExists(file, folder)) {
            auto xml = MakeXml(frame);
            // The provider is returned even when reading fails: a file that exists keeps the
            // registry from being consulted.
            if (!xml->Load(folder)) {
                QLog::LogPrintf(QLog::Warning, "Display: settings file %s\\%s could not be read; defaults are used",
                                static_cast<const char*>(folder), static_cast<const char*>(file));
            }
            return xml;
        }
    }
    // Settings an earlier driver left under the display's name as it then
    // arrived are read from there; the save writes them under the name.
    return OpenDisplayRegistrySettings(RegistrySettingsApplication(), frame.m_strDisplayName);
}

std::unique_ptr<ISettingsProvider> OpenSettingsForSave(CDspMainFrame& frame)
{
    if (!frame.m_bSettingsNamesUsable) {
        return nullptr;
    }
    if (frame.m_bXmlSettings) {
        auto xml = MakeXml(frame);
        // Reads what the file already holds before the new values are written over it. The result
        // is ignored, since a first save finds no file.
        xml->Load(frame.XmlSettingsFolder());
        return xml;
    }
    // The old section is removed before the store is opened, so values that are no longer written
    // do not linger in it.
    CZAVRegistry::DeleteSettingsSection(RegistrySettingsApplication(), frame.m_strDisplayName + "\\Settings",
                                        kDisplaySettingsProduct, kDisplaySettingsArea);
    return OpenRegistry(frame);
}

} // namespace Zav::display

CString CDspMainFrame::XmlSettingsFolder()
{
    CString folder;
    if (auto* doc = dynamic_cast<CDspDoc*>(GetActiveDocument())) {
        folder = doc->m_ProjectSettings.GetDisplaySettingsFolder(false);
    } else {
        const CProjectSettings project(false, 1);
        folder = project.GetDisplaySettingsFolder(false);
    }
    return folder + "\\" + m_strSettingsName;
}

void CDspMainFrame::LoadWindowSettings()
{
    std::unique_ptr<ISettingsProvider> provider = Zav::display::OpenSettingsForLoad(*this);
    DisplaySettingsRecord record{};
    // Without a record the frame is shown normally and the rest is skipped: the members keep their
    // values and LoadSettings is not called.
    if (provider == nullptr || !provider->ReadDisplaySettings(record)) {
        ShowWindow(SW_SHOWNORMAL);
        m_bFirstShow = 1;
        return;
    }
    m_bMenuAndTitle = record.menuAndTitle != 0 ? 1 : 0;
    m_bAlwaysOnTop = record.alwaysOnTop != 0 ? 1 : 0;
    m_fRefreshRate = Zav::display::UsableRefreshRate(record.refreshRate);
    // SetWindowPlacement needs the structure's size here, so it is set afresh and not taken from
    // the stored record.
    record.windowPlacement.length = sizeof(WINDOWPLACEMENT);
    SetWindowPlacement(&record.windowPlacement);
    if (CControlBar* toolBar = GetControlBar(AFX_IDW_TOOLBAR)) {
        ShowControlBar(toolBar, record.toolBarVisible != 0, FALSE);
    }
    if (CControlBar* statusBar = GetControlBar(AFX_IDW_STATUS_BAR)) {
        ShowControlBar(statusBar, record.statusBarVisible != 0, FALSE);
    }
    if (!m_bMenuAndTitle) {
        ShowMenuAndTitle();
    }
    if (m_bAlwaysOnTop) {
        // The flags leave position, size and activation alone, so the zeros are ignored and only
        // the stacking order changes.
        SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // GetInt fills an int, so the colour passes through this local before it becomes a COLORREF.
    // The default 0xFFFFFF is white.
    int color = 0;
    provider->GetInt(Zav::display::kTransparencyModeKey, m_nTransparencyMode, 0);
    provider->GetInt(Zav::display::kTransparencyPercentKey, m_nTransparencyPercent, 30);
    provider->GetInt(Zav::display::kTransparencyS52ColorKey, m_nS52Color, 1);
    provider->GetInt(Zav::display::kTransparencyRgbColorKey, color, 0xFFFFFF);
    m_crTransparencyColor = static_cast<COLORREF>(color);
    // Applied only after mode, percentage and both colours have been read, so it does not run on a
    // half-loaded set.
    if (m_nTransparencyMode != 0) {
        ApplyTransparency();
    }
    LoadSettings(provider.get());
}

void CDspMainFrame::SaveWindowSettings()
{
    std::unique_ptr<ISettingsProvider> provider = Zav::display::OpenSettingsForSave(*this);
    if (provider == nullptr) {
        return;
    }
    DisplaySettingsRecord record{};
    record.windowPlacement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(&record.windowPlacement);
    const CControlBar* toolBar = GetControlBar(AFX_IDW_TOOLBAR);
    const CControlBar* statusBar = GetControlBar(AFX_IDW_STATUS_BAR);
    // Reads the bar's own WS_VISIBLE bit, which stays set while the frame itself is hidden, so
    // closing a hidden frame does not record its bars as switched off. A missing bar is saved as
    // 0.
    record.toolBarVisible = toolBar != nullptr && (toolBar->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0;
    record.statusBarVisible = statusBar != nullptr && (statusBar->GetStyle() & WS_VISIBLE) != 0 ? 1 : 0;
    record.menuAndTitle = m_bMenuAndTitle;
    record.alwaysOnTop = m_bAlwaysOnTop;
    record.refreshRate = m_fRefreshRate;
    provider->WriteDisplaySettings(record);
    provider->WriteInt(Zav::display::kTransparencyModeKey, m_nTransparencyMode);
    provider->WriteInt(Zav::display::kTransparencyPercentKey, m_nTransparencyPercent);
    provider->WriteInt(Zav::display::kTransparencyS52ColorKey, m_nS52Color);
    provider->WriteDword(Zav::display::kTransparencyRgbColorKey, m_crTransparencyColor);
    SaveSettings(provider.get());
    provider->WriteBarState(this, CString());
    if (m_bXmlSettings) {
        const CString folder = XmlSettingsFolder();
        CreateFolderTree(folder);
        // The cast holds because OpenSettingsForSave returns a CZAVSettings whenever
        // m_bXmlSettings is set; the two conditions have to stay in step.
        auto* xml = static_cast<CZAVSettings*>(provider.get());
        if (!xml->Save(folder)) {
            const CString file =
                CZAVSettings::MakeSettingsFileName(Zav::display::XmlSettingsApplication(), m_strDisplayName);
            // Looked up only after a failed save, to add the reason to the message. When no link
            // is at fault the last three arguments are empty and the text ends after the file
            // name.
            const std::string why = Zav::display::LinkProblem(folder, file);
            QLog::LogPrintf(QLog::Warning, "Display: settings could not be saved in %s\\%s%s%s%s",
                            static_cast<const char*>(folder), static_cast<const char*>(file),
                            why.empty() ? "" : " (it cannot be opened: ", why.c_str(), why.empty() ? "" : ")");
        }
    }
}
