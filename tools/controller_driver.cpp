// controller_driver: stands in for the suite's controller on the other end of
// the controller link. It starts one child program (a display) with its link
// prefix, sends it commands one at a time, waiting for each acknowledgement,
// and reports what the child did. Used by the demo and by hand.
//
//   controller_driver [--index N] [--timeout MS] [--close-timeout MS]
//                     CHILD_COMMAND_LINE [COMMAND...]
//
// CHILD_COMMAND_LINE is one argument in the Windows form (program, then its
// arguments, quoted by the Windows rules); it is split into an argument
// vector, never given to a shell. Each COMMAND is a name ("CMD_INIT") or a
// number; without commands they are read from standard input, one a line,
// until its end or "quit". After CMD_EXIT the driver waits for the child's
// "_CLOSE" and its end. Exit status: 0 when every command was acknowledged,
// 1 when one was not, 2 for a usage error, 3 when the child did not start.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ipc/child_process.h"
#include "tools/controller_session.h"

namespace {

struct Options {
    int index = 0;
    DWORD timeoutMs = 5000;
    DWORD closeTimeoutMs = 5000;
    std::string child;
    std::vector<std::string> commands;
};

constexpr const char* kUsage =
    "usage: controller_driver [--index N] [--timeout MS] [--close-timeout MS] CHILD_COMMAND_LINE [COMMAND...]\n"
    "  COMMAND: CMD_INIT ... CMD_DEVICE_SETTINGS or a number; read from standard input when none is given\n";

std::optional<long> Number(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (argument.rfind("--", 0) != 0) {
            break;
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::optional<long> value = Number(argv[++i]);
        if (!value) {
            return std::nullopt;
        }
        if (argument == "--index") {
            options.index = static_cast<int>(*value);
        } else if (argument == "--timeout") {
            options.timeoutMs = static_cast<DWORD>(*value);
        } else if (argument == "--close-timeout") {
            options.closeTimeoutMs = static_cast<DWORD>(*value);
        } else {
            return std::nullopt;
        }
    }
    if (i >= argc) {
        return std::nullopt;
    }
    options.child = argv[i++];
    options.commands.assign(argv + i, argv + argc);
    return options;
}

// Sends one command and reports it; false when it was not acknowledged.
bool SendOne(Zav::tools::ControllerSession& session, int command, DWORD timeoutMs)
{
    const std::string name = CChildProcess::GetCommandName(command).GetString();
    const bool acknowledged = session.Send(command, timeoutMs);
    std::cout << name << (acknowledged ? " acknowledged" : " not acknowledged") << std::endl;
    return acknowledged;
}

int Run(const Options& options)
{
    Zav::tools::ControllerSession session(options.child, options.index);
    if (!session.IsStarted()) {
        std::cout << "child not started" << std::endl;
        return 3;
    }
    std::cout << "started " << session.ChildProcessId() << " prefix " << session.Prefix().GetString() << std::endl;

    bool allAcknowledged = true;
    bool exitSent = false;
    const auto handle = [&](const std::string& text) {
        const std::optional<int> command = Zav::tools::ControllerSession::ParseCommand(text);
        if (!command) {
            std::cout << "unknown command " << text << std::endl;
            allAcknowledged = false;
            return;
        }
        allAcknowledged = SendOne(session, *command, options.timeoutMs) && allAcknowledged;
        exitSent = exitSent || *command == CMD_EXIT;
    };
    if (!options.commands.empty()) {
        for (const std::string& text : options.commands) {
            handle(text);
        }
    } else {
        for (std::string line; !exitSent && std::getline(std::cin, line) && line != "quit";) {
            if (!line.empty()) {
                handle(line);
            }
        }
    }

    if (exitSent) {
        std::cout << (session.WaitForClose(options.closeTimeoutMs) ? "closed" : "not closed") << std::endl;
        const std::optional<DWORD> code = session.WaitForExit(options.closeTimeoutMs);
        if (code) {
            std::cout << "exit code " << *code << std::endl;
        } else {
            std::cout << "still running" << std::endl;
        }
    }
    return allAcknowledged ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        return Run(*options);
    } catch (const std::exception& error) {
        std::cerr << "controller_driver: " << error.what() << "\n";
        return 3;
    }
}
