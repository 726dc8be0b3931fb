// The toolkit assertion handler: a writer of the program's choosing instead
// of the toolkit's modal box.
#include "platform/ui/assertion_handler.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <mutex>
#include <set>
#include <utility>

namespace Zav::ui {

namespace {

struct AssertionHandlerState {
  std::mutex mutex;
  AssertionWriter writer;
  AssertionRepeats repeats = AssertionRepeats::kOncePerPlace;
  std::set<std::pair<std::string, int>> written;
  bool installed = false;
  wxAssertHandler_t previous = nullptr;
};

AssertionHandlerState& AssertionState() {
  static auto* state = new AssertionHandlerState();  // outlives every thread that may assert at exit
  return *state;
}

thread_local bool t_writing_assertion = false;

// Clears the thread's re-entry flag however the writer leaves.
class WritingAssertion {
 public:
  WritingAssertion() noexcept { t_writing_assertion = true; }
  ~WritingAssertion() { t_writing_assertion = false; }
  WritingAssertion(const WritingAssertion&) = delete;
  WritingAssertion& operator=(const WritingAssertion&) = delete;
};

void WriteAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message) {
  const WritingAssertion writing;  // an assertion while the text is made or written would recurse
  ToolkitAssertion assertion{file.utf8_string(), line, function.utf8_string(), condition.utf8_string(),
                             message.utf8_string()};
  // The toolkit's checks and plain failures hand their condition on quoted
  // once more ("\"x > 0\"", "\"Assert failure\""): the text itself is wanted.
  std::string& text = assertion.condition;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  AssertionWriter writer;
  {
    AssertionHandlerState& state = AssertionState();
    std::lock_guard lock(state.mutex);
    if (!state.writer) return;
    if (state.repeats == AssertionRepeats::kOncePerPlace &&
        !state.written.emplace(assertion.file, assertion.line).second) {
      return;
    }
    writer = state.writer;
  }
  writer(assertion);
}

// Called by the toolkit, often from within GTK's C code: nothing may leave
// it. What the writer (or the making of the text) throws is dropped; the
// assertion is then not written, and the next one is.
void OnToolkitAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                        const wxString& message) noexcept {
  if (t_writing_assertion) return;
  try {
    WriteAssertion(file, line, function, condition, message);
  } catch (...) {
  }
}

}  // namespace

std::string DescribeAssertion(const ToolkitAssertion& assertion) {
  std::string text = assertion.file + "(" + std::to_string(assertion.line) + ")";
  if (!assertion.function.empty()) text += " in " + assertion.function + "()";
  text += ": " + (assertion.condition.empty() ? std::string("failed") : assertion.condition);
  if (!assertion.message.empty()) text += ": " + assertion.message;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

void InstallAssertionHandler(AssertionWriter writer, AssertionRepeats repeats) {
  AssertionHandlerState& state = AssertionState();
  std::lock_guard lock(state.mutex);
  state.writer = std::move(writer);
  state.repeats = repeats;
  state.written.clear();
  const wxAssertHandler_t previous = wxSetAssertHandler(&OnToolkitAssertion);
  if (!state.installed) {
    state.previous = previous;
    state.installed = true;
  }
}

void RemoveAssertionHandler() {
  AssertionHandlerState& state = AssertionState();
  std::lock_guard lock(state.mutex);
  if (!state.installed) return;
  wxSetAssertHandler(state.previous);
  state.installed = false;
  state.previous = nullptr;
  state.writer = nullptr;
  state.written.clear();
}

}  // namespace Zav::ui
