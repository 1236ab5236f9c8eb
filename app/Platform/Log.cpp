#include "Platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace {

constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] [%t] %! %s:%# %v";

// Hands every line to its sinks with the user-info of URLs masked, so that no sink ever sees a password
// that a remote URL carried.
class RedactingSink final : public spdlog::sinks::dist_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        const std::string_view payload(message.payload.data(), message.payload.size());
        if (payload.find("://") == std::string_view::npos) {
            dist_sink::sink_it_(message);
            return;
        }
        const std::string redacted = Log::redactUrlUserInfo(payload);
        spdlog::details::log_msg copy = message;
        copy.payload = spdlog::string_view_t(redacted.data(), redacted.size());
        dist_sink::sink_it_(copy);
    }
};

struct LoggerState {
    std::shared_ptr<RedactingSink> sinks = std::make_shared<RedactingSink>();
    spdlog::logger logger{"tarn", sinks};
    std::mutex consoleLock;
    std::shared_ptr<spdlog::sinks::sink> console;

    LoggerState() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern(kPattern);
        sinks->add_sink(console);
        logger.set_level(spdlog::level::debug);
    }
};

LoggerState& state() {
    static LoggerState shared;
    return shared;
}

// The authority of a URL ends at the path, the query, the fragment or white space.
bool endsAuthority(char c) {
    return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

namespace Log {

spdlog::logger& logger() {
    return state().logger;
}

void addSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    sink->set_pattern(kPattern);
    state().sinks->add_sink(std::move(sink));
}

void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    state().sinks->remove_sink(sink);
}

void addFormattedSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    state().sinks->add_sink(std::move(sink));
}

void replaceConsoleSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    LoggerState& shared = state();
    std::lock_guard lock(shared.consoleLock);
    shared.sinks->add_sink(sink);
    shared.sinks->remove_sink(shared.console);
    shared.console = std::move(sink);
}

bool addFile(const QString& path) {
    const QByteArray native = path.toLocal8Bit();
    // Create it private before spdlog opens it, and tighten a file that an older run left readable.
    const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const bool privateFile = ::fchmod(descriptor, 0600) == 0;
    ::close(descriptor);
    if (!privateFile)
        return false;
    try {
        addSink(std::make_shared<spdlog::sinks::basic_file_sink_mt>(native.toStdString(), false));
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
    return true;
}

std::string redactUrlUserInfo(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t copied = 0;
    size_t search = 0;
    while (true) {
        const size_t scheme = text.find("://", search);
        if (scheme == std::string_view::npos)
            break;
        const size_t userStart = scheme + 3;
        size_t end = userStart;
        while (end < text.size() && !endsAuthority(text[end]))
            ++end;
        const size_t at = text.substr(userStart, end - userStart).rfind('@');
        if (at != std::string_view::npos && at > 0) {
            result.append(text.substr(copied, userStart - copied));
            result.append("***");
            copied = userStart + at;
        }
        search = end;
    }
    result.append(text.substr(copied));
    return result;
}

QString redactUrlUserInfo(const QString& text) {
    if (!text.contains(QStringLiteral("://")))
        return text;
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(redactUrlUserInfo(std::string_view(utf8.constData(), utf8.size())));
}

} // namespace Log
