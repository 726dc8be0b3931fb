// Posted messages dispatched from a timer while the toolkit's own modal loop
// runs, and the thread's modal stack joined for its lifetime.
#include "platform/ui/native_modal_loop.h"

#include <dlfcn.h>

#include <utility>

#include "platform/mfc/message_queue.h"
#include "platform/ui/app.h"

namespace Zav::ui {

namespace {

constexpr int kDispatchEveryMs = 20;

}  // namespace

NativeModalLoop::NativeModalLoop(std::function<void()> cancel, std::function<bool()> bring_up)
    : cancel_(std::move(cancel)), bring_up_(std::move(bring_up)), loop_([this] {
        if (cancel_) cancel_();
      }) {
  pump_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DispatchPosted(); });
  pump_.Start(kDispatchEveryMs);
}

NativeModalLoop::~NativeModalLoop() {
  pump_.Stop();
  if (quit_) PostQuitMessage(*quit_);
}

void NativeModalLoop::DispatchPosted() {
  if (bring_up_ && bring_up_()) bring_up_ = nullptr;
  MSG message{};
  while (!quit_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program is quitting: the dialog ends and the quit goes on to the outer loop.
      quit_ = static_cast<int>(message.wParam);
      pump_.Stop();
      if (cancel_) cancel_();
      return;
    }
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !app->PreTranslateMessage(&message)) DispatchMessageA(&message);
  }
}

// GTK's own calls are looked up in the toolkit already loaded (its headers
// are not part of the build).
void CancelNativeMessageDialog(void* native_dialog) {
  using Response = void (*)(void* dialog, int response_id);
  constexpr int kGtkResponseCancel = -6;
  static const auto respond = reinterpret_cast<Response>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  if (native_dialog != nullptr && respond != nullptr) respond(native_dialog, kGtkResponseCancel);
}

void CancelNativePopupMenu(void* native_menu) {
  using Popdown = void (*)(void* menu);
  static const auto popdown = reinterpret_cast<Popdown>(::dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
  if (native_menu != nullptr && popdown != nullptr) popdown(native_menu);
}

}  // namespace Zav::ui
