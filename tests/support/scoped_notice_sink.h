// A sink of the platform's object notices for the length of a test: the
// sink it replaced is put back when it goes, also when the test fails.
#pragma once

#include <utility>

#include "platform/win32/object_notices.h"

namespace zav_test {

class ScopedNoticeSink {
 public:
  explicit ScopedNoticeSink(Zav::platform::ObjectNoticeSink sink)
      : previous_(Zav::platform::SetObjectNoticeSink(std::move(sink))) {}
  ~ScopedNoticeSink() { Zav::platform::SetObjectNoticeSink(std::move(previous_)); }
  ScopedNoticeSink(const ScopedNoticeSink&) = delete;
  ScopedNoticeSink& operator=(const ScopedNoticeSink&) = delete;

 private:
  Zav::platform::ObjectNoticeSink previous_;
};

}  // namespace zav_test
