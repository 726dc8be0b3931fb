// CMarivaneDoc: the echo-sounder display's document. On top of the framework
// document it keeps what the depth plot shows: the view settings, the
// selected systems with one display record each (depth track and
// water-column pings), the fix annotations, the auto-range filter, the colour
// scale and the water-column image. The worker fills the records under the
// document lock; the depth correction, auto range and fix operations turn
// what it reads into what the plot draws.
#pragma once

#include <list>
#include <memory>

#include "display/app/display_sample_track.h"
#include "display/app/preview_rendering.h"
#include "display/app/selected_system_set.h"
#include "display/app/value_filters.h"
#include "display/app/water_column_image.h"
#include "display/controls/color_scale.h"
#include "display/framework/dsp_doc.h"
#include "foundation/time/zav_time.h"
#include "libraries/decode/water_column_ping.h"
#include "platform/mfc/map.h"
#include "survey_config/sound_velocity/sv_obs_readers.h"

struct sObsDef;
struct sSinglebeamRecord;

// The depth plot's view settings, stored under the "VP_" keys and "View
// Colors" by the main frame.
struct ViewProperties {
    int VP_Mode = 0;          // 0 time axis, 1 distance axis
    int VP_AutoRange = 1;
    int VP_Grid = 1;
    int VP_Lines = 1;
    int VP_Annotation = 0;
    int VP_RainbowColor = 0;
    int VP_Range = 20;        // display units
    int VP_StartDepth = 0;    // display units
    int VP_Timespan = 60;     // seconds (stored unsigned)
    int VP_Plotwidth = 100;   // display units (stored unsigned)
    int VP_BigDots = 1;
    int VP_Correction = 0;    // 0 raw, 1 below surface, 2 chart depth
    int VP_Unit = 0;          // 0 metres, 1 feet
    int colors[4] = {1, 17, 18, 6}; // S-52 tokens: background, grid main, grid wing, fix
};

// One fix annotation.
struct FixRecord {
    double easting = 0.0;
    double northing = 0.0;
    int fixNumber = 0;
    CZAVTime time;
    bool operator==(const FixRecord& other) const
    {
        return easting == other.easting && northing == other.northing && fixNumber == other.fixNumber &&
               time == other.time;
    }
};

// The display record of one selected system.
struct sSystemData {
    sObsDef* pObsDef = nullptr;     // depth observation, not owned
    sObsDef* pWcdObsDef = nullptr;  // raw-samples observation, not owned
    CZAVTime lastDepthTime;         // unset at first
    CZAVTime lastPingTime;          // unset at first
    DisplaySampleTrack track;
    std::list<std::unique_ptr<WaterColumnPing>> pings; // oldest first, at most kMaxPings
    void* pSinglebeamHeader = nullptr; // not owned
};

class CMarivaneDoc : public CDspDoc, public IPreviewRendering {
    DECLARE_DYNCREATE(CMarivaneDoc)

public:
    static constexpr std::size_t kMaxPings = 1000;
    static constexpr UINT kDefaultColourMapString = 42619;

    // Defaults, colour-map path and depth window from the project settings
    // (entry (0, 0)), value filter window 5 and factor 1.0, a velocity
    // profile for the document base.
    CMarivaneDoc();
    ~CMarivaneDoc() override;

    BOOL OnNewDocument() override;
    // The definition lists were emptied: the records point into them, so
    // they go (under the caller's lock).
    void OnConfigurationCleared() override;

    // ---- Configuration and title (user-interface thread) ----------------------
    // Brings the set in line with the definitions, rescales the colour scale
    // when its file loads, and takes VP_Unit from the unit library's current
    // unit (2 and 4 feet, else metres).
    void ApplyConfiguration();
    // The focus system and correction mode into the status bar's first pane;
    // nothing without a focus entry.
    void UpdateTitle();
    // "%s - %s": system text and correction text; empty without focus.
    CString BuildTitle();
    // Empties samples, pings (lastPingTime kept) and fixes under the lock,
    // clears the water-column image, redraws (hint 6).
    void ClearAllSamples();
    // Rebuilds the display records from the set (hint 1); the caller holds
    // the document lock. Records replaced are released at once.
    void RebuildSystemRecords();
    sSystemData* GetFocusSystemData();
    sSystemData* GetWcdSystemData();
    sSystemData* GetSystemData(int systemId);
    // On a set flag: hands the observation definitions to the readers and
    // clears it. Worker thread, outside the lock.
    void RefreshSoundVelocityReaders(bool& stale);

