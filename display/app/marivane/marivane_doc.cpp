// The echo-sounder document: construction from the project settings, the
// display records of the selected systems, the settings commands with their
// OK paths, and the depth correction, auto range and fix operations that
// turn the worker's records into what the plot draws.
#include "display/app/marivane/marivane_doc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "display/app/dia_display_colors.h"
#include "display/app/dia_system_properties.h"
#include "display/app/dia_view_properties.h"
#include "display/app/marivane/colour_map_notice.h"
#include "display/app/marivane/main_frame.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_worker_thread.h"
#include "foundation/files/program_info.h"
#include "foundation/math/plane_offsets.h"
#include "foundation/time/windows_time.h"
#include "platform/mfc/string_table.h"
#include "platform/suite/unit_library.h"
#include "survey_config/lists/echo_sounder_depth.h"
#include "survey_config/lists/obs_def.h"
#include "survey_config/records/record_types.h"
#include "survey_config/units/quantity_types.h"

using Zav::display::DocumentLockGuard;
using Zav::display::Waits;

namespace {

constexpr int kSurveyUnit = 25;
// Bounds both project values so that the casts to int in the constructor hold: the widest possible
// range is 2,000,000.
constexpr double kProjectValueLimit = 1e6;

// Commands of menu 128 that the document handles.
constexpr UINT kCmdViewProperties = 32772;
// These identifiers have to match the items of menu 128; the message map below ties each one to
// its handler.
constexpr UINT kCmdAutoRange = 32773;
constexpr UINT kCmdShowLines = 32774;
constexpr UINT kCmdShowGrid = 32776;
constexpr UINT kCmdSelectSystems = 32780;
constexpr UINT kCmdViewColors = 32781;
constexpr UINT kCmdShowAnnotation = 32782;
constexpr UINT kCmdShowBigDots = 32783;
constexpr UINT kCmdCorrectionRaw = 32794;
constexpr UINT kCmdCorrectionSurface = 32795;
constexpr UINT kCmdCorrectionChart = 32796;

// Brings the SYSTEMTIME fields of the fix and the navigation results into the type that AddFix can
// compare and subtract.
CZAVTime TimeOf(const SYSTEMTIME& time)
{
    return CZAVTime(SystemTimeToTimeValue(time));
}

} // namespace

// Lets the document template create the document from its runtime class, which requires the
// constructor without arguments.
IMPLEMENT_DYNCREATE(CMarivaneDoc, CDspDoc)

BEGIN_MESSAGE_MAP(CMarivaneDoc, CDspDoc)
ON_COMMAND(kCmdViewProperties, OnViewProperties)
ON_COMMAND(kCmdAutoRange, OnAutoRange)
ON_COMMAND(kCmdShowLines, OnShowLines)
ON_COMMAND(kCmdShowGrid, OnShowGrid)
ON_COMMAND(kCmdSelectSystems, OnSelectSystems)
ON_COMMAND(kCmdViewColors, OnViewColors)
ON_COMMAND(kCmdShowAnnotation, OnShowAnnotation)
ON_COMMAND(kCmdShowBigDots, OnShowBigDots)
ON_COMMAND(kCmdCorrectionRaw, OnCorrectionRaw)
ON_COMMAND(kCmdCorrectionSurface, OnCorrectionSurface)
ON_COMMAND(kCmdCorrectionChart, OnCorrectionChart)
ON_UPDATE_COMMAND_UI(kCmdAutoRange, OnUpdateAutoRange)
ON_UPDATE_COMMAND_UI(kCmdShowLines, OnUpdateShowLines)
ON_UPDATE_COMMAND_UI(kCmdShowGrid, OnUpdateShowGrid)
ON_UPDATE_COMMAND_UI(kCmdShowAnnotation, OnUpdateShowAnnotation)
ON_UPDATE_COMMAND_UI(kCmdShowBigDots, OnUpdateShowBigDots)
ON_UPDATE_COMMAND_UI(kCmdCorrectionRaw, OnUpdateCorrectionRaw)
ON_UPDATE_COMMAND_UI(kCmdCorrectionSurface, OnUpdateCorrectionSurface)
ON_UPDATE_COMMAND_UI(kCmdCorrectionChart, OnUpdateCorrectionChart)
END_MESSAGE_MAP()

