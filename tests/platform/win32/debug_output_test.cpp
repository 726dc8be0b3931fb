// OutputDebugStringA reaches an installed sink unchanged and ignores null.
#include "platform/win32/debug_output.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugOutput, SinkReceivesTextUnchangedAndNullIsIgnored) {
  std::string captured;
  auto previous = Zav::platform::set_debug_output_sink([&](const char* text) { captured += text; });
  EXPECT_FALSE(previous);
  OutputDebugStringA("INFO   : a\n");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("b");
  EXPECT_EQ("INFO   : a\nb", captured);

  EXPECT_TRUE(Zav::platform::set_debug_output_sink({}));
  OutputDebugStringA("quiet");  // default sink: nothing captured here
  EXPECT_EQ("INFO   : a\nb", captured);
}
