// Docking of control bars and the saved bar state: a frame lets bars dock on
// the sides it enables (top and bottom bars take rows, left and right bars
// columns, before the view) or float in a small window of their own;
// CDockState holds one readable entry per bar, goes through CArchive, and is
// kept under the application's profile key
// (Software\<registry key>\<application>\<profile>) in a form of our own: a
// "BarCount" number and one binary "Bar<n>" record per bar.
#pragma once

#include <vector>

#include "platform/mfc/archive.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

#ifndef CBRS_ALIGN_LEFT
#define CBRS_ALIGN_LEFT 0x1000u
#define CBRS_ALIGN_TOP 0x2000u
#define CBRS_ALIGN_RIGHT 0x4000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_ALIGN_ANY 0xF000u
#define CBRS_FLOATING 0x0001u
#endif
#ifndef AFX_IDW_DOCKBAR_TOP
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#endif

class CControlBar;

// What a docking bar carries while it can be dragged between sides: a drag
// started on its gripper follows the pointer (the bar holds the capture) and
// ends where the button comes up: over a side of the frame's client area
// that both the frame and the bar allow (within the bar's thickness of that
// edge) the bar docks there, placed by the point; anywhere else it floats
// with its corner where it was dragged to. A double click on the gripper
// toggles between the last docked place and the last floating position.
class CDockContext {
 public:
  explicit CDockContext(CControlBar* bar) : m_pBar(bar) {}
  CControlBar* m_pBar;
  BOOL m_bDragging = FALSE;
  POINT m_ptLast{0, 0};  // the pointer, in screen coordinates

  // `point` in screen coordinates.
  void StartDrag(POINT point);
  void Move(POINT point);
  void EndDrag(POINT point);
  void CancelDrag();
  void ToggleDocking();

 private:
  POINT grip_{0, 0};  // the pointer's offset from the bar's corner
};

// One bar's place.
struct CControlBarInfo {
  UINT m_nBarID = 0;
  BOOL m_bVisible = TRUE;
  BOOL m_bFloating = FALSE;
  BOOL m_bHorz = TRUE;
  UINT m_uMRUDockID = AFX_IDW_DOCKBAR_TOP;  // the side it docks at (or last docked at)
  POINT m_pointPos{0, 0};                   // the floating window's screen position
  RECT m_rectMRUDockPos{0, 0, 0, 0};        // where it was last docked, frame client coordinates
};

class CDockState : public CObject {
  DECLARE_SERIAL(CDockState)

 public:
  CDockState() = default;
  ~CDockState() override;
  CDockState(const CDockState&) = delete;
  CDockState& operator=(const CDockState&) = delete;

  std::vector<CControlBarInfo*> m_arrBarInfo;  // owned

  void Clear();
  // Writes the entries under the profile key; FALSE when the key cannot be made.
  void SaveState(LPCSTR profile);
  // Reads them back; records that are not ours are skipped. Empty when absent.
  void LoadState(LPCSTR profile);
  void Serialize(CArchive& archive) override;
};

namespace Zav::ui {

#pragma pack(push, 1)
// The stored record of one bar ("Bar<n>", REG_BINARY), little-endian.
struct StoredBarRecord {
  DWORD version;  // kStoredBarVersion
  DWORD bar_id;
  BYTE visible;
  BYTE floating;
  BYTE horizontal;
  BYTE reserved;
  DWORD dock_id;
  LONG x;
  LONG y;
  LONG dock_left;  // the last docked rectangle (version 2 on)
  LONG dock_top;
  LONG dock_right;
  LONG dock_bottom;
};
#pragma pack(pop)
static_assert(sizeof(StoredBarRecord) == 40, "a stored bar record is 40 bytes");
inline constexpr DWORD kStoredBarVersion = 2;
// Records of version 1 end before the docked rectangle.
inline constexpr DWORD kStoredBarVersion1Size = 24;

}  // namespace Zav::ui
