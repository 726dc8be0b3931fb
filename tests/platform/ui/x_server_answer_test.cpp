// What an X server answers, asked the way Xlib asks: a private Xvfb that
// takes only clients with its cookie refuses a client without one, or with
// another, and says why; the toolkit's start-up failure then names that
// refusal instead of a server that does not answer. A server that takes the
// connection and never answers is given up after the probe's bound, never
// waited for by Xlib.
#include "platform/ui/x_server_answer.h"

#include <gtest/gtest.h>

#include <X11/Xauth.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/toolkit.h"
#include "platform/ui/x_user_presses.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_notice_sink.h"
#include "tests/support/silent_x_server.h"
#include "tests/support/unique_name.h"
#include "tests/support/virtual_x_server.h"
#include "tools/time_scale.h"

namespace {

namespace fs = std::filesystem;
using Zav::ui::XServerAnswer;

// Writes an authority file with one MIT-MAGIC-COOKIE-1 entry for this host's
// local connections to display `number` ("" for none at all: an empty file).
void WriteAuthority(const fs::path& file, const std::string& number, const std::string& cookie) {
  FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  if (!number.empty()) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string address = host;
    std::string display = number;
    std::string name = "MIT-MAGIC-COOKIE-1";
    std::string data = cookie;
    Xauth entry{};
    entry.family = FamilyLocal;
    entry.address_length = static_cast<unsigned short>(address.size());
    entry.address = address.data();
    entry.number_length = static_cast<unsigned short>(display.size());
    entry.number = display.data();
    entry.name_length = static_cast<unsigned short>(name.size());
    entry.name = name.data();
    entry.data_length = static_cast<unsigned short>(data.size());
    entry.data = data.data();
    EXPECT_EQ(1, ::XauWriteAuth(out, &entry));
  }
  std::fclose(out);
}

class XServerAnswerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / zav_test::UniqueName("x-answer");
    fs::create_directories(folder_);
    // The server's cookie file: its display number is not known yet, and
    // the server takes every entry of the file whatever number it names.
    WriteAuthority(folder_ / "server", "0", kCookie);
    zav_test::VirtualXServer::Options options;
    options.auth_file = (folder_ / "server").string();
    std::string why;
    if (!server_.Start(options, &why)) {
      if (!zav_test::VirtualXServer::Installed()) GTEST_SKIP() << why;
      FAIL() << why;
    }
    display_ = std::getenv("DISPLAY");
    number_ = display_.substr(1);
  }
  void TearDown() override {
    server_.Stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  static constexpr char kCookie[] = "0123456789abcdef";
  const zav_test::ScopedEnvironment environment_{"DISPLAY", "XAUTHORITY"};
  fs::path folder_;
  zav_test::VirtualXServer server_;
  std::string display_;
  std::string number_;
};