CString CMarivaneDoc::DefaultColourMapPath()
{
    CString format;
    // The string resource has to hold exactly one %s, since a single argument is passed to Format
    // below.
    if (!format.LoadString(kDefaultColourMapString)) {
        format = "%s\\Color Maps\\zav.clr";
    }
    CString folder = GetProgramFolder(true);
    // The empty test comes first because an empty string has no last character to index.
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\') {
        folder += "\\";
    }
    CString path;
    path.Format(format, static_cast<LPCSTR>(folder));
    return path;
}

CMarivaneDoc::CMarivaneDoc()
{
    // The bucket count can only be chosen while the map is still empty, so this precedes any
    // SetAt.
    m_Systems.InitHashTable(17);
    m_ValueFilter.SetWindowSize(5);
    m_ValueFilter.m_factor = 1.0;

    // The project's path as it was written, in either form (CColorScale::Load).
    m_strColorMapPath = m_ProjectSettings.GetEntryPath(0, 0, false);
    // A project path with no file behind it is replaced at once, so later loads start from the
    // default map.
    if (!CColorScale::FileAt(m_strColorMapPath)) {
        m_strColorMapPath = DefaultColourMapPath();
    }

    // The depth window of the project's first colour-map entry; values that
    // cannot be a depth keep the built-in window.
    double first = 0.0;
    double second = 0.0;
    m_ProjectSettings.GetEntryValues(0, 0, first, second);
    // Both values must be finite and within the limit before the casts below, because converting
    // an out-of-range double to int is undefined.
    if (std::isfinite(first) && std::isfinite(second) && std::fabs(first) <= kProjectValueLimit &&
        std::fabs(second) <= kProjectValueLimit) {
        // The values count upwards and depth counts downwards, hence the sign change. With first
        // -45 and second -5 the window starts at 5 and spans 40, so it ends at 45. Fractions are
        // cut off, and equal values still give a range of 2.
        m_ViewProperties.VP_StartDepth = static_cast<int>(-second);
        m_ViewProperties.VP_Range = static_cast<int>(std::max(std::fabs(second - first), 2.0));
    }
    m_nAutoRangeWindow = m_ViewProperties.VP_Range;
    // EvaluateDepthRecord hands this profile to every depth computation, so it has to exist before
    // the first record is evaluated.
    m_pVelocityProfile = new Zav::Svp::CVelocityProfile;
}

CMarivaneDoc::~CMarivaneDoc()
{
    // The map stores plain pointers and would not delete the records itself.
    DeleteSystemRecords();
}

BOOL CMarivaneDoc::OnNewDocument()
{
    return CDspDoc::OnNewDocument() ? TRUE : FALSE;
}

void CMarivaneDoc::DeleteSystemRecords()
{
    // GetNextAssoc moves the position on before the record is deleted, and deleting a record does
    // not alter the map. Until RemoveAll the map holds dangling pointers, so nothing may look up a
    // record in between.
    for (POSITION position = m_Systems.GetStartPosition(); position != nullptr;) {
        int id = 0;
        sSystemData* record = nullptr;
        m_Systems.GetNextAssoc(position, id, record);
        delete record;
    }
    m_Systems.RemoveAll();
}

void CMarivaneDoc::OnConfigurationCleared()
{
    DeleteSystemRecords();
}

double CMarivaneDoc::AxisSpan() const
{
    switch (m_ViewProperties.VP_Mode) {
    case 0:
        // The setting is a signed int that holds an unsigned value; without the inner cast a value
        // above INT_MAX would become a negative span.
        return static_cast<double>(static_cast<unsigned>(m_ViewProperties.VP_Timespan));
    case 1:
        return static_cast<double>(static_cast<unsigned>(m_ViewProperties.VP_Plotwidth));
    default:
        return 0.0;
    }
}

bool CMarivaneDoc::LockUi()
{
    // False also when the document has no lock at all. Only a true result may be paired with
    // UnlockUi.
    return m_pLock != nullptr && m_pLock->Lock(Waits().documentLockMs) != FALSE;
}

void CMarivaneDoc::UnlockUi()
{
    if (m_pLock != nullptr) {
        m_pLock->Unlock();
    }
}

