// The bridge's work: the model walked item by item into wx menus, wx ids of
// our own for command ids (so no command meets a wx stock id), and the
// messages sent to the owner.
#include "platform/ui/native_menu.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <dlfcn.h>

#include <string>

#include "platform/mfc/window_message_ids.h"
#include "platform/win32/code_page.h"

namespace Zav::ui {

namespace {

constexpr int kFirstWxId = 20000;  // above wx's reserved and stock ids
constexpr const char* kAcceleratorGap = "    ";

// The item's text as wx shows it. The accelerator text after the tab stays
// visible but is set apart with spaces, since a tab would make wx bind it.
wxString ItemText(HMENU menu, int position) {
  const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
  std::wstring units(static_cast<std::size_t>(length) + 1, L'\0');
  GetMenuStringW(menu, static_cast<UINT>(position), units.data(), length + 1, MF_BYPOSITION);
  units.resize(static_cast<std::size_t>(length));
  std::string utf8 = Zav::platform::Utf16ToUtf8(units);
  const std::size_t tab = utf8.find('\t');
  if (tab != std::string::npos) utf8.replace(tab, 1, kAcceleratorGap);
  return wxString::FromUTF8(utf8.c_str());
}

wxBitmap ToBitmap(const MenuItemImage& image) {
  wxImage picture(image.width, image.height);
  picture.InitAlpha();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t argb = image.pixels[static_cast<std::size_t>(y * image.width + x)];
      picture.SetRGB(x, y, static_cast<unsigned char>(argb >> 16), static_cast<unsigned char>(argb >> 8),
                     static_cast<unsigned char>(argb));
      picture.SetAlpha(x, y, static_cast<unsigned char>(argb >> 24));
    }
  }
  return wxBitmap(picture, 32);
}

bool ValidImage(const MenuItemImage& image) {
  return image.width > 0 && image.height > 0 && image.width <= 256 && image.height <= 256 &&
         image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// GTK 3 shows the image of a menu item only when the desktop's settings ask
// for menu images, which they do not by default; an item that was given an
// image shows it. The toolkit's calls are looked up in the running process
// (the wx library loaded GTK), so nothing happens on another toolkit.
void ShowImageAlways(wxMenuItem* item) {
  using TypeGetter = unsigned long (*)();
  using IsA = int (*)(void*, unsigned long);
  using SetAlways = void (*)(void*, int);
  static const auto image_item_type =
      reinterpret_cast<TypeGetter>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_type"));
  static const auto is_a = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
  static const auto set_always =
      reinterpret_cast<SetAlways>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_set_always_show_image"));
  if (image_item_type == nullptr || is_a == nullptr || set_always == nullptr) return;
  void* widget = item->GetMenuItem();
  if (widget != nullptr && is_a(widget, image_item_type()) != 0) set_always(widget, 1);
}

}  // namespace

NativeMenuBridge::NativeMenuBridge(HWND owner) : owner_(owner), next_wx_id_(kFirstWxId) {}
NativeMenuBridge::~NativeMenuBridge() = default;

void NativeMenuBridge::SetItemImageHook(MenuItemImageHook hook) { hook_ = std::move(hook); }

namespace {
MenuItemImageHook& DefaultItemImageHook() {
  static MenuItemImageHook hook;
  return hook;
}
}  // namespace

void NativeMenuBridge::SetDefaultItemImageHook(MenuItemImageHook hook) { DefaultItemImageHook() = std::move(hook); }

int NativeMenuBridge::WxIdOf(UINT command) {
  const auto found = wx_ids_.find(command);
  if (found != wx_ids_.end()) return found->second;
  const int id = next_wx_id_++;
  wx_ids_[command] = id;
  commands_[id] = command;
  return id;
}

UINT NativeMenuBridge::CommandOf(int wx_id) const {
  const auto found = commands_.find(wx_id);
  return found == commands_.end() ? 0 : found->second;
}

HMENU NativeMenuBridge::ModelOf(const wxMenu* menu) const {
  const auto found = models_.find(menu);
  return found == models_.end() ? nullptr : found->second;
}

