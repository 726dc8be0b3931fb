// The framework's view: hints, the off-screen paint, the background and
// printing the main window.
#include "display/framework/dsp_view.h"

#include <algorithm>

#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_main_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/print_dialog.h"
#include "platform/ui/app.h"

// Turns hints into repaints and composes each paint from a cached background bitmap and the live
// data. Hint 1 has to arrive first: until it sets m_bReady, OnDraw returns at once and OnSize only
// records the client size. Later hints, size changes and colour changes set m_bRedrawAll and
// invalidate; OnDraw uses that flag up and composes either in the DC it was given or in m_pFrame.
// OnDraw also advances the document's print request, which takes two paints of the active view.
IMPLEMENT_DYNAMIC(CDspView, CView)

BEGIN_MESSAGE_MAP(CDspView, CView)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {

constexpr LPARAM kHintReady = 1;
constexpr LPARAM kHintSettings = 2;
constexpr LPARAM kHintNewData = 5;
constexpr LPARAM kHintRebuild = 6;
constexpr LPARAM kHintRedraw = 9;

// A DC to make bitmaps compatible with the window: the window's own, or the
// screen's while the view has no window (headless use).
class CompatibleSource {
public:
    explicit CompatibleSource(CWnd* window) : m_window(window), m_dc(window->GetDC())
    {
        if (m_dc == nullptr) {
            // The window is replaced together with the DC, because the destructor must release the
            // DC to the window it came from.
            m_window = CWnd::GetDesktopWindow();
            m_dc = m_window->GetDC();
        }
    }
    ~CompatibleSource()
    {
        if (m_dc != nullptr) {
            m_window->ReleaseDC(m_dc);
        }
    }
    CompatibleSource(const CompatibleSource&) = delete;
    CompatibleSource& operator=(const CompatibleSource&) = delete;
    CDC* Dc() const { return m_dc; }

private:
    CWnd* m_window;
    CDC* m_dc;
};

} // namespace

CDspView::CDspView() = default;

CDspView::~CDspView()
{
    delete m_pBackground;
    m_pBackground = nullptr;
    delete m_pFrame;
    m_pFrame = nullptr;
    delete m_pOverlay;
    m_pOverlay = nullptr;
}

// Null when the view's parent is not a CDspMainFrame known to the permanent handle map; no
// temporary wrapper is made. Callers test the result before using it.
CDspMainFrame* CDspView::MainFrame() const
{
    return dynamic_cast<CDspMainFrame*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

void CDspView::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* /*hintObject*/)
{
    switch (hint) {
    case kHintReady:
        // The background is built before m_bReady is set, from the client size the last OnSize
        // recorded, so the first paint let through can already find it.
        RebuildBackground();
        m_bReady = 1;
        if (auto* doc = dynamic_cast<CDspDoc*>(GetDocument())) {
            doc->m_bViewsReady = 1;
        }
        break;
    case kHintSettings:
        OnSettingsChanged();
        break;
    case kHintRebuild:
        RebuildBackground();
        m_bRedrawAll = 1;
        Invalidate(FALSE);
        break;
    case kHintNewData:
    case kHintRedraw:
        m_bRedrawAll = 1;
        Invalidate(FALSE);
        break;
    default:
        break;
    }
}

