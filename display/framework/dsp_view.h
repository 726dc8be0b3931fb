// CDspView: the framework's view. Every paint is composed off screen: the
// background bitmap (what changes rarely, drawn by DrawBackground) is copied
// into the frame, DrawData draws the live content on top, and only the
// finished frame reaches the screen, so nothing flickers. Where the paint's
// DC is itself a 32-bit memory DC without mapping (the window's client
// image, which goes to the screen after the paint) the frame is composed
// in that DC; any other DC gets a frame bitmap, kept from paint to paint
// and made anew only when the client size changes, copied to it in one
// BitBlt. The view also turns the worker's codes into repaints and runs the
// document's print request, printing the whole main window to the default
// printer.
#pragma once

#include "platform/mfc/gdi_object.h"
#include "platform/mfc/point_size_rect.h"
#include "platform/ui/doc_view.h"

class CDspMainFrame;

class CDspView : public CView {
    DECLARE_DYNAMIC(CDspView)

public:
    CDspView();
    // Deletes the background, frame (and overlay) bitmaps.
    ~CDspView() override;

    // Hints of the worker's codes: 1 rebuilds the background, makes the view
    // ready and sets the document's views-ready flag (no invalidation);
    // 2 OnSettingsChanged; 5 and 9 redraw everything at the next paint
    // (invalidated without erasing); 6 rebuilds the background first, then
    // as 5; any other hint does nothing here.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // The paint. Nothing until the view is ready. Runs the print request
    // first (1: redraw everything, the active view moves it to 2; 2 at the
    // active view: back to 0 and PrintDisplay of what the window shows now).
    // Then copies the chosen rectangle (all of the client area after a
    // redraw-all request, else the paint's clip box) of the background, but
    // for DataCoverRect, into the frame and lets DrawData draw into that.
    // The frame is `dc` itself, clipped to the rectangle and in the state
    // of a new memory DC (restored afterwards), when DrawsInPlace(dc);
    // else a bitmap of the client size, compatible with `dc`, whose
    // rectangle is then copied to `dc`. No background, or no frame bitmap
    // could be made: nothing is drawn.
    void OnDraw(CDC* dc) override;
    // The background, drawn into a memory DC of the client size filled with
    // COLOR_WINDOW.
    virtual void DrawBackground(CDC* dc) = 0;
    // The live content, drawn into the frame bitmap over the background copy.
    virtual void DrawData(CDC* dc) = 0;
    // A rectangle of the client area DrawData paints over wholly before it
    // draws anything else there (an opaque image, say): the paint copies the
    // background only around it. Where DrawData cannot paint it, it puts the
    // background there itself (CopyBackground). Empty here: nothing is left out.
    virtual CRect DataCoverRect() const { return CRect(); }
    // Hint 2: the controller's settings changed. Nothing here.
    virtual void OnSettingsChanged() {}

    // Deletes the background and, for a client area of positive width and
    // height, makes a new one compatible with the window's DC.
    void RebuildBackground();
    // Prints the main window, title bar and borders included, to the default
    // printer: scaled by min(printable height / h, printable width / w),
    // both printed sizes truncated. No printer or any failing step: nothing
    // printed, nothing shown.
    void PrintDisplay();

    // What the paint and the tests look at.
    bool IsReady() const { return m_bReady != 0; }
    bool IsRedrawAllPending() const { return m_bRedrawAll != 0; }
    CBitmap* GetBackground() const { return m_pBackground; }
    const CRect& GetClientArea() const { return m_rcClient; }

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSysColorChange();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);

protected:
    // The main frame the view asks for dragging and for menu and title.
    CDspMainFrame* MainFrame() const;
    // Copies rectangle `r` of the background bitmap into `dc` at the same
    // place; nothing without a background.
    void CopyBackground(CDC* dc, const CRect& r) const;
    // Whether the paint composes its frame in `dc` itself: a memory DC
    // (one handle for drawing and attributes) with a 32-bit bitmap, in
    // MM_TEXT with window and viewport origins at 0, so that drawing there
    // gives the pixels a frame bitmap copied to it would.
    static bool DrawsInPlace(CDC* dc);
    // Selects the stock pen, brush, font and palette of a new DC and sets
    // its colours, modes, alignment and current position; mapping, clip and
    // bitmap are left as they are.
    static void PutNewDcState(CDC* dc);
    // Copies `area` of the background into `dc`, less DataCoverRect.
    void CopyBackgroundAround(CDC* dc, const CRect& area) const;

    CRect m_rcClient;                  // (0, 0, width, height) of the client area
    int m_bRedrawAll = 0;              // the next paint redraws the whole client area
    CBitmap* m_pBackground = nullptr;  // owned; null until the first rebuild
    CBitmap* m_pFrame = nullptr;       // owned; the frame bitmap of paints into other DCs, null until one
    CSize m_FrameSize;                 // the size m_pFrame was made with
    int m_bReady = 0;                  // set at hint 1

    // Scrolling and the overlay stay switched off in the displays built on
    // this framework: their members are kept at zero and nothing acts on them.
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nTopOffset = 0;
    int m_bScrollBoth = 0;
    int m_bScrollHorz = 0;
    int m_bScrollVert = 0;
    int m_bOverlay = 0;
    CBitmap* m_pOverlay = nullptr;     // owned; never made while m_bOverlay is 0

    DECLARE_MESSAGE_MAP()
};
