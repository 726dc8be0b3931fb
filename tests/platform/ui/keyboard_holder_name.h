// The keyboard holder's answers as words, for the tests' messages.
#pragma once

#include "platform/ui/keyboard_holder.h"

namespace zav_test {

inline const char* HolderName(Zav::ui::KeyboardHolder holder) {
  switch (holder) {
    case Zav::ui::KeyboardHolder::kThisProgram: return "this program";
    case Zav::ui::KeyboardHolder::kAnotherProgram: return "another program";
    case Zav::ui::KeyboardHolder::kNobody: return "nobody";
  }
  return "?";
}

}  // namespace zav_test
