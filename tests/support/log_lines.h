// The process's log switched to its signal for the life of one test, with
// the lines it gives collected (from any thread), and the level and mode the
// test found restored afterwards. The program must link the log library.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "foundation/log/log.h"

namespace zav_test {

class LogLines {
public:
    LogLines() : level_(QLog::SetLevel(2)), mode_(QLog::SetMode(QLog::kModeSignal))
    {
        connection_ = QLog::LogSignal.connect([this](const CZAVTime&, QLog::eSeverity, const std::string& line) {
            const std::lock_guard<std::mutex> hold(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogLines()
    {
        connection_.disconnect();
        QLog::SetMode(mode_);
        QLog::SetLevel(level_);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // The lines holding every one of `parts`.
    std::vector<std::string> With(const std::vector<std::string>& parts)
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        std::vector<std::string> found;
        for (const std::string& line : lines_) {
            bool all = true;
            for (const std::string& part : parts) {
                all = all && line.find(part) != std::string::npos;
            }
            if (all) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    int level_;
    int mode_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    boost::signals2::connection connection_;
};

} // namespace zav_test
