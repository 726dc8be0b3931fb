// The windowed test programs' answer to a GTK critical or warning (the
// "Gtk-CRITICAL" and "Gtk-WARNING" lines of a wrong call into the toolkit,
// such as a negative size): the running test fails with the message, which
// GLib still prints as it would. Installed once, by the test main, before
// the toolkit starts.
#pragma once

namespace zav_test {

void FailTestsOnToolkitMessages();

}  // namespace zav_test
