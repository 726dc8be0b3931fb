// A GLib log writer that fails the running test on a critical or warning of
// GTK's or GDK's own domains (a message outside a test fails the program)
// and then writes every message as GLib's default writer does. A writer sees
// both the structured messages and the classic ones (g_log passes those on
// to the writer when no handler of the domain takes them).
#include "tests/platform/ui/failing_toolkit_messages.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zav_test {

namespace {

// The text of field `key`, or "" when the message has none.
std::string Field(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, key) != 0 || fields[i].value == nullptr) continue;
    const auto* text = static_cast<const char*>(fields[i].value);
    return fields[i].length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(fields[i].length));
  }
  return {};
}

GLogWriterOutput FailOnToolkitMessage(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0) {
    const std::string domain = Field(fields, count, "GLIB_DOMAIN");
    if (domain == "Gtk" || domain == "Gdk") {
      ADD_FAILURE() << "toolkit message: " << domain << ((level & G_LOG_LEVEL_CRITICAL) != 0 ? "-CRITICAL: " : "-WARNING: ")
                    << Field(fields, count, "MESSAGE");
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

}  // namespace

void FailTestsOnToolkitMessages() {
  static const bool installed = [] {
    g_log_set_writer_func(FailOnToolkitMessage, nullptr, nullptr);  // once per process, before any message
    return true;
  }();
  (void)installed;
}

}  // namespace zav_test
