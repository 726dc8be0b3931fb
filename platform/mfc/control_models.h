// Headless models of the dialog controls made from templates: buttons (push,
// check, radio, group box), edits, statics and list boxes keep their state
// (check, selection, text limit, items and their data, image) behind a
// handle of their own and answer their messages as the Windows controls do.
// Notifications come only from the user's actions (Click, Type, Select...),
// never from messages sent by code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/control_messages.h"
#include "platform/mfc/dialog_template.h"

namespace Zav::platform {

class ControlModel {
 public:
  // Makes the control's handle as a child of `parent` with the item's id,
  // style and text.
  ControlModel(HWND parent, const DialogItem& item);
  ~ControlModel();
  ControlModel(const ControlModel&) = delete;
  ControlModel& operator=(const ControlModel&) = delete;

  HWND handle() const { return handle_; }
  ControlClass kind() const { return kind_; }
  int id() const { return id_; }

  // Forgets the handle (the dialog destroyed the window).
  void Release() { handle_ = nullptr; }

  // The user's actions. A disabled control does nothing.
  // Click: a button is pressed (check boxes toggle, radio buttons check
  // themselves and clear their group), BN_CLICKED to the parent.
  void Click();
  // A link control ("SysLink") sends NM_CLICK with the URL of its first
  // <a href="..."> instead.
  // Type: replaces an edit's text (kept to its limit), EN_CHANGE.
  void Type(const std::string& text);
  // Select/DoubleClick: a list box item, LBN_SELCHANGE / LBN_DBLCLK with
  // LBS_NOTIFY only.
  void Select(int index);
  void DoubleClick(int index);

 private:
  struct Item {
    std::string text;
    DWORD_PTR data = 0;
  };
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Button(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  LRESULT Edit(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  LRESULT List(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  void Notify(int code) const;
  void ClickLink() const;
  DWORD Style() const;
  bool Enabled() const;

  HWND handle_;
  HWND parent_;
  int id_;
  ControlClass kind_;
  bool is_link_ = false;
  int check_ = BST_UNCHECKED;
  DWORD selection_ = 0;  // edit: start in the low word, end in the high
  UINT limit_ = 32767;
  int password_char_ = 0;
  HANDLE image_ = nullptr;
  std::vector<Item> items_;
  int list_selection_ = LB_ERR;
};

// The radio buttons of the group that `radio` belongs to: from the first
// control of its group (WS_GROUP) up to the next WS_GROUP, among siblings.
std::vector<HWND> RadioGroupOf(HWND radio);
// The controls of `dialog` from `first` (a control id) up to, not including,
// the next one with WS_GROUP.
std::vector<HWND> GroupFrom(HWND dialog, int first);

}  // namespace Zav::platform
