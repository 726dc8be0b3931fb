// The process's log switched to its signal for the life of one test, with
// the lines it gives collected, and no kind of display fault logged yet (as
// in a new process).
#pragma once

#include <string>
#include <vector>

#include "display/framework/dsp_fault_log.h"
#include "foundation/log/log.h"

namespace zav_test {

class LoggedLines {
public:
    LoggedLines() : level_(QLog::SetLevel(2)), mode_(QLog::SetMode(QLog::kModeSignal))
    {
        Zav::display::ForgetLoggedFaultKinds();
        connection_ = QLog::LogSignal.connect(
            [this](const CZAVTime&, QLog::eSeverity, const std::string& line) { lines.push_back(line); });
    }
    ~LoggedLines()
    {
        connection_.disconnect();
        QLog::SetMode(mode_);
        QLog::SetLevel(level_);
    }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    std::vector<std::string> lines;

private:
    int level_;
    int mode_;
    boost::signals2::connection connection_;
};

} // namespace zav_test
