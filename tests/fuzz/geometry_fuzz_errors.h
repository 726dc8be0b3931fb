// The outcomes a geometry fuzz target accepts: the documented errors of the
// vkd reader and the container, and nothing else. A length or allocation
// error means an unchecked size reached an allocation: that is a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "foundation/files/file_open_error.h"
#include "foundation/files/file_read_error.h"
#include "geometry/vkd/buffer_read.h"
#include "geometry/vkd/read_errors.h"

namespace zav_fuzz {

[[noreturn]] inline void finding(const char* what) {
  std::fprintf(stderr, "undocumented outcome: %s\n", what);
  std::abort();
}

inline bool documented_logic_error(const char* what) {
  return std::strcmp(what, "spline degree must be positive") == 0 ||
         std::strcmp(what, "spline does not have enough control points for the given polynomial degree") == 0;
}

// Runs f; lets the documented errors pass and aborts on any other.
template <class F>
void expect_documented_errors(F&& f) {
  try {
    f();
  } catch (const std::length_error& e) {
    finding(e.what());
  } catch (const std::bad_alloc& e) {
    finding(e.what());
  } catch (const Zav::vkd::read_error&) {
  } catch (const Zav::end_of_buffer_read_error&) {
  } catch (const Zav::file_open_error&) {
  } catch (const Zav::file_read_error&) {
  } catch (const std::logic_error& e) {
    if (!documented_logic_error(e.what())) finding(e.what());
  } catch (const std::runtime_error& e) {
    if (std::strcmp(e.what(), "vkd::read_line: missing vertex attributes") != 0) finding(e.what());
  }
}

}  // namespace zav_fuzz