void CMarivaneDoc::Redraw()
{
    UpdateAllViews(nullptr, DSP_REBUILD_BACKGROUND);
}

void CMarivaneDoc::RescaleColourScale()
{
    // The start is widened to double before the range is added, so the sum cannot overflow an int.
    m_ColorScale.Rescale(m_ViewProperties.VP_StartDepth,
                         static_cast<double>(m_ViewProperties.VP_StartDepth) + m_ViewProperties.VP_Range);
}

void CMarivaneDoc::ApplyConfiguration()
{
    // The set is matched against the definition lists first, so entries used after this call agree
    // with the current configuration.
    m_SelectedSystems.UpdateFromDefinitions(m_SysDefList, m_ObsDefList, m_HdrList, m_NodeDefList);
    // A map that is no longer one (replaced meanwhile) leaves the scale as it
    // was; LoadSettings has said it of a stored path.
    if (CColorScale::FileAt(m_strColorMapPath) && m_ColorScale.LoadOrKeep(m_strColorMapPath)) {
        RescaleColourScale();
    }
    const int unit = GetUnitConstant();
    // Overwrites the unit chosen in the view properties dialog: the unit library decides again
    // each time a configuration is applied.
    m_ViewProperties.VP_Unit = (unit == 2 || unit == 4) ? 1 : 0;
}

void CMarivaneDoc::RebuildSystemRecords()
{
    // The tracks get a span ten per cent longer than the visible axis: a 60-second axis gives 66.
    const double span = 1.1 * AxisSpan();
    for (const auto& [id, entry] : m_SelectedSystems) {
        auto* record = new sSystemData;
        // An observation id of 0 means that none is chosen. The pointers lead into the definition
        // lists, so the record must be gone before those lists are emptied; OnConfigurationCleared
        // sees to that.
        record->pObsDef = entry.observationId != 0 ? m_ObsDefList.Find(entry.observationId) : nullptr;
        record->pWcdObsDef = entry.wcdObservationId != 0 ? m_ObsDefList.Find(entry.wcdObservationId) : nullptr;
        record->track.SetAxisMode(m_ViewProperties.VP_Mode);
        record->track.SetSpan(span);
        sSysDef* system = m_SysDefList.Find(id);
        record->pSinglebeamHeader = system != nullptr ? m_HdrList.FindSinglebeamHeader(system, nullptr, nullptr)
                                                      : nullptr;
        // The old record has to be deleted before SetAt overwrites its pointer, or it would leak.
        // Its samples and pings go with it, and pointers obtained earlier from GetSystemData for
        // this id become invalid.
        sSystemData* previous = nullptr;
        if (m_Systems.Lookup(id, previous)) {
            delete previous;
        }
        m_Systems.SetAt(id, record);
        // The document has a single water-column image, so if several entries had the flag, the
        // last one visited would set its palette and limits.
        if (entry.showWcd) {
            sWcdSettings settings;
            settings.paletteMode = entry.wcdPaletteMode;
            settings.palette = entry.wcdPalette;
            settings.minIntensity = entry.wcdMinIntensity;
            settings.maxIntensity = entry.wcdMaxIntensity;
            m_WcdImage.SetSettings(settings);
        }
    }
}

sSystemData* CMarivaneDoc::GetSystemData(int systemId)
{
    // Null for an unknown id. The map keeps ownership, and the pointer is good only until the
    // records are rebuilt or deleted, so use it under the document lock.
    sSystemData* record = nullptr;
    return m_Systems.Lookup(systemId, record) ? record : nullptr;
}

sSystemData* CMarivaneDoc::GetFocusSystemData()
{
    // Null in two cases: no entry has the focus, or the focus entry has no display record yet.
    auto focus = m_SelectedSystems.FindFocus();
    return focus == m_SelectedSystems.end() ? nullptr : GetSystemData(focus->first);
}

sSystemData* CMarivaneDoc::GetWcdSystemData()
{
    auto shown = m_SelectedSystems.FindShowWcd();
    return shown == m_SelectedSystems.end() ? nullptr : GetSystemData(shown->first);
}

void CMarivaneDoc::RefreshSoundVelocityReaders(bool& stale)
{
    // The flag belongs to the caller. EvaluateDepthRecord raises it whenever it meets velocity
    // mode 3, and the next call here hands the definitions over again and lowers it.
    if (!stale) {
        return;
    }
    m_SvReaders.SetObsDefinitions(m_ObsDefList);
    stale = false;
}