    // ---- OK paths of the settings dialogs -----------------------------------
    // The view properties dialog's twelve values (RainbowColor and colours
    // are kept from the document).
    void ApplyViewProperties(const ViewProperties& values);
    // The system properties dialog's set, flag and colour-map path.
    void ApplySystemSelection(const SelectedSystemSet& set, int rainbowFlag, const CString& colourMapPath);
    // The display colours dialog's four colour tokens.
    void ApplyViewColours(const int colours[4]);

    // ---- Depth correction, auto range and fixes -------------------------------
    // Raw depth of a '0' record into *depth (whether or not the computation
    // succeeded); a and b into the observation's calibration (offset 1 = 0,
    // offset 2 = b, scale = a). Mode 3 sets svStale.
    void EvaluateDepthRecord(sObsDef* obsDef, const sSinglebeamRecord& record, double* depth, bool& svStale);
    // Appends a sample with time lastDepthTime and |results speed|; the focus
    // system's corrected value feeds the auto-range filter.
    void AppendSample(sSystemData& system, int pingNumber, float d, float a, float b, float c, float scale);
    // The sample's depth in the display unit under correction mode 0 (as
    // measured), 1 (a x d + b) or 2 (a x d - c). Inline: the plot asks it of
    // every sample at every redraw.
    static double GetCorrectedDepth(const DisplaySample& s, int mode)
    {
        const double scale = s.scale;
        switch (mode) {
        case 1: return scale * (static_cast<double>(s.a) * s.d + s.b);
        case 2: return scale * (static_cast<double>(s.a) * s.d - s.c);
        default: return scale * s.d;
        }
    }
    // The plot's depth window (caller holds the lock).
    void AutoRange(int* start, int* end);
    // Records the latest fix, dead-reckoned to its time (takes the lock).
    void AddFix();

    // ---- IPreviewRendering ---------------------------------------------------
    void ApplyWcdPreview(const sWcdSettings& settings) override;
    void GetWcdAutoRange(int* minIntensity, int* maxIntensity) override;

    // The span of the horizontal axis: time span, plot width, or 0.
    double AxisSpan() const;
    // The colour scale stretched onto the depth window.
    void RescaleColourScale();
    // Takes the user-interface lock; false on time-out.
    bool LockUi();
    void UnlockUi();
    // Redraws all views with hint 6.
    void Redraw();

    // Command handlers (menu 128).
    afx_msg void OnViewProperties();
    afx_msg void OnAutoRange();
    afx_msg void OnShowLines();
    afx_msg void OnShowGrid();
    afx_msg void OnSelectSystems();
    afx_msg void OnViewColors();
    afx_msg void OnShowAnnotation();
    afx_msg void OnShowBigDots();
    afx_msg void OnCorrectionRaw();
    afx_msg void OnCorrectionSurface();
    afx_msg void OnCorrectionChart();
    afx_msg void OnUpdateAutoRange(CCmdUI* state);
    afx_msg void OnUpdateShowLines(CCmdUI* state);
    afx_msg void OnUpdateShowGrid(CCmdUI* state);
    afx_msg void OnUpdateShowAnnotation(CCmdUI* state);
    afx_msg void OnUpdateShowBigDots(CCmdUI* state);
    afx_msg void OnUpdateCorrectionRaw(CCmdUI* state);
    afx_msg void OnUpdateCorrectionSurface(CCmdUI* state);
    afx_msg void OnUpdateCorrectionChart(CCmdUI* state);

    ViewProperties m_ViewProperties;
    SelectedSystemSet m_SelectedSystems;
    std::list<FixRecord> m_Fixes;
    WaterColumnImage m_WcdImage;
    int m_nAutoRangeWindow = 20;
    int m_nAutoRangeMargin = 20;
    CDespikedMeanFilter m_ValueFilter;
    CMap<int, int, sSystemData*, sSystemData*> m_Systems{10};
    CColorScale m_ColorScale;
    CString m_strColorMapPath;
    CSvObsReaders m_SvReaders;

    // The default colour map: string 42619 formatted with the program folder.
    static CString DefaultColourMapPath();

protected:
    void DeleteSystemRecords();
    DECLARE_MESSAGE_MAP()
};
