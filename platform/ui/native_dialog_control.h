// One control of a windowed dialog: the native wx control that mirrors the
// model behind the control's handle. Code's messages change the model and
// the mirror follows; the user's actions on the native control reach the
// model as the driver's actions do (DialogClick, DialogType, DialogSelect),
// so notifications come from the user only, as headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class wxWindow;
class wxRect;
class wxListCtrl;
class CListCtrl;

namespace Zav::ui {

class NativeDialogControl {
 public:
  // Makes the native control of `item` under `parent` at `rect` (pixels) for
  // the model whose handle is `handle`; `model` answers the model's own
  // messages (the handler before mirroring).
  // A radio button joins the native group of `radio_group` (the control of
  // the radio button just before it in the same group), else starts one.
  NativeDialogControl(CDialog& dialog, const Zav::platform::DialogItem& item, HWND handle,
                      Zav::platform::WindowMessageHandler model, wxWindow* parent, const wxRect& rect,
                      const NativeDialogControl* radio_group = nullptr);
  ~NativeDialogControl();
  NativeDialogControl(const NativeDialogControl&) = delete;
  NativeDialogControl& operator=(const NativeDialogControl&) = delete;

  wxWindow* window() const { return window_; }
  HWND handle() const { return handle_; }
  CDialog& dialog() const { return dialog_; }
  const Zav::platform::DialogItem& item() const { return item_; }
  bool IsRadio() const;
  bool IsPushButton() const;
  bool IsOwnerDrawnCombo() const { return owner_drawn_; }

  // After `message` went to the model: the native control follows.
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  // Brings the native control up to date with the model.
  void Sync();
  // Owner-drawn combo: the one WM_MEASUREITEM for the item height.
  void MeasureOnce();
  // Owner-drawn combo: draws item `item` (-1 the closed box without a
  // selection) in `state` (ODS_*) through WM_DRAWITEM into a raster image of
  // `width` x `height` and returns it as 0x00RRGGBB pixels.
  std::vector<std::uint32_t> DrawOwnerDrawn(int item, UINT state, int width, int height) const;
  int item_height() const { return item_height_; }
  // Where the closed box was last drawn, in the combo's coordinates.
  bool last_box(RECT& box) const;
  void set_last_box(const RECT& box) { last_box_ = box; has_box_ = true; }

 private:
  void Create(wxWindow* parent, const wxRect& rect, const NativeDialogControl* radio_group);
  void BindUserActions();
  LRESULT Model(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const { return model_(message, wparam, lparam); }
  std::string ModelText() const;
  void SyncList(wxListCtrl* view, const CListCtrl& list);
  std::string ItemText(UINT length_message, UINT text_message, int index) const;
  // The font an owner-drawn item is drawn in: the one WM_SETFONT gave, else
  // the raster's stand-in for the control's own font.
  HFONT DrawingFont() const { return font_ != nullptr ? font_ : drawing_font_; }

  CDialog& dialog_;
  Zav::platform::DialogItem item_;
  HWND handle_;
  Zav::platform::WindowMessageHandler model_;
  wxWindow* window_ = nullptr;
  bool syncing_ = false;
  bool owner_drawn_ = false;
  int item_height_ = 0;
  bool measured_ = false;
  HANDLE shown_image_ = nullptr;
  bool bitmap_tried_ = false;
  // The bitmap an SS_BITMAP control loaded from its resource itself: the
  // control's, deleted with it, as a static control does its own image.
  HANDLE loaded_image_ = nullptr;
  // The native group's hidden button, checked when none of the group is (a
  // native radio group always has one checked); owned by the group's first.
  wxWindow* radio_none_ = nullptr;
  bool owns_none_ = false;
  std::vector<std::string> list_shown_;
  std::vector<std::pair<int, std::string>> tree_shown_;
  HFONT font_ = nullptr;
  // Owner-drawn combo: the raster font its items are drawn in, the dialog's
  // font as the control shows it (made once, owned).
  HFONT drawing_font_ = nullptr;
  int frozen_ = 0;
  RECT last_box_{0, 0, 0, 0};
  bool has_box_ = false;
};

}  // namespace Zav::ui
