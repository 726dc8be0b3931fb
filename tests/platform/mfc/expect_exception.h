// Catching the framework's pointer-thrown exceptions in tests: run an action,
// take the exception of the expected class, report its cause and delete it.
#pragma once

#include <gtest/gtest.h>

#include "platform/mfc/exception.h"

namespace zav_test {

// The cause of the E the action throws; -1 (and a test failure) when it
// throws nothing. Other exceptions pass through and fail the test.
template <class E, class Action>
int CauseOf(Action action) {
  try {
    action();
  } catch (E* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  ADD_FAILURE() << "no exception was thrown";
  return -1;
}

// Whether the action throws CInvalidArgException (deleted here).
template <class Action>
bool ThrowsInvalidArg(Action action) {
  try {
    action();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}

}  // namespace zav_test
