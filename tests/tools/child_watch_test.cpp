// The driver's end after a fault: the child is told to exit and waited for,
// and a step that fails again (the same buffer faulting once more) is logged
// without skipping the waits after it.
#include "tools/child_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A session whose steps fail as the case says, recording what was asked of it.
struct FaultySession {
    bool sendThrows = false;
    bool closeThrows = false;
    bool exitThrows = false;
    std::vector<std::string> steps;

    bool IsStarted() const { return true; }
    DWORD ChildProcessId() const { return 4242; }
    std::optional<DWORD> EndedChildStatus() { return std::nullopt; }
    bool SignalChildExit()
    {
        steps.push_back("signal");
        return true;
    }
    bool Send(int command, DWORD)
    {
        steps.push_back("send " + std::to_string(command));
        if (sendThrows) {
            throw std::runtime_error("settings buffer damaged");
        }
        return true;
    }
    bool WaitForClose(DWORD)
    {
        steps.push_back("close");
        if (closeThrows) {
            throw std::runtime_error("settings buffer damaged");
        }
        return true;
    }
    std::optional<DWORD> WaitForExit(DWORD timeoutMs)
    {
        steps.push_back("exit " + std::to_string(timeoutMs));
        if (exitThrows) {
            throw std::runtime_error("no process");
        }
        return 0;
    }
};

struct FaultCase {
    const char* name;
    bool sendThrows;
    bool closeThrows;
    bool exitThrows;
    std::vector<std::string> steps;
    const char* lastLine;
};

TEST(ChildWatch, EveryWaitForTheChildHappensWhateverFailsAgain)
{
    const std::string exit = "send " + std::to_string(CMD_EXIT);
    const FaultCase cases[] = {
        {"nothing fails again", false, false, false, {exit, "close", "exit 900"}, "exit code 0"},
        {"the close's wait fails", false, true, false, {exit, "close", "exit 900"}, "exit code 0"},
        // Without the command the child is told through its exit event, and
        // waited for as long.
        {"CMD_EXIT cannot be sent", true, false, false, {exit, "signal", "exit 900"}, "exit code 0"},
        {"the end's wait fails", false, false, true, {exit, "close", "exit 900"}, "still running"},
    };
    for (const FaultCase& c : cases) {
        FaultySession session;
        session.sendThrows = c.sendThrows;
        session.closeThrows = c.closeThrows;
        session.exitThrows = c.exitThrows;
        ::testing::internal::CaptureStdout();
        const int status = Zav::tools::EndRunAfterFault(session, std::runtime_error("survey buffer damaged"), 100, 900);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(Zav::tools::kRunFaultStatus, status) << c.name;
        EXPECT_EQ(c.steps, session.steps) << c.name;
        EXPECT_NE(std::string::npos, output.find("fault: survey buffer damaged")) << c.name << "\n" << output;
        EXPECT_NE(std::string::npos, output.find(c.lastLine)) << c.name << "\n" << output;
    }
}

} // namespace