CString CMarivaneDoc::BuildTitle()
{
    auto focus = m_SelectedSystems.FindFocus();
    if (focus == m_SelectedSystems.end()) {
        return CString();
    }
    const CString system = SelectedSystemSet::GetDisplayText(focus->second);
    // A correction mode outside 0 to 2 leaves this empty, and the title then ends after the dash.
    const char* correction = "";
    switch (m_ViewProperties.VP_Correction) {
    case 0: correction = "Raw - Depth below Transducer"; break;
    case 1: correction = "Corrected - Depth below Surface"; break;
    case 2: correction = "Corrected - Water Depth on Chart datum"; break;
    default: break;
    }
    CString title;
    title.Format("%s - %s", static_cast<LPCSTR>(system), correction);
    return title;
}

void CMarivaneDoc::UpdateTitle()
{
    const CString title = BuildTitle();
    if (title.IsEmpty()) {
        return;
    }
    // The cast yields null when there is no main window or it is of another class, and the title
    // is then dropped.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
        frame->SetStatusText(title, 0);
    }
}

void CMarivaneDoc::ClearAllSamples()
{
    {
        // The inner block releases the lock before the redraw. If the lock is not obtained in
        // time, nothing is cleared and nothing is redrawn.
        DocumentLockGuard lock(m_pLock, Waits().documentLockMs);
        if (!lock.Held()) {
            return;
        }
        m_Fixes.clear();
        for (POSITION position = m_Systems.GetStartPosition(); position != nullptr;) {
            int id = 0;
            sSystemData* record = nullptr;
            m_Systems.GetNextAssoc(position, id, record);
            // Back to the unset time, as in a new record, so the cleared track does not carry on
            // from an old depth time.
            record->lastDepthTime = CZAVTime();
            record->track.Clear();
            record->pings.clear();
        }
        m_WcdImage.Reset();
    }
    Redraw();
}

// ---- OK paths of the settings dialogs ----------------------------------------

void CMarivaneDoc::ApplyViewProperties(const ViewProperties& values)
{
    ViewProperties& vp = m_ViewProperties;
    vp.VP_Mode = values.VP_Mode;
    vp.VP_StartDepth = values.VP_StartDepth;
    vp.VP_Range = values.VP_Range;
    vp.VP_Timespan = values.VP_Timespan;
    vp.VP_Plotwidth = values.VP_Plotwidth;
    vp.VP_Annotation = values.VP_Annotation;
    vp.VP_AutoRange = values.VP_AutoRange;
    vp.VP_Grid = values.VP_Grid;
    vp.VP_Lines = values.VP_Lines;
    vp.VP_BigDots = values.VP_BigDots;
    vp.VP_Correction = values.VP_Correction;
    vp.VP_Unit = values.VP_Unit;
    {
        DocumentLockGuard lock(m_pLock, Waits().documentLockMs);
        if (lock.Held()) {
            // AxisSpan reads the mode and extents from m_ViewProperties, so the assignments above
            // must come first. A distance axis with a plot width of 100 gives the tracks a span of
            // 110.
            const double span = 1.1 * AxisSpan();
            for (const auto& [id, entry] : m_SelectedSystems) {
                // A selected system may have no record, in which case there is no track to adjust.
                if (sSystemData* record = GetSystemData(id)) {
                    record->track.SetAxisMode(vp.VP_Mode);
                    record->track.SetSpan(span);
                }
            }
            m_nAutoRangeWindow = vp.VP_Range;
        }
    }
    RescaleColourScale();
    Redraw();
    UpdateTitle();
}

