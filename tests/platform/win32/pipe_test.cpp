// Anonymous pipes through handles: bytes arrive in order, the end of the
// writers reads as a broken pipe, a write to a pipe without reader fails
// instead of killing the process, peeking takes nothing out, a waiting read
// can be cancelled, and the inheritance flag follows the handle.
#include "platform/win32/pipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/process.h"
#include "platform/win32/process_info.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"

// Copies its standard input to its standard output, tagged, then sleeps as
// long as args[0] asks.
ZAV_TEST_HELPER(pipe_child) {
  std::string input;
  for (int ch = std::getchar(); ch != EOF; ch = std::getchar()) input += static_cast<char>(ch);
  std::printf("in[%s]", input.c_str());
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args.at(0))));
  return 0;
}

namespace {

// Both ends of a fresh pipe, closed at the end of the test unless closed before.
struct TestPipe {
  explicit TestPipe(bool inheritable = false) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, inheritable ? TRUE : FALSE};
    ok = CreatePipe(&read_end, &write_end, &attributes, 0) != FALSE;
  }
  ~TestPipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  void CloseReadEnd() {
    if (read_end != nullptr) CloseHandle(read_end);
    read_end = nullptr;
  }
  void CloseWriteEnd() {
    if (write_end != nullptr) CloseHandle(write_end);
    write_end = nullptr;
  }
  bool Write(const std::string& text) const {
    DWORD written = 0;
    return WriteFile(write_end, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
           written == text.size();
  }
  bool ok = false;
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
};

TEST(Pipe, BytesArriveInOrderAndTheEndOfWritersIsABrokenPipe) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  ASSERT_TRUE(pipe.Write("hello "));
  ASSERT_TRUE(pipe.Write("world"));
  char buffer[64] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(pipe.read_end, buffer, 3, &read, nullptr));
  EXPECT_EQ("hel", std::string(buffer, read));
  ASSERT_TRUE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ("lo world", std::string(buffer, read));  // what is there, without waiting for more

  ASSERT_TRUE(pipe.Write("tail"));
  pipe.CloseWriteEnd();
  ASSERT_TRUE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));  // data left is still read
  EXPECT_EQ("tail", std::string(buffer, read));
  read = 99;
  SetLastError(0);
  EXPECT_FALSE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_BROKEN_PIPE), GetLastError());
  EXPECT_EQ(0u, read);
}

TEST(Pipe, WriteBlocksWhileFullAndDeliversEverything) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  std::string sent(300000, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 % 251);
  std::thread writer([&] {
    EXPECT_TRUE(pipe.Write(sent));
    pipe.CloseWriteEnd();
  });
  std::string received;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr)) received.append(buffer, read);
  writer.join();
  EXPECT_EQ(static_cast<DWORD>(ERROR_BROKEN_PIPE), GetLastError());
  EXPECT_TRUE(received == sent);
}

TEST(Pipe, WriteWithoutReaderFailsWithoutEndingTheProcess) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  pipe.CloseReadEnd();
  DWORD written = 99;
  EXPECT_FALSE(WriteFile(pipe.write_end, "x", 1, &written, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_DATA), GetLastError());
  EXPECT_EQ(0u, written);
}