TEST_F(XServerAnswerTest, TheServersRefusalAndItsReasonAreTold) {
  struct Case {
    const char* name;
    std::string number;  // the client's entry: "" for none
    std::string cookie;
    XServerAnswer::Kind kind;
    std::string reason;
  };
  const Case cases[] = {
      {"no cookie", "", "", XServerAnswer::Kind::kRefused,
       "Authorization required, but no authorization protocol specified"},
      {"another cookie", number_, "fedcba9876543210", XServerAnswer::Kind::kRefused, "Invalid MIT-MAGIC-COOKIE-1 key"},
      {"the server's cookie", number_, kCookie, XServerAnswer::Kind::kAccepted, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const fs::path client = folder_ / "client";
    WriteAuthority(client, test.number, test.cookie);
    ::setenv("XAUTHORITY", client.c_str(), 1);
    const XServerAnswer answer = Zav::ui::AskXServer(display_);
    EXPECT_EQ(test.kind, answer.kind) << answer.reason;
    EXPECT_EQ(test.reason, answer.reason);
    if (test.kind == XServerAnswer::Kind::kAccepted) {
      // The look before the toolkit's start keeps the accepted connection
      // open for the caller.
      Zav::ui::XServerConnection held;
      EXPECT_EQ("", Zav::ui::CheckXServerBeforeStart(held));
      EXPECT_TRUE(held.IsOpen());
    }
    if (test.kind == XServerAnswer::Kind::kRefused) {
      // The start-up failure names the refusal, not a missing server.
      EXPECT_EQ("the X server on DISPLAY=" + display_ + " refused the connection: " + test.reason,
                Zav::ui::WhyTheToolkitDidNotStart());
    }
  }
  // Once the server is gone nothing answers there.
  server_.Stop();
  EXPECT_EQ(XServerAnswer::Kind::kNone, Zav::ui::AskXServer(display_).kind);
  EXPECT_EQ("no X server answers on DISPLAY=" + display_, Zav::ui::WhyTheToolkitDidNotStart());
  EXPECT_EQ(XServerAnswer::Kind::kNone, Zav::ui::AskXServer("not a display").kind);
}

// A server that takes the connection and never answers: the probe gives up
// after its bound and says so, and the start-up failure names that server
// instead of waiting for it in Xlib, as the look before the toolkit's start.
TEST(XServerThatNeverAnswers, IsGivenUpAfterTheBoundWithALineSayingSo) {
  const zav_test::ScopedEnvironment environment{"DISPLAY"};
  const zav_test::SilentXServer server;
  ASSERT_TRUE(server.IsListening()) << "no display number with a free socket name from 2000 on";
  const std::string& display = server.DisplayName();
  const XServerAnswer answer = Zav::ui::AskXServer(display, 300);
  EXPECT_EQ(XServerAnswer::Kind::kNone, answer.kind);
  EXPECT_EQ("took the connection but did not answer within 300 ms", answer.reason);
  ::setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ("the X server on DISPLAY=" + display + " took the connection but did not answer within " +
                std::to_string(Zav::ui::kXServerAnswerMs) + " ms; given up",
            Zav::ui::WhyTheToolkitDidNotStart());
  Zav::ui::XServerConnection held;
  EXPECT_EQ("the X server on DISPLAY=" + display + " took the connection but did not answer within " +
                std::to_string(Zav::ui::kXServerStartAnswerMs) + " ms; given up",
            Zav::ui::CheckXServerBeforeStart(held));
  EXPECT_FALSE(held.IsOpen());
}

// A server whose queue of connections is full does not take the probe's
// connection at all: the probe's wait for it runs out, and that is what it
// says (not whatever the last failed call left behind).
TEST(XServerThatNeverAnswers, AConnectionNeverTakenIsToldAsATimeOut) {
  zav_test::SilentXServer server;
  ASSERT_TRUE(server.IsListening()) << "no display number with a free socket name from 2000 on";
  ASSERT_TRUE(server.FillQueue());
  const XServerAnswer answer = Zav::ui::AskXServer(server.DisplayName(), 300);
  EXPECT_EQ(XServerAnswer::Kind::kNone, answer.kind);
  EXPECT_EQ("did not answer within 300 ms", answer.reason);
}

// The watch on the user's presses connects on its own, and asks the server
// off the UI thread: to a server that takes the connection and never
// answers, or whose queue is full, the caller's Start waits no more than
// the watch's small bound (never the probe's seconds, never Xlib), and the
// give-up is said in the program's notices (its log and standard error)
// when the probe's bound has run out, once however often the caller asked
// meanwhile. A Prepare asks ahead and returns at once.
TEST(XServerThatNeverAnswers, APressWatchNeverHoldsItsCallerAndItsGiveUpIsSaidOnce) {
  std::mutex lock;
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&](const std::string& line) {
    const std::lock_guard hold(lock);
    lines.push_back(line);
  });
  const auto said = [&] {
    const std::lock_guard hold(lock);
    return lines;
  };
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
  // The caller's share: the watch's bound and a thread started, a few times
  // over for a loaded machine; a wait of a second fails it.
  const long long bound = Zav::ui::kUserPressWatchWaitMs + Zav::tools::ScaledMs(150);
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "queue full" : "connection taken");
    {
      const std::lock_guard hold(lock);
      lines.clear();
    }
    zav_test::SilentXServer server;
    ASSERT_TRUE(server.IsListening()) << "no display number with a free socket name from 2000 on";
    if (full) {
      ASSERT_TRUE(server.FillQueue());
    }
    auto start = Clock::now();
    Zav::ui::UserPressWatch::Prepare(server.DisplayName());
    EXPECT_LT(ms(Clock::now() - start), Zav::tools::ScaledMs(150)) << "Prepare waited";
    long long longest = 0;
    for (int round = 0; round < 3; ++round) {
      start = Clock::now();
      EXPECT_EQ(nullptr, Zav::ui::UserPressWatch::Start(server.DisplayName()));
      longest = std::max(longest, static_cast<long long>(ms(Clock::now() - start)));
    }
    std::cout << "Start took its caller at most " << longest << " ms\n";
    EXPECT_LT(longest, bound) << "Start held its caller";
    const std::string line = std::string("The watch on the user's presses: the X server on DISPLAY=") +
                             server.DisplayName() + (full ? " " : " took the connection but ") +
                             "did not answer within " + std::to_string(Zav::ui::kXServerAnswerMs) + " ms; given up";
    // Two steps of the probe's bound (the connection, the answer) at most.
    const auto end = Clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(2 * Zav::ui::kXServerAnswerMs + 2000));
    while (said().empty() && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(std::vector<std::string>{line}, said());
  }
}

}  // namespace