void CMarivaneDoc::ApplySystemSelection(const SelectedSystemSet& set, int rainbowFlag, const CString& colourMapPath)
{
    // A chosen map that does not load (the chooser takes a name with no
    // file behind it, or a file that is no colour map) is said as a stored
    // one is at a start: the path is kept and stored all the same, and the
    // scale keeps the map it had.
    bool mapNotLoaded = false;
    std::string why;
    {
        DocumentLockGuard lock(m_pLock, Waits().documentLockMs);
        // Without the lock none of the choices is taken over: flag, path and set change together
        // or not at all.
        if (!lock.Held()) {
            return;
        }
        m_ViewProperties.VP_RainbowColor = rainbowFlag == 1 ? 1 : 0;
        m_strColorMapPath = colourMapPath;
        // With the flag off, the path is only remembered and the file is not opened.
        if (m_ViewProperties.VP_RainbowColor) {
            if (m_ColorScale.LoadOrKeep(m_strColorMapPath, &why)) {
                RescaleColourScale();
            } else {
                mapNotLoaded = true;
            }
        }
        m_SelectedSystems = set;
        auto shown = m_SelectedSystems.FindShowWcd();
        if (shown != m_SelectedSystems.end()) {
            sWcdSettings settings;
            settings.paletteMode = shown->second.wcdPaletteMode;
            settings.palette = shown->second.wcdPalette;
            settings.minIntensity = shown->second.wcdMinIntensity;
            settings.maxIntensity = shown->second.wcdMaxIntensity;
            m_WcdImage.SetSettings(settings);
        }
    }
    // Said only after the lock has been released, so that the notice cannot hold up the worker
    // however long it takes.
    if (mapNotLoaded) {
        // The loader's reason is used only when there is a file to complain about; otherwise the
        // text explains why the path leads to none.
        SayColourMapNotLoaded(colourMapPath, CColorScale::FileAt(colourMapPath) ? why : WhyNoColourMapAt(colourMapPath));
    }
    Redraw();
    UpdateTitle();
}

void CMarivaneDoc::ApplyViewColours(const int colours[4])
{
    // Reads exactly four values in the order background, main grid, wing grid, fix; the caller's
    // array must hold them all.
    std::copy(colours, colours + 4, m_ViewProperties.colors);
    Redraw();
}

// ---- Depth correction, auto range and fixes ------------------------------------

void CMarivaneDoc::EvaluateDepthRecord(sObsDef* obsDef, const sSinglebeamRecord& record, double* depth,
                                       bool& svStale)
{
    // This return and the next leave *depth and the observation's calibration untouched, so the
    // caller has to give its depth variable a value beforehand.
    if (obsDef == nullptr) {
        return;
    }
    const sEsDtmDef* definition = m_EsDtmDefList.FindBySystem(obsDef->SystemId);
    if (definition == nullptr) {
        return;
    }
    const double factor = GetQuantityConversionFactor(kSurveyUnit, obsDef->QuantityType);
    // Only velocity mode 2 passes the unit factor on to the computation; in the other modes the
    // scale is a neutral 1.0.
    const double ratioScale = definition->VelocityMode == 2 ? factor : 1.0;
    double givenVelocity = 0.0;
    // In mode 3 the sound velocity comes from another observation, looked up at the record's own
    // time and converted with the factor. In the other modes it stays 0.
    if (definition->VelocityMode == 3) {
        svStale = true;
        CZAVTime time;
        GetRecordTime(time, '0', &record);
        givenVelocity = m_SvReaders.GetSoundVelocity(definition->VelocityObsId, time) * factor;
    }
    // Starts as the measured depth, so the caller still receives a usable value when the
    // computation fails without changing it.
    double rawDepth = record.Depth;
    double velocityUsed = 0.0;
    double correctedVelocity = 0.0;
    double draft = 0.0;
    const bool ok = ComputeEchoSounderDepth(&record, definition, givenVelocity, m_pVelocityProfile, ratioScale,
                                            &rawDepth, nullptr, nullptr, nullptr, &velocityUsed,
                                            &correctedVelocity, &draft);
    if (depth != nullptr) {
        *depth = rawDepth;
    }
    obsDef->Offset1 = 0.0;
    obsDef->Offset2 = ok ? draft : 0.0;
    // With a corrected velocity of 1480 and a used one of 1500 the scale is about 0.987; with a
    // draft of 2, a raw depth of 30 becomes about 31.6 below the surface. A failed computation or
    // a used velocity of 0 gives scale 0, which also avoids the division.
    obsDef->Scale = ok && velocityUsed > 0.0 ? correctedVelocity / velocityUsed : 0.0;
}