wxMenuBar* NativeMenuBridge::BuildMenuBar(HMENU bar) {
  auto* menu_bar = new wxMenuBar();
  const int count = GetMenuItemCount(bar);
  for (int position = 0; position < count; ++position) {
    const HMENU popup = GetSubMenu(bar, position);
    if (popup == nullptr) continue;  // a command on the bar itself has no wx form
    wxMenu* menu = BuildMenu(popup);
    menu_bar->Append(menu, ItemText(bar, position));
    menu_bar->EnableTop(static_cast<size_t>(menu_bar->GetMenuCount() - 1),
                        (GetMenuState(bar, static_cast<UINT>(position), MF_BYPOSITION) & MF_GRAYED) == 0);
  }
  return menu_bar;
}

wxMenu* NativeMenuBridge::BuildMenu(HMENU popup) {
  auto* menu = new wxMenu();
  Fill(menu, popup);
  return menu;
}

void NativeMenuBridge::Fill(wxMenu* menu, HMENU model) {
  models_[menu] = model;
  const int count = GetMenuItemCount(model);
  for (int position = 0; position < count; ++position) {
    const UINT state = GetMenuState(model, static_cast<UINT>(position), MF_BYPOSITION);
    const HMENU sub = GetSubMenu(model, position);
    if (sub == nullptr && (state & MF_SEPARATOR)) {
      menu->AppendSeparator();
      continue;
    }
    const bool checked = sub == nullptr && (state & MF_CHECKED) != 0;
    const bool grey = (state & (MF_GRAYED | MF_DISABLED)) != 0;
    const int wx_id = sub != nullptr ? wxID_ANY : WxIdOf(GetMenuItemID(model, position));
    auto* item = new wxMenuItem(menu, wx_id, ItemText(model, position), wxEmptyString,
                                checked ? wxITEM_CHECK : wxITEM_NORMAL, sub != nullptr ? BuildMenu(sub) : nullptr);
    MenuItemImage image;
    const MenuItemImageHook& hook = hook_ ? hook_ : DefaultItemImageHook();
    const bool with_image = hook && !checked && hook(model, position, image) && ValidImage(image);
    if (with_image) item->SetBitmap(ToBitmap(image));
    menu->Append(item);
    if (with_image) ShowImageAlways(item);
    if (checked) item->Check(true);
    if (grey) item->Enable(false);
  }
}

void NativeMenuBridge::Bind(wxEvtHandler* handler) {
  handler->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
    if (wxMenu* menu = event.GetMenu()) OnMenuOpen(menu);
    event.Skip();
  });
  handler->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
    // Only the end of the whole menu, not a submenu closing inside it.
    const wxMenu* menu = event.GetMenu();
    if (menu == nullptr || menu->GetParent() == nullptr) OnMenuClosed();
    event.Skip();
  });
  handler->Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
    OnHighlight(event.GetMenuId());
    event.Skip();
  });
  handler->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    if (CommandOf(event.GetId()) != 0) {
      OnChoice(event.GetId());
    } else {
      event.Skip();
    }
  });
}

void NativeMenuBridge::OnMenuOpen(wxMenu* menu) {
  const HMENU model = ModelOf(menu);
  if (model == nullptr || !IsMenu(model)) return;
  SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(model), MAKELPARAM(0, FALSE));
  // The owner may have changed the popup: show the model as it is now.
  while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(0));
  Fill(menu, model);
}

void NativeMenuBridge::OnHighlight(int wx_id) {
  const UINT command = CommandOf(wx_id);
  if (command == 0) return;
  SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(command, 0), 0);
}

void NativeMenuBridge::OnMenuClosed() {
  // As the system ends a menu loop: flags 0xFFFF and no menu.
  SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

void NativeMenuBridge::OnChoice(int wx_id) {
  const UINT command = CommandOf(wx_id);
  if (command != 0) SendMessage(owner_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

}  // namespace Zav::ui
