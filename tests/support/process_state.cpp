// Reads a process's state letter from /proc to tell whether it has ended.
#include "tests/support/process_state.h"

#include <fstream>
#include <string>

namespace zav_test {

bool ProcessHasEnded(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The state follows the command name, which is in parentheses and may
  // itself hold blanks and parentheses.
  const std::size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

}  // namespace zav_test