void CMarivaneDoc::AppendSample(sSystemData& system, int pingNumber, float d, float a, float b, float c, float scale)
{
    DisplaySample sample;
    // The time is taken from the record and not passed in, so the caller must set lastDepthTime
    // before each call.
    sample.time = system.lastDepthTime;
    sample.pingNumber = pingNumber;
    sample.d = d;
    sample.speed = std::fabs(m_Results.speed);
    sample.distance = 0.0;
    sample.a = a;
    sample.b = b;
    sample.c = c;
    sample.scale = scale;
    system.track.Append(sample, false);

    // Every system's sample goes into its track, but only the focus system feeds the filter;
    // otherwise the automatic window would waver between the depths of different systems.
    auto focus = m_SelectedSystems.FindFocus();
    if (focus == m_SelectedSystems.end() || system.pObsDef == nullptr ||
        focus->first != system.pObsDef->SystemId) {
        return;
    }
    const double dd = d;
    double v = dd;
    // The same formulas as GetCorrectedDepth, which the plot uses; change both together or the
    // automatic window will no longer fit the drawn depths. With a 0.98, d 30, b 2 and c 1.5, mode
    // 0 gives 30, mode 1 gives 31.4 and mode 2 gives 27.9, each then multiplied by scale.
    switch (m_ViewProperties.VP_Correction) {
    case 1: v = static_cast<double>(a) * dd + static_cast<double>(b); break;
    case 2: v = static_cast<double>(a) * dd - static_cast<double>(c); break;
    default: break;
    }
    // The mode is applied on entry, so values already in the filter keep the correction that was
    // set when they were added.
    m_ValueFilter.AddValue(static_cast<double>(scale) * v);
}

void CMarivaneDoc::AutoRange(int* start, int* end)
{
    const ViewProperties& vp = m_ViewProperties;
    // Added in 64 bits, because start and range are free int settings whose sum may exceed an int.
    const long long configuredEnd = static_cast<long long>(vp.VP_StartDepth) + vp.VP_Range;
    auto configured = [&] {
        *start = vp.VP_StartDepth;
        *end = static_cast<int>(std::clamp<long long>(configuredEnd, INT_MIN, INT_MAX));
    };
    // Both outputs are filled before any test, so each early return below leaves the caller with
    // the configured window.
    configured();
    if (!vp.VP_AutoRange) {
        return;
    }
    const int r = vp.VP_Range;
    m_nAutoRangeWindow = r;
    // A range of 0 or below has no half-range step: the configured window.
    if (m_ValueFilter.GetCount() == 0 || r <= 0) {
        return;
    }
    const double v = m_ValueFilter.Filter(nullptr);
    if (!std::isfinite(v)) {
        return;
    }
    const double range = r;
    const double half = range / 2.0;
    // The window's deep end. For v of 0 or more it starts at one full range, so shallow depths
    // keep a window from 0: range 20 and v 8 give 0 to 20. For a negative v it starts one range
    // above v, and the steps below bring it back to v.
    double bottom = v < 0.0 ? v - range : range;
    if (v > bottom) {
        // The smallest number of half-range steps that reaches v.
        bottom += std::ceil((v - bottom) / half) * half;
    }
    // Keeps v away from the deep edge. With range 20 and margin 20 per cent, 4 units must remain:
    // v 25 steps to 30, leaves 5 and gives 10 to 30, while v 27 leaves only 3, so another half
    // range makes it 20 to 40.
    if (m_nAutoRangeMargin / 100.0 * range > bottom - v) {
        bottom += half;
    }
    // Rounded towards zero and limited while still a double, so that the cast to int is defined
    // for extreme values too.
    const double top = std::clamp(std::trunc(bottom - range), static_cast<double>(INT_MIN),
                                  static_cast<double>(INT_MAX));
    *start = static_cast<int>(top);
    *end = static_cast<int>(std::clamp<long long>(static_cast<long long>(*start) + r, INT_MIN, INT_MAX));
}

