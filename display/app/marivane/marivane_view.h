// CMarivaneView: the depth plot. It draws, in one logical space of
// 32700 x 32700 units mapped onto the plot rectangle, the frame and depth
// scale, the water-column image, the grid, one depth series per shown system
// and the fix annotations; and it takes the document's two update hints
// (1: the records are rebuilt, 7: a new fix).
#pragma once

#include <cstdint>

#include "display/framework/dsp_view.h"
#include "foundation/time/zav_time.h"
#include "display/controls/bitmap_menu.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/sync_objects.h"

class CMarivaneDoc;
class DisplaySampleTrack;
class WaterColumnImage;

class CMarivaneView : public CDspView {
    DECLARE_DYNCREATE(CMarivaneView)

public:
    static constexpr int kLogicalExtent = 32700;
    // Logical coordinates are clamped to this before the int conversion.
    static constexpr double kLogicalClamp = 1000000.0;
    static constexpr DWORD kDrawLockTimeoutMs = 2000;

    // Creates both fonts; the last readout time is now.
    CMarivaneView();
    ~CMarivaneView() override;

    // The framework's handling first; then hint 1 (ApplyConfiguration when
    // the frame found no stored settings; under the lock the records of
    // every entry, the water-column settings, UpdateTitle) and hint 7
    // (AddFix).
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // Plot and depth-scale rectangles from the client area and the width of
    // the widest depth text; the client face, the plot background, both 3-D
    // frames, the colour bar (colour-map mode) and the grid. Nothing for an
    // empty client area.
    void DrawBackground(CDC* dc) override;
    // The depth scale (from the focus value copied at the previous drawing),
    // then under the drawing lock and the document lock (2000 ms; a time-out
    // draws nothing more): the auto range, water column, grid, series and
    // fixes; the focus value is copied for the next depth scale. The plot
    // is always painted over wholly first: by the water column, or where
    // there is none (or on a time-out) by the background.
    void DrawData(CDC* dc) override;
    // The plot: DrawData paints it wholly, so a paint need not copy the
    // background there first.
    CRect DataCoverRect() const override;

    // Maps the data window x0..x1, y0..y1 onto `target` (y1 at the top);
    // a zero extent counts as 1.0. Saves the context's mapping.
    void SetupMapping(CDC* dc, const RECT& target, double x0, double x1, double y0, double y1);
    // Restores viewport extent, viewport origin, window extent, window origin
    // and map mode, in that order.
    void RestoreMapping(CDC* dc);
    // One point per sample of `track`, oldest first, in the depth-series
    // window (mapping set up). A sample outside 0 ... 1.1 x span, or with a
    // depth that is not finite, takes the previous point ((0, 0) first).
    // Returns the number of samples.
    int MapSamplesToPoints(const DisplaySampleTrack& track, POINT* out, bool distanceAxis, double span);
    // The depth a series point is drawn at: held within one window height
    // beyond the start and end depth, so that a wild value stays a spike.
    double DrawnDepth(double depth) const;

    void DrawDepthScale(CDC* dc);
    // The water-column image stretched over the plot; false when there is
    // none to draw (nothing drawn then).
    bool DrawWaterColumn(CDC* dc);
    // Gives the water-column image the plot's background colour for its
    // unpainted pixels, with its colour table made again when it changed.
    static void FollowBackgroundColour(WaterColumnImage& image, COLORREF background);
    void DrawGrid(CDC* dc);
    void DrawDepthSeries(CDC* dc);
    void DrawFixAnnotations(CDC* dc);
    // A square of 2 x radius device pixels around the logical point.
    void DrawBigDot(CDC* dc, int x, int y, COLORREF colour, int radius);
    // Whether a device pixel taken to logical units and back stays the same
    // pixel (the mapping shrinks on both axes): the series may then be drawn
    // in device pixels, with the pixels of the logical drawing.
    static bool MappingKeepsPixels(CDC* dc);
    // Black or white of the scheme, whichever stays legible on `colour`.
    static COLORREF ContrastColor(COLORREF colour, int scheme);

    // ---- Mouse readout and context menu --------------------------------------
    static constexpr UINT kContextMenu = 133;
    static constexpr UINT kReadoutBlankString = 101;
    static constexpr std::int64_t kReadoutIntervalMs = 50;

