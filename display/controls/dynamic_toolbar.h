// CDynamicToolBar: the tool bar a toolbar definition builds and fills. It
// keeps its own copies of its normal, hot and disabled image lists, paints a
// light frame with a line gripper, offers "Customize this toolbar" on a right
// click when a customise message is set, reports being hidden while
// floating, and can be locked so it can no longer be dragged.
#pragma once

#include <vector>

#include "platform/mfc/image_list.h"
#include "platform/ui/doc_view.h"
#include "platform/ui/tool_bar.h"

namespace Zav::UI::Customizable {

class CDynamicToolBar : public CToolBar {
  DECLARE_DYNAMIC(CDynamicToolBar)

 public:
  // The context-menu item that asks for the customisation.
  static constexpr UINT kCustomizeCommand = 5684;

  CDynamicToolBar() = default;
  // Deletes the three image lists.
  ~CDynamicToolBar() override;

  // CToolBar::Create, recording `parent` as owner, then SetBorders(2, 1, 1, 2).
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR) override;
  // CToolBar::CreateEx, recording `parent` as owner.
  BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR) override;

  // Drops the lists held so far, keeps a duplicate of each given list (null
  // keeps none) and hands them to the bar; SetBorders(2, 1, 1, 2). The caller
  // keeps its lists and may free them at once.
  void SetImageLists(CImageList* normal, CImageList* hot, CImageList* disabled);
  // Only when the bar holds all three lists: image `index` of each given
  // list replaces the same index of the bar's matching list, and the lists
  // are handed to the bar again.
  void ReplaceImage(CImageList* normal, CImageList* hot, CImageList* disabled, int index);
  void SetCustomizeMessage(UINT message) { m_customizeMessage = message; }
  void SetHiddenMessage(UINT message) { m_hiddenMessage = message; }
  // Width of image 0 of the normal list; 0 without one.
  int GetImageWidth() const;
  // Clears `ids`, then the command of every button that is not a separator,
  // in button order. True.
  bool GetButtonIds(std::vector<UINT>& ids) const;
  // TRUE locks: a floating bar is docked into `frame` first and the bar's
  // drag-and-dock support is put aside. FALSE unlocks: the support set aside
  // is given back (a floating bar is docked first). Whether anything
  // changed; FALSE when `frame` is null.
  BOOL Lock(BOOL lock, CFrameWnd* frame);

  CWnd* GetOwnerWindow() const { return m_owner; }

  // The frame of a bar whose window is `window` (0, 0, width, height) and
  // whose client is `client` in window coordinates: the strips between them
  // in the face colour made 1.1 times lighter, the gripper strokes and the
  // lines at y = 0 and y = height - 2 in the shadow colour. Nothing when a
  // pen or brush cannot be made.
  static void PaintFrame(HDC dc, const RECT& window, const RECT& client);
  // The frame colour: each byte of COLOR_3DFACE times 1.1f, at most 255, truncated.
  static COLORREF FrameColour();

  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
  afx_msg void OnClose();
  afx_msg void OnWindowPosChanged(WINDOWPOS* position);

  CImageList* m_normalImages = nullptr;    // owned
  CImageList* m_disabledImages = nullptr;  // owned
  CImageList* m_hotImages = nullptr;       // owned
  UINT m_customizeMessage = 0;
  UINT m_hiddenMessage = 0;
  CWnd* m_owner = nullptr;
  CDockContext* m_savedDockSupport = nullptr;

 protected:
  // Sends the three held lists to the bar.
  void SendImageLists();
  DECLARE_MESSAGE_MAP()
};

}  // namespace Zav::UI::Customizable