void CMarivaneDoc::AddFix()
{
    const CZAVTime fixTime = TimeOf(m_Fix.time);
    const CZAVTime resultsTime = TimeOf(m_Results.time);
    double dt = 0.0;
    // If either time is unset the difference would mean nothing, so dt stays 0 and the position is
    // taken as the results give it.
    if (fixTime != CZAVTime() && resultsTime != CZAVTime()) {
        dt = fixTime - resultsTime;
    }
    double easting = m_Results.easting;
    double northing = m_Results.northing;
    // A speed, course or time difference that is not finite would spoil the coordinates, so the
    // position is then used without dead reckoning.
    if (std::isfinite(dt) && std::isfinite(m_Results.speed) && std::isfinite(m_Results.course)) {
        DeadReckonPosition(easting, northing, m_Results.speed, m_Results.course, dt);
    }

    DocumentLockGuard lock(m_pLock, Waits().documentLockMs);
    if (!lock.Held()) {
        return;
    }
    sSystemData* focus = GetFocusSystemData();
    // Fixes are kept only alongside depth samples of the focus system; without any, the fix is
    // dropped.
    if (focus == nullptr || focus->track.Samples().empty()) {
        return;
    }
    FixRecord fix;
    fix.easting = easting;
    fix.northing = northing;
    fix.fixNumber = m_Fix.fixNumber;
    fix.time = fixTime;
    // Only a fix strictly later than the last one is added, so a repeated call with the same fix
    // changes nothing and the list stays in time order. The trimming below relies on that order.
    if (m_Fixes.empty() || (!(fix == m_Fixes.back()) && fix.time > m_Fixes.back().time)) {
        m_Fixes.push_back(fix);
    }
    const auto& samples = focus->track.Samples();
    // Samples that all share one time span no interval to trim against, so every fix is kept.
    if (samples.front().time != samples.back().time) {
        // Drops fixes older than the oldest sample but leaves at least one. With samples from
        // 10:00, fixes at 9:58, 9:59 and 10:01 shrink to the last one.
        while (m_Fixes.size() > 1 && m_Fixes.front().time < samples.front().time) {
            m_Fixes.pop_front();
        }
    }
}

// ---- IPreviewRendering ------------------------------------------------------------

void CMarivaneDoc::ApplyWcdPreview(const sWcdSettings& settings)
{
    // The settings reach only the image and not the entry in m_SelectedSystems;
    // ApplySystemSelection makes them lasting.
    m_WcdImage.SetSettings(settings);
    Redraw();
}

void CMarivaneDoc::GetWcdAutoRange(int* minIntensity, int* maxIntensity)
{
    m_WcdImage.ComputeAutoRange(minIntensity, maxIntensity);
}

// ---- Commands -------------------------------------------------------------------------

void CMarivaneDoc::OnViewProperties()
{
    const ViewProperties& vp = m_ViewProperties;
    CDiaViewProperties dialog;
    dialog.m_nMode = vp.VP_Mode;
    dialog.m_nStartDepth = vp.VP_StartDepth;
    dialog.m_nRange = vp.VP_Range;
    dialog.m_nTimespan = static_cast<UINT>(vp.VP_Timespan);
    dialog.m_nPlotwidth = static_cast<UINT>(vp.VP_Plotwidth);
    dialog.m_bAnnotation = vp.VP_Annotation;
    dialog.m_bAutoRange = vp.VP_AutoRange;
    dialog.m_bGrid = vp.VP_Grid;
    dialog.m_bLines = vp.VP_Lines;
    dialog.m_bBigDots = vp.VP_BigDots;
    dialog.m_nCorrection = vp.VP_Correction;
    dialog.m_nUnit = vp.VP_Unit;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // Copied from the document after the dialog has closed, so the rainbow flag and colours, which
    // the dialog does not hold, are passed on unchanged.
    ViewProperties values = vp;
    values.VP_Mode = dialog.m_nMode;
    values.VP_StartDepth = dialog.m_nStartDepth;
    values.VP_Range = dialog.m_nRange;
    values.VP_Timespan = static_cast<int>(dialog.m_nTimespan);
    values.VP_Plotwidth = static_cast<int>(dialog.m_nPlotwidth);
    values.VP_Annotation = dialog.m_bAnnotation;
    values.VP_AutoRange = dialog.m_bAutoRange;
    values.VP_Grid = dialog.m_bGrid;
    values.VP_Lines = dialog.m_bLines;
    values.VP_BigDots = dialog.m_bBigDots;
    values.VP_Correction = dialog.m_nCorrection;
    values.VP_Unit = dialog.m_nUnit;
    ApplyViewProperties(values);
}