    // The readout into status panes 101 and 102, at most once per 50 ms.
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    // Menu 133 with its check marks, tracked at the click with the view as
    // owner; nothing when the menu does not load.
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    // True (and the time taken) when more than 50 ms passed since the last
    // readout; a clock that went back counts as too soon.
    bool TakeReadoutTurn(std::int64_t nowMs);
    // The pane texts of a logical point of the depth-series window (bounds
    // 0 ... 32700 across, 0 ... -32700 down): inside strictly between the
    // bounds "Depth: %.*f %s" and the time or distance text; outside string
    // 101 and an empty text.
    void FormatCursorReadout(POINT logical, int decimals, double span, bool distanceAxis, int unitKind,
                             CString* depthText, CString* positionText) const;
    // Loads menu `menuId` into `menu` as an owner-drawn bitmap menu and sets the check marks of its first popup
    // from the view settings; false when the menu does not load.
    bool PrepareContextMenu(CBitmapMenu& menu, UINT menuId = kContextMenu) const;

    // Hint 1 on `doc`, `firstShow` as the frame's m_bFirstShow.
    static void ApplyConfigurationHint(CMarivaneDoc& doc, bool firstShow);

    // What the tests look at and set.
    const CRect& GetPlotRect() const { return m_rcPlot; }
    const CRect& GetDepthScaleRect() const { return m_rcDepthScale; }
    int GetStartDepth() const { return m_nStartDepth; }
    int GetEndDepth() const { return m_nEndDepth; }
    const CZAVTime& GetNewestDrawnTime() const { return m_NewestDrawnTime; }
    void SetClientArea(int width, int height) { m_rcClient = CRect(0, 0, width, height); }
    void SetDepthWindow(int start, int end)
    {
        m_nStartDepth = start;
        m_nEndDepth = end;
    }
    // The depth-scale text of the last copied focus value ("%5.*lf").
    CString FocusValueText() const;
    // The top of the floating label's rectangle for `value`, text height t.
    int FloatingLabelTop(double value, int textHeight) const;
    // The colour of a point of depth `value` in colour-map mode.
    COLORREF ScaleColourOf(double value) const;

protected:
    CMarivaneDoc* Document() const;
    // int((v x factor - origin) x ratio) in double, clamped; NaN stays NaN.
    double MapX(double v) const { return (v * m_dXFactor - m_dXOrigin) * m_dXRatio; }
    double MapY(double v) const { return (v * m_dYFactor - m_dYOrigin) * m_dYRatio; }
    static int ToLogical(double v);
    // Copies the focus value under the document lock.
    void CopyFocusValue();
    // One series of mapped points in the colour, or in one colour a point
    // (colour-map mode): lines, single pixels or dots as the view settings
    // say. In logical units one call a segment and a dot; in pixels (the
    // points are mapped here, then drawn without a mapping) polylines of
    // one colour and all dots in one fill, a point that repeats the one
    // before it (in its colour, for dots) left out, as it adds no pixel.
    void DrawSeriesInLogicalUnits(CDC* dc, const POINT* points, int count, COLORREF colour, const COLORREF* colours);
    void DrawSeriesInPixels(CDC* dc, POINT* points, int count, COLORREF colour, const COLORREF* colours);
    // Squares of 2 x radius pixels around device points, in one call.
    static void FillSquares(CDC* dc, const POINT* points, int count, COLORREF colour, const COLORREF* colours,
                            int radius);

    CRect m_rcPlot;
    CRect m_rcDepthScale;
    CRect m_rcClip;
    CFont m_SmallFont;
    CFont m_LargeFont;
    int m_nSavedMapMode = 0;
    CPoint m_SavedWindowOrg;
    CSize m_SavedWindowExt;
    CPoint m_SavedViewportOrg;
    CSize m_SavedViewportExt;
    int m_bMappingActive = 0;
    double m_dXFactor = 1000.0;
    double m_dYFactor = 1000.0;
    double m_dXRatio = 1.0;
    double m_dYRatio = 1.0;
    double m_dXOrigin = 0.0;
    double m_dYOrigin = 0.0;
    int m_nStartDepth = 0;
    int m_nEndDepth = 20;
    CZAVTime m_NewestDrawnTime;
    std::int64_t m_nLastReadoutMs = 0;
    CCriticalSection m_DrawLock;
    DECLARE_MESSAGE_MAP()

    // The focus system's state copied under the document lock for the depth
    // scale of the next drawing (the worker appends and trims the track).
    bool m_bFocusCopied = false;  // a focus system with a record existed
    double m_dFocusValue = 0.0;   // its newest display value, 0 when empty
    int m_nFocusColour = 0;       // its colour token
};