void CDspView::OnDraw(CDC* dc)
{
    if (!m_bReady || dc == nullptr) {
        return;
    }
    if (auto* doc = dynamic_cast<CDspDoc*>(GetDocument())) {
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
        const bool active = frame != nullptr && frame->GetActiveView() == this;
        // Printing copies pixels from the window, so the paint that finds 1 only redraws
        // everything. The next paint of the active view finds 2 and prints what is on the window
        // by then. An inactive view redraws but leaves the request at 1.
        if (doc->m_nPrintRequest == 1) {
            m_bRedrawAll = 1;
            if (active) {
                doc->m_nPrintRequest = 2;
            }
        } else if (doc->m_nPrintRequest == 2 && active) {
            // Cleared before printing, so that a paint arriving while PrintDisplay runs would not
            // print a second time.
            doc->m_nPrintRequest = 0;
            PrintDisplay();
        }
    }
    CRect area;
    if (m_bRedrawAll) {
        area = m_rcClient;
        m_bRedrawAll = 0;
    } else {
        dc->GetClipBox(&area);
    }
    if (area.IsRectEmpty() || m_pBackground == nullptr) {
        return;
    }
    if (DrawsInPlace(dc)) {
        // The paint DC is a 32-bit memory DC without mapping: its bitmap is
        // already off screen (the window's client image), so the frame is
        // composed there, in the state of a new memory DC and clipped to the
        // rectangle, without a frame bitmap and the copy out of it. A frame
        // bitmap has the client size: nothing outside the client is drawn.
        CRect clip;
        // The clip box may reach beyond the client. With a client of 200 by 100 and an area of
        // (150, 50, 300, 200), the clip becomes (150, 50, 200, 100).
        if (!clip.IntersectRect(&area, &m_rcClient)) {
            return;
        }
        // Saved before the state is changed, so that RestoreDC brings back the caller's pens,
        // colours and clip region together.
        const int saved = dc->SaveDC();
        PutNewDcState(dc);
        // Intersecting only narrows the region, so a tighter clip already set for this paint stays
        // in force.
        dc->IntersectClipRect(&clip);
        CopyBackgroundAround(dc, area);
        DrawData(dc);
        dc->RestoreDC(saved);
        return;
    }
    CDC frameDc;
    if (!frameDc.CreateCompatibleDC(dc)) {
        return;
    }
    const CSize size(m_rcClient.Width(), m_rcClient.Height());
    if (m_pFrame == nullptr || m_FrameSize != size) {
        delete m_pFrame;
        m_pFrame = new CBitmap;
        // The size is noted before the bitmap exists. That does no harm when creation fails,
        // because m_pFrame is null then and the next paint tries again whatever the size.
        m_FrameSize = size;
        if (!m_pFrame->CreateCompatibleBitmap(dc, size.cx, size.cy)) {
            delete m_pFrame;
            m_pFrame = nullptr;
            return;
        }
    }
    CBitmap* frameOld = frameDc.SelectObject(m_pFrame);
    if (frameOld == nullptr) {
        return;
    }
    CopyBackgroundAround(&frameDc, area);
    DrawData(&frameDc);
    dc->BitBlt(area.left, area.top, area.Width(), area.Height(), &frameDc, area.left, area.top, SRCCOPY);
    // The bitmap outlives this DC and has to be deselected first; a later paint could otherwise
    // neither select nor delete it.
    frameDc.SelectObject(frameOld);
}

bool CDspView::DrawsInPlace(CDC* dc)
{
    // A CDC can draw through one handle and read attributes through another. Composing in place
    // needs a single handle, so that what is measured and what is drawn agree.
    if (dc->m_hDC == nullptr || dc->m_hDC != dc->m_hAttribDC || ::GetObjectType(dc->m_hDC) != OBJ_MEMDC) {
        return false;
    }
    BITMAP bitmap{};
    const HGDIOBJ selected = ::GetCurrentObject(dc->m_hDC, OBJ_BITMAP);
    if (selected == nullptr || ::GetObject(selected, sizeof bitmap, &bitmap) == 0 || bitmap.bmBitsPixel != 32) {
        return false;
    }
    // The frame bitmap would be copied through the DC's mapping: only where
    // that is the identity are both ways the same.
    POINT windowOrg{};
    POINT viewportOrg{};
    ::GetWindowOrgEx(dc->m_hDC, &windowOrg);
    ::GetViewportOrgEx(dc->m_hDC, &viewportOrg);
    return dc->GetMapMode() == MM_TEXT && windowOrg.x == 0 && windowOrg.y == 0 && viewportOrg.x == 0 &&
           viewportOrg.y == 0;
}