void CMarivaneDoc::OnSelectSystems()
{
    CDiaSystemProperties dialog(this, AfxGetMainWnd());
    // The dialog edits this copy, so cancelling leaves the document's set as it was.
    SelectedSystemSet workingCopy;
    {
        // Held only for the copy: the lock is released before the modal dialog opens, and the
        // worker can go on filling records meanwhile.
        DocumentLockGuard lock(m_pLock, Waits().documentLockMs);
        if (!lock.Held()) {
            return;
        }
        workingCopy = m_SelectedSystems;
    }
    dialog.m_pSystems = &workingCopy;
    dialog.m_nColorMode = m_ViewProperties.VP_RainbowColor ? 1 : 0;
    dialog.m_strColorMapPath = m_strColorMapPath;
    if (dialog.DoModal() == IDOK) {
        ApplySystemSelection(workingCopy, dialog.m_nColorMode, dialog.m_strColorMapPath);
    }
}

void CMarivaneDoc::OnViewColors()
{
    CDiaDisplayColors dialog;
    dialog.m_nBackground = m_ViewProperties.colors[0];
    dialog.m_nGridMain = m_ViewProperties.colors[1];
    dialog.m_nGridWing = m_ViewProperties.colors[2];
    dialog.m_nFix = m_ViewProperties.colors[3];
    if (dialog.DoModal() == IDOK) {
        const int colours[4] = {dialog.m_nBackground, dialog.m_nGridMain, dialog.m_nGridWing, dialog.m_nFix};
        ApplyViewColours(colours); // redraws
        return;
    }
    Redraw(); // cancelling still redraws
}

void CMarivaneDoc::OnAutoRange()
{
    m_ViewProperties.VP_AutoRange = !m_ViewProperties.VP_AutoRange;
    if (!m_ViewProperties.VP_AutoRange) {
        // With the flag off, AutoRange returns the configured window again, and the colour scale
        // is put back onto that same window.
        RescaleColourScale();
    }
    Redraw();
}

void CMarivaneDoc::OnShowLines()
{
    m_ViewProperties.VP_Lines = !m_ViewProperties.VP_Lines;
    Redraw();
}

void CMarivaneDoc::OnShowGrid()
{
    m_ViewProperties.VP_Grid = !m_ViewProperties.VP_Grid;
    Redraw();
}

void CMarivaneDoc::OnShowAnnotation()
{
    m_ViewProperties.VP_Annotation = !m_ViewProperties.VP_Annotation;
    Redraw();
}

void CMarivaneDoc::OnShowBigDots()
{
    m_ViewProperties.VP_BigDots = !m_ViewProperties.VP_BigDots;
    Redraw();
}

void CMarivaneDoc::OnCorrectionRaw()
{
    // No sample is recalculated: each keeps its raw depth with its own a, b and c, and
    // GetCorrectedDepth applies the mode when asked. Only the status text is renewed here.
    m_ViewProperties.VP_Correction = 0;
    UpdateTitle();
}

void CMarivaneDoc::OnCorrectionSurface()
{
    m_ViewProperties.VP_Correction = 1;
    UpdateTitle();
}

void CMarivaneDoc::OnCorrectionChart()
{
    m_ViewProperties.VP_Correction = 2;
    UpdateTitle();
}

void CMarivaneDoc::OnUpdateAutoRange(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_AutoRange != 0); }
void CMarivaneDoc::OnUpdateShowLines(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_Lines != 0); }
void CMarivaneDoc::OnUpdateShowGrid(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_Grid != 0); }
void CMarivaneDoc::OnUpdateShowAnnotation(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_Annotation != 0); }
void CMarivaneDoc::OnUpdateShowBigDots(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_BigDots != 0); }
// The three correction items behave like radio buttons: one setting is compared with 0, 1 and 2,
// so at most one item is checked.
void CMarivaneDoc::OnUpdateCorrectionRaw(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_Correction == 0); }
void CMarivaneDoc::OnUpdateCorrectionSurface(CCmdUI* state)
{
    state->SetCheck(m_ViewProperties.VP_Correction == 1);
}
void CMarivaneDoc::OnUpdateCorrectionChart(CCmdUI* state) { state->SetCheck(m_ViewProperties.VP_Correction == 2); }
