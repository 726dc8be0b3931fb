// A test program that ends before its main runs (a static constructor that
// aborts, crashes, exits or meets a sanitizer's report) ends before the
// watched run (watched_run.h) can watch anything: from the program's first
// own code on (its pre-initializers, before every static constructor) until
// main calls NoteMainStarted, such an end is named on standard error,
//   [  ENDED   ] (before main: a static constructor or a library's start): the program ended (<how>)
// and, with GTEST_OUTPUT naming <base>.xml, in <base>.ended-before-main.xml
// for scripts/test_report. Any process of the program may end so: a watched
// run, a helper, a death test's child.
#pragma once

namespace zav_test {

// Called first in main (by the watched run and the helper dispatch): the
// program's ends are watched by the watched run from here on, and the
// signal dispositions the program was started with are back.
void NoteMainStarted();

}  // namespace zav_test