// Gives DrawData the starting state it would find in a fresh frame DC, so both ways of painting
// look the same. Nothing of the old state is kept here: the caller must have saved the DC.
void CDspView::PutNewDcState(CDC* dc)
{
    ::SelectObject(dc->m_hDC, ::GetStockObject(BLACK_PEN));
    ::SelectObject(dc->m_hDC, ::GetStockObject(WHITE_BRUSH));
    ::SelectObject(dc->m_hDC, ::GetStockObject(SYSTEM_FONT));
    ::SelectPalette(dc->m_hDC, static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), FALSE);
    ::SetTextColor(dc->m_hDC, RGB(0, 0, 0));
    ::SetBkColor(dc->m_hDC, RGB(255, 255, 255));
    ::SetBkMode(dc->m_hDC, OPAQUE);
    ::SetTextAlign(dc->m_hDC, TA_LEFT | TA_TOP);
    ::SetStretchBltMode(dc->m_hDC, BLACKONWHITE);
    ::SetROP2(dc->m_hDC, R2_COPYPEN);
    ::MoveToEx(dc->m_hDC, 0, 0, nullptr);
}

// Requires a background bitmap; OnDraw has returned before this call when there is none.
void CDspView::CopyBackgroundAround(CDC* dc, const CRect& area) const
{
    CDC backgroundDc;
    if (!backgroundDc.CreateCompatibleDC(dc)) {
        return;
    }
    CBitmap* backgroundOld = backgroundDc.SelectObject(m_pBackground);
    if (backgroundOld == nullptr) {
        return;
    }
    CRect cover;
    const CRect coverRect = DataCoverRect();
    if (!cover.IntersectRect(&coverRect, &area)) {
        dc->BitBlt(area.left, area.top, area.Width(), area.Height(), &backgroundDc, area.left, area.top, SRCCOPY);
    } else {
        // The strips above, below, left and right of what DrawData covers.
        const CRect strips[] = {CRect(area.left, area.top, area.right, cover.top),
                                CRect(area.left, cover.bottom, area.right, area.bottom),
                                CRect(area.left, cover.top, cover.left, cover.bottom),
                                CRect(cover.right, cover.top, area.right, cover.bottom)};
        // The upper and lower strips take the full width and the side strips only the cover's
        // height, so no pixel is copied twice. For area (0, 0, 100, 80) and cover (20, 10, 60, 50)
        // they are (0, 0, 100, 10), (0, 50, 100, 80), (0, 10, 20, 50) and (60, 10, 100, 50). Where
        // the cover touches an edge of the area, that strip is empty and skipped.
        for (const CRect& r : strips) {
            if (!r.IsRectEmpty()) {
                dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &backgroundDc, r.left, r.top, SRCCOPY);
            }
        }
    }
    // A bitmap can be selected into only one memory DC at a time, and DrawData, which runs next,
    // may select this one again through CopyBackground.
    backgroundDc.SelectObject(backgroundOld);
}

void CDspView::CopyBackground(CDC* dc, const CRect& r) const
{
    if (m_pBackground == nullptr || dc == nullptr || r.IsRectEmpty()) {
        return;
    }
    CDC backgroundDc;
    if (!backgroundDc.CreateCompatibleDC(dc)) {
        return;
    }
    if (CBitmap* old = backgroundDc.SelectObject(m_pBackground)) {
        dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &backgroundDc, r.left, r.top, SRCCOPY);
        backgroundDc.SelectObject(old);
    }
}

void CDspView::RebuildBackground()
{
    // The old bitmap goes first, so after any failing step below the pointer is null and OnDraw
    // draws nothing, instead of using a bitmap of the wrong size.
    delete m_pBackground;
    m_pBackground = nullptr;
    if (m_rcClient.Width() <= 0 || m_rcClient.Height() <= 0) {
        return;
    }
    CompatibleSource source(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(source.Dc())) {
        return;
    }
    auto* bitmap = new CBitmap;
    // A new memory DC holds a monochrome bitmap, and one made compatible with it would be
    // monochrome too. It therefore serves only when neither the window nor the screen yields a DC.
    if (!bitmap->CreateCompatibleBitmap(source.Dc() != nullptr ? source.Dc() : &memory, m_rcClient.Width(),
                                        m_rcClient.Height())) {
        delete bitmap;
        return;
    }
    CBitmap* old = memory.SelectObject(bitmap);
    // Filled first, so that whatever DrawBackground leaves untouched shows the window colour and
    // not undefined pixels.
    memory.FillSolidRect(&m_rcClient, GetSysColor(COLOR_WINDOW));
    DrawBackground(&memory);
    memory.SelectObject(old);
    memory.DeleteDC();
    // Stored only once it is drawn and deselected; while DrawBackground runs, the member is still
    // null.
    m_pBackground = bitmap;
}

