// MessageBoxA and its MB_* styles and ID* answers for code written against the
// Windows message box. Headless by default: each call is recorded and answered
// at once with the box's default button, so no caller (or test) ever blocks;
// the windowed program installs a real box through set_message_box_hook.
#pragma once

#include "platform/win32/types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Buttons (low four bits of the type).
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;

// Icons.
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

// Default button (counted from the left).
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;

// Modality and other options; accepted and passed to the hook.
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_NOFOCUS = 0x00008000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_DEFAULT_DESKTOP_ONLY = 0x00020000;
inline constexpr UINT MB_TOPMOST = 0x00040000;
inline constexpr UINT MB_RIGHT = 0x00080000;
inline constexpr UINT MB_RTLREADING = 0x00100000;
inline constexpr UINT MB_SERVICE_NOTIFICATION = 0x00200000;

inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_MODEMASK = 0x00003000;
inline constexpr UINT MB_MISCMASK = 0x0000C000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// Shows a message box through the installed hook and returns its answer (an
// ID* value). owner may be null; a null text or caption is passed as "" (the
// headless default records "Error" for a null caption, as Windows shows).
// Safe from any thread; the hook is called without any lock held.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace Zav::platform {

// One call as the headless default saw it.
struct MessageBoxCall {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
};

// A message-box implementation: gets the arguments as MessageBoxA got them
// (text and caption never null) and returns an ID* answer.
using MessageBoxHook = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;

// Installs hook for every later MessageBoxA call and returns the hook it
// replaces (empty when the headless default was in place). An empty hook
// restores the headless default.
MessageBoxHook set_message_box_hook(MessageBoxHook hook);

// The answer of the default button of a box of the given type: the button
// picked by MB_DEFBUTTONn among the buttons of MB_TYPEMASK (the first button
// when n is beyond them; IDOK for an unknown button set).
int message_box_default_answer(UINT type);

// The answer a box of the given type gives when it is closed rather than
// answered (its close button, Escape, the program ending under it): IDCANCEL
// where it has a Cancel button, IDNO for Yes/No, IDABORT for
// Abort/Retry/Ignore, IDOK for OK alone (and an unknown button set).
int message_box_close_answer(UINT type);

// The calls the headless default has recorded, oldest first. At most
// kMaxRecordedMessageBoxes are kept; older ones are dropped.
inline constexpr std::size_t kMaxRecordedMessageBoxes = 256;
std::vector<MessageBoxCall> recorded_message_boxes();

// Forgets the recorded calls.
void clear_recorded_message_boxes();

}  // namespace Zav::platform
