// The headless message box: records each call and answers with the default
// button at once; a hook replaces it in the windowed program and in tests that
// need another answer.
#include "platform/win32/message_box.h"

#include <deque>
#include <mutex>
#include <utility>

namespace {

// Guards both the hook and the record. It is held only while they are read or changed, never while
// a hook runs.
std::mutex g_message_box_mutex;
Zav::platform::MessageBoxHook g_message_box_hook;  // empty: headless default
std::deque<Zav::platform::MessageBoxCall> g_calls;  // what the default recorded

int HeadlessMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  {
    std::lock_guard lock(g_message_box_mutex);
    // Dropping the oldest entry before the push keeps the record within its cap: with 256 calls
    // stored, one leaves and the new one makes 256 again.
    if (g_calls.size() >= Zav::platform::kMaxRecordedMessageBoxes) g_calls.pop_front();
    g_calls.push_back({owner, text, caption, type});
  }
  return Zav::platform::message_box_default_answer(type);
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Zav::platform::MessageBoxHook hook;
  {
    std::lock_guard lock(g_message_box_mutex);
    // The hook is copied under the lock and called after it is released, so a hook may itself call
    // MessageBoxA or set_message_box_hook without deadlocking on the non-recursive mutex. A call
    // already under way keeps its copy, so a replaced hook can still be running after the swap.
    hook = g_message_box_hook;
  }
  const char* shown_text = text ? text : "";
  // The substitution comes before the choice of path, so an installed hook also receives "Error"
  // for a null caption.
  const char* shown_caption = caption ? caption : "Error";
  if (!hook) return HeadlessMessageBox(owner, shown_text, shown_caption, type);
  return hook(owner, shown_text, shown_caption, type);
}

namespace Zav::platform {

MessageBoxHook set_message_box_hook(MessageBoxHook hook) {
  std::lock_guard lock(g_message_box_mutex);
  // Swapping under one lock hands the previous hook back intact, so a caller can restore it later.
  return std::exchange(g_message_box_hook, std::move(hook));
}

int message_box_default_answer(UINT type) {
  // Each array lists its buttons from left to right, because the position is the default-button
  // index.
  static constexpr int kOk[] = {IDOK};
  static constexpr int kOkCancel[] = {IDOK, IDCANCEL};
  static constexpr int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
  static constexpr int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
  static constexpr int kYesNo[] = {IDYES, IDNO};
  static constexpr int kRetryCancel[] = {IDRETRY, IDCANCEL};
  static constexpr int kCancelTryContinue[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};

  const int* buttons = kOk;
  std::size_t count = 1;
  auto pick = [&](const auto& set) {
    buttons = set;
    count = std::size(set);
  };
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: pick(kOkCancel); break;
    case MB_ABORTRETRYIGNORE: pick(kAbortRetryIgnore); break;
    case MB_YESNOCANCEL: pick(kYesNoCancel); break;
    case MB_YESNO: pick(kYesNo); break;
    case MB_RETRYCANCEL: pick(kRetryCancel); break;
    case MB_CANCELTRYCONTINUE: pick(kCancelTryContinue); break;
    default: break;
  }
  // MB_YESNO | MB_DEFBUTTON2 is 0x104: the low digit 4 picks Yes/No and 0x100 >> 8 gives index 1,
  // so IDNO. MB_OKCANCEL | MB_DEFBUTTON3 gives index 2 of 2 buttons and falls back to IDOK.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < count ? buttons[index] : buttons[0];
}

int message_box_close_answer(UINT type) {
  // The default-button bits play no part here: a plain MB_YESNO box defaults to IDYES but closes
  // with IDNO.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

std::vector<MessageBoxCall> recorded_message_boxes() {
  std::lock_guard lock(g_message_box_mutex);
  return {g_calls.begin(), g_calls.end()};
}

void clear_recorded_message_boxes() {
  std::lock_guard lock(g_message_box_mutex);
  g_calls.clear();
}

}  // namespace Zav::platform