void CDspView::PrintDisplay()
{
    CPrintDialog printDialog(FALSE);
    // GetDefaults fetches the default printer without showing the dialog.
    if (!printDialog.GetDefaults()) {
        return;
    }
    CDC printer;
    if (!printer.Attach(printDialog.CreatePrinterDC())) {
        return;
    }
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->m_hWnd == nullptr) {
        return;
    }
    CRect window;
    main->GetWindowRect(&window);
    // Moved to the origin because a window DC counts from the window's own top left corner, not
    // the screen's.
    window.OffsetRect(-window.left, -window.top);
    const int width = window.Width();
    const int height = window.Height();
    if (width <= 0 || height <= 0) {
        return;
    }
    const int printableWidth = printer.GetDeviceCaps(HORZRES);
    const int printableHeight = printer.GetDeviceCaps(VERTRES);

    CWindowDC windowDc(main);
    if (windowDc.m_hDC == nullptr) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP image = CreateDIBSection(windowDc.m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (image == nullptr) {
        return;
    }
    CDC memory;
    if (memory.CreateCompatibleDC(&windowDc)) {
        const HGDIOBJ old = ::SelectObject(memory.m_hDC, image);
        memory.BitBlt(0, 0, width, height, &windowDc, 0, 0, SRCCOPY);
        CWinApp* app = AfxGetApp();
        if (printer.StartDoc(app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "Display") > 0) {
            if (printer.StartPage() > 0) {
                // The smaller ratio keeps the proportions and fits both sides. An 800 by 600
                // window on a printable area of 4800 by 6600 gives min(11, 6) = 6 and prints at
                // 4800 by 3600.
                const double scale = std::min(static_cast<double>(printableHeight) / height,
                                              static_cast<double>(printableWidth) / width);
                printer.StretchBlt(0, 0, static_cast<int>(width * scale), static_cast<int>(height * scale), &memory, 0,
                                   0, width, height, SRCCOPY);
                printer.EndPage();
            }
            // Reached also when StartPage fails, so a job that was started is closed in either
            // case.
            printer.EndDoc();
        }
        ::SelectObject(memory.m_hDC, old);
        memory.DeleteDC();
    }
    // The image is a raw handle without an owner object. It was deselected above, since GDI does
    // not delete a bitmap that is still selected into a DC.
    DeleteObject(image);
}

BOOL CDspView::OnEraseBkgnd(CDC* /*dc*/)
{
    // Reports the background as erased, so Windows does not fill the window before OnDraw covers
    // it, which would flicker.
    return TRUE;
}

void CDspView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    m_rcClient = CRect(0, 0, cx, cy);
    // Before hint 1 the size is only recorded; that hint then builds the background from it.
    if (m_bReady) {
        OnUpdate(nullptr, kHintRebuild, nullptr);
    }
}

void CDspView::OnSysColorChange()
{
    // The background holds COLOR_WINDOW as it was when drawn, so a repaint alone would keep the
    // old colour.
    OnUpdate(nullptr, kHintRebuild, nullptr);
    CView::OnSysColorChange();
}

void CDspView::OnLButtonDown(UINT flags, CPoint point)
{
    if (CDspMainFrame* frame = MainFrame()) {
        frame->BeginClientDrag(point);
    }
    CView::OnLButtonDown(flags, point);
}

void CDspView::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (GetDocument() != nullptr) {
        if (CDspMainFrame* frame = MainFrame()) {
            frame->RestoreMenuAndTitle();
        }
    }
    CView::OnLButtonDblClk(flags, point);
}
