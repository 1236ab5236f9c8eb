#pragma once

// Helpers for the application's tests: waiting on the main thread while its event loop runs, and
// capturing log lines.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <spdlog/sinks/base_sink.h>

#include "Platform/Log.h"

namespace tarn::test {

// Runs the main event loop until condition holds or the deadline passes; returns the condition's last
// answer. The deadline only bounds a failing test.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct LogLine {
    spdlog::level::level_enum level;
    std::string text;
    std::string function;
    std::string file;
    int line;
};

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture()
        : sink_(std::make_shared<Sink>()) {
        Log::addSink(sink_);
    }
    ~LogCapture() { Log::removeSink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const {
        std::lock_guard lock(sink_->linesLock);
        return sink_->lines;
    }
    std::vector<LogLine> linesContaining(const std::string& text) const {
        std::vector<LogLine> found;
        for (const LogLine& line : lines()) {
            if (line.text.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        mutable std::mutex linesLock;
        std::vector<LogLine> lines;

    protected:
        void sink_it_(const spdlog::details::log_msg& message) override {
            std::lock_guard lock(linesLock);
            lines.push_back(
                LogLine{message.level, std::string(message.payload.data(), message.payload.size()),
                        message.source.funcname ? message.source.funcname : "",
                        message.source.filename ? message.source.filename : "", message.source.line});
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> sink_;
};

} // namespace tarn::test