TEST(Pipe, HandlesOfTheWrongKindOrEndAreRefused) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  char buffer[4];
  DWORD count = 0;
  EXPECT_FALSE(ReadFile(pipe.write_end, buffer, 4, &count, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(WriteFile(pipe.read_end, "x", 1, &count, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(PeekNamedPipe(pipe.write_end, nullptr, 0, nullptr, &count, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());

  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(nullptr, event);
  for (HANDLE wrong : {event, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    EXPECT_FALSE(ReadFile(wrong, buffer, 4, &count, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(WriteFile(wrong, "x", 1, &count, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(SetHandleInformation(wrong, HANDLE_FLAG_INHERIT, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_EQ(-1, Zav::platform::DuplicatePipeDescriptor(wrong));
  }
  CloseHandle(event);

  // A closed end is gone for good.
  HANDLE closed = pipe.write_end;
  pipe.CloseWriteEnd();
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_FALSE(WriteFile(closed, "x", 1, &count, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(Pipe, PeekLooksWithoutTakingAnything) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  DWORD total = 99;
  ASSERT_TRUE(PeekNamedPipe(pipe.read_end, nullptr, 0, nullptr, &total, nullptr));  // empty, does not block
  EXPECT_EQ(0u, total);

  ASSERT_TRUE(pipe.Write("abcdef"));
  char buffer[16] = {};
  DWORD peeked = 0;
  DWORD left = 99;
  ASSERT_TRUE(PeekNamedPipe(pipe.read_end, buffer, 4, &peeked, &total, &left));
  EXPECT_EQ("abcd", std::string(buffer, peeked));
  EXPECT_EQ(6u, total);
  EXPECT_EQ(0u, left);

  pipe.CloseWriteEnd();
  ASSERT_TRUE(PeekNamedPipe(pipe.read_end, nullptr, 0, nullptr, &total, nullptr));  // data outlives the writer
  EXPECT_EQ(6u, total);
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ("abcdef", std::string(buffer, read));
  EXPECT_FALSE(PeekNamedPipe(pipe.read_end, nullptr, 0, nullptr, &total, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_BROKEN_PIPE), GetLastError());
}

TEST(Pipe, CancelEndsOnlyTheReadsWaitingAtThatMoment) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  EXPECT_FALSE(CancelIoEx(pipe.read_end, nullptr));  // nobody waits
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_FOUND), GetLastError());

  std::atomic<DWORD> error{0};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buffer[8];
    DWORD read = 0;
    if (!ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr)) error = GetLastError();
    done = true;
  });
  // Cancel until the read is seen waiting (it may not have started yet).
  while (!CancelIoEx(pipe.read_end, nullptr)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  reader.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(static_cast<DWORD>(ERROR_OPERATION_ABORTED), error.load());

  // The next read of the same thread kind is not affected by the earlier cancel.
  ASSERT_TRUE(pipe.Write("z"));
  char buffer[8];
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ("z", std::string(buffer, read));
}

TEST(Pipe, InheritanceFlagFollowsCreationAndChanges) {
  TestPipe plain;
  TestPipe inheritable(true);
  ASSERT_TRUE(plain.ok && inheritable.ok);
  DWORD flags = 99;
  ASSERT_TRUE(GetHandleInformation(plain.read_end, &flags));
  EXPECT_EQ(0u, flags);
  ASSERT_TRUE(GetHandleInformation(inheritable.write_end, &flags));
  EXPECT_EQ(static_cast<DWORD>(HANDLE_FLAG_INHERIT), flags);

  ASSERT_TRUE(SetHandleInformation(inheritable.write_end, HANDLE_FLAG_INHERIT, 0));
  ASSERT_TRUE(GetHandleInformation(inheritable.write_end, &flags));
  EXPECT_EQ(0u, flags);
  ASSERT_TRUE(GetHandleInformation(inheritable.read_end, &flags));  // the other end keeps its own flag
  EXPECT_EQ(static_cast<DWORD>(HANDLE_FLAG_INHERIT), flags);
  ASSERT_TRUE(SetHandleInformation(plain.read_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  ASSERT_TRUE(GetHandleInformation(plain.read_end, &flags));
  EXPECT_EQ(static_cast<DWORD>(HANDLE_FLAG_INHERIT), flags);

  EXPECT_FALSE(SetHandleInformation(plain.read_end, HANDLE_FLAG_PROTECT_FROM_CLOSE, HANDLE_FLAG_PROTECT_FROM_CLOSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
}

TEST(Pipe, DuplicatedDescriptorOutlivesTheHandle) {
  TestPipe pipe;
  ASSERT_TRUE(pipe.ok);
  const int descriptor = Zav::platform::DuplicatePipeDescriptor(pipe.write_end);
  ASSERT_GE(descriptor, 3);
  pipe.CloseWriteEnd();
  // The duplicate still writes into the pipe, and the reader sees the end only
  // when it is closed too.
  DWORD total = 0;
  ASSERT_TRUE(PeekNamedPipe(pipe.read_end, nullptr, 0, nullptr, &total, nullptr));
  EXPECT_EQ(0u, total);
  ASSERT_EQ(1, ::write(descriptor, "d", 1));
  ::close(descriptor);
  char buffer[4];
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ("d", std::string(buffer, read));
  EXPECT_FALSE(ReadFile(pipe.read_end, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_BROKEN_PIPE), GetLastError());
}

// Starts the pipe_child helper sleeping `milliseconds`, with the given
// standard handles (none: this process's) and inheritance.
HANDLE StartChild(int milliseconds, bool inherit, HANDLE input, HANDLE output) {
  char self[4096] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string line = std::string("\"") + self + "\" --zav-helper pipe_child " + std::to_string(milliseconds);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (input != nullptr || output != nullptr) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, inherit ? TRUE : FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

std::string ReadAll(HANDLE read_end) {
  std::string text;
  char buffer[256];
  DWORD count = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &count, nullptr)) text.append(buffer, count);
  return text;
}

TEST(Pipe, ChildUsesThePipesItIsGivenAsStandardHandles) {
  TestPipe input(true);
  TestPipe output(true);
  ASSERT_TRUE(input.ok && output.ok);
  // Our own ends must not reach the child, or its input never ends.
  ASSERT_TRUE(SetHandleInformation(input.write_end, HANDLE_FLAG_INHERIT, 0));
  ASSERT_TRUE(SetHandleInformation(output.read_end, HANDLE_FLAG_INHERIT, 0));
  HANDLE child = StartChild(0, true, input.read_end, output.write_end);
  ASSERT_NE(nullptr, child);
  input.CloseReadEnd();
  output.CloseWriteEnd();
  ASSERT_TRUE(input.Write("hello"));
  input.CloseWriteEnd();
  EXPECT_EQ("in[hello]", ReadAll(output.read_end));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child, 30000));
  CloseHandle(child);

  // A standard handle not given reads nothing; the child still writes.
  TestPipe only_output;
  ASSERT_TRUE(only_output.ok);
  child = StartChild(0, false, nullptr, only_output.write_end);  // not inheritable, not inherited: still given
  ASSERT_NE(nullptr, child);
  only_output.CloseWriteEnd();
  EXPECT_EQ("in[]", ReadAll(only_output.read_end));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child, 30000));
  CloseHandle(child);
}

TEST(Pipe, OnlyInheritableHandlesReachAChildThatInherits) {
  struct Case {
    bool inheritable;
    bool inherit;
    bool child_holds_it;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    TestPipe pipe(c.inheritable);
    TestPipe ready;
    ASSERT_TRUE(pipe.ok && ready.ok);
    HANDLE child = StartChild(400, c.inherit, nullptr, ready.write_end);
    ASSERT_NE(nullptr, child);
    pipe.CloseWriteEnd();
    // Once the child speaks it runs its program, and copies of descriptors it
    // was not meant to keep are gone (they close only during its exec).
    char said[4] = {};
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(ready.read_end, said, sizeof said, &count, nullptr));
    // The end of the writers is seen now unless the child holds a copy.
    DWORD total = 0;
    const bool broken = !PeekNamedPipe(pipe.read_end, nullptr, 0, nullptr, &total, nullptr);
    EXPECT_EQ(!c.child_holds_it, broken) << c.inheritable << c.inherit;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child, 30000));
    EXPECT_FALSE(PeekNamedPipe(pipe.read_end, nullptr, 0, nullptr, &total, nullptr));  // gone with the child
    CloseHandle(child);
  }
}

TEST(Pipe, CreateRefusesMissingOutPlaces) {
  HANDLE read_end = nullptr;
  EXPECT_FALSE(CreatePipe(&read_end, nullptr, nullptr, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  EXPECT_EQ(nullptr, read_end);
}

}  // namespace
