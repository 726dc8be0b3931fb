// GLib log handlers for GTK's and GDK's own domains that fail the running
// test (a message outside a test fails the program).
#include "tests/platform/ui/failing_toolkit_messages.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace zav_test {

namespace {

void FailOnMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  const char* kind = (level & G_LOG_LEVEL_CRITICAL) != 0 ? "CRITICAL" : "WARNING";
  ADD_FAILURE() << "toolkit message: " << (domain != nullptr ? domain : "") << "-" << kind << ": "
                << (message != nullptr ? message : "");
  g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

void FailTestsOnToolkitMessages() {
  static const bool installed = [] {
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_FLAG_FATAL);
    for (const char* domain : {"Gtk", "Gdk"}) g_log_set_handler(domain, levels, FailOnMessage, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace zav_test
