// Free functions the suite's dialogs share for everyday work with standard
// controls: finding items by their data or text, filling combo and list boxes
// from string ids or string arrays and selecting one, a combo exchange by item
// data, list-control column sizing and sorting, property-sheet tabs, enabling,
// showing and masking dialog items, image lists from bitmap resources, a
// sort of texts with their values, and the system's message font. Each works
// on the control's handle through its messages and keeps no state (but the
// password character that masking caches).
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/dialog_controls.h"
#include "platform/mfc/gdi_object.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/list_ctrl.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/tree_ctrl.h"
#include "platform/mfc/wnd.h"

class CDataExchange;

// ---- Look-ups: the index of the first match, or -1 ---------------------------------

// The first item whose data equals `value` (CB_GETCOUNT, CB_GETITEMDATA).
int FindComboItemByData(CComboBox& combo, DWORD_PTR value);
// The first item whose text equals `text`, case-sensitive; -1 for an empty list.
int FindComboItemByText(CComboBox& combo, LPCSTR text);
int FindListBoxItemByData(CListBox& list, DWORD_PTR value);
int FindListCtrlItemByData(CListCtrl& list, DWORD_PTR value);
// Depth-first from the root: an item, its first child, else its next
// sibling, else the next sibling of the nearest ancestor with one. Null when
// no item carries `value`.
HTREEITEM FindTreeItemByData(CTreeCtrl& tree, DWORD_PTR value);

// ---- Fills ---------------------------------------------------------------------------
// Each empties the control, adds the texts in order (with the item data of the
// same position when `data` is given), selects an item and, with `disable`
// set and exactly one item in the control, disables the control. Selection by
// value: the first item whose data equals `wanted`; item 0 when `wanted` is
// -1, the list is empty or nothing matches. Selection by text: the last item
// whose text equals `wanted` ignoring case; item 0 when `wanted` is null or
// nothing matches. The string-id forms load `count` texts first. A text index
// outside the string array throws CInvalidArgException.

void FillComboFromStringIds(CComboBox& combo, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                            int wanted);
void FillComboFromStrings(CComboBox& combo, const CStringArray& strings, const DWORD_PTR* data, BOOL disable,
                          int wanted);
void FillComboSelectText(CComboBox& combo, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                         LPCSTR wanted);
void FillComboFromStringsSelectText(CComboBox& combo, const CStringArray& strings, const DWORD_PTR* data,
                                    BOOL disable, LPCSTR wanted);
void FillListBoxFromStringIds(CListBox& list, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                              int wanted);
void FillListBoxFromStrings(CListBox& list, const CStringArray& strings, const DWORD_PTR* data, BOOL disable,
                            int wanted);
void FillListBoxSelectText(CListBox& list, const UINT* ids, const DWORD_PTR* data, int count, BOOL disable,
                           LPCSTR wanted);
void FillListBoxFromStringsSelectText(CListBox& list, const CStringArray& strings, const DWORD_PTR* data,
                                      BOOL disable, LPCSTR wanted);

// ---- Other helpers ---------------------------------------------------------------------

// Focus to the edit, its whole text selected (EM_SETSEL 0, -1) and the caret
// scrolled into view; the EM_SCROLLCARET answer. 0 for a missing control.
LRESULT SelectEditText(CWnd* dialog, int id);
LRESULT SelectEditText(CWnd* edit);

// The selected item's text; empty without a selection or for an empty item.
CString GetComboSelectedText(CComboBox& combo);

// Saving: `value` = the selected item's data, 0 without a selection. Loading:
// selects the first item whose data equals `value`, else none. The answer of
// the message sent (CB_GETCURSEL while saving, CB_SETCURSEL while loading).
LRESULT DDX_ComboItemData(CDataExchange* dx, int id, int& value);

// The number of header items (HDM_GETITEMCOUNT on child 0, the header).
int GetListCtrlColumnCount(CListCtrl& list);
// Each column (or only `column` when not -1) gets the larger of its widths
// after LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER, at least 10 pixels; the
// header does not redraw meanwhile.
void AutoSizeListCtrlColumns(CListCtrl& list, int column = -1);

// The text of the active page's tab.
void SetActiveTabText(CPropertySheet& sheet, LPCSTR text);
// Moves the page onto its parent's client area, or, under a property sheet,
// onto the display area of the sheet's tabs, and repaints it.
void FitPageToSheet(CWnd* page);

// FALSE when the dialog or the item is missing; else acts and answers TRUE.
BOOL EnableDialogItem(CWnd* dialog, int id, BOOL enable);
BOOL ShowDialogItem(CWnd* dialog, int id, BOOL show);
// Masking sets the edit's password character as first read in this process
// (EM_GETPASSWORDCHAR, cached), '*' when that was 0; unmasking sets 0. The
// item is redrawn.
BOOL SetDialogItemMasked(CWnd* dialog, int id, BOOL mask);

// A 16-pixel image list from the bitmap resource of ids[0] (growth 1, white
// as mask colour); each further id's bitmap (its low 16 bits) is added masked
// with white and its element replaced by the new image's index; ids[0]
// becomes 0. FALSE at the first failure.
BOOL LoadImageList(CImageList& list, UINT* ids, int count);
// Appends every image of `source` to `target` as an icon.
BOOL CopyImageListIcons(CImageList& source, CImageList& target);

// Sorts the (text, value) pairs by text in byte order when both arrays have
// the same size of at least 2; `keepFirst` leaves the first pair in front.
void SortStringsWithValues(CStringArray& strings, CDWordArray& values, BOOL keepFirst);
// Sorts the rows by the texts of `column` (Compare or CompareNoCase),
// negated for a descending sort.
void SortListCtrlByColumn(CListCtrl& list, int column, BOOL caseSensitive, BOOL ascending);

// Makes the non-client metrics' message font into `font` and sends it to
// the window (redrawing) and all its descendants (not redrawing); false when
// the metrics or the font cannot be had.
bool ApplyMessageFont(CWnd* window, CFont& font);
