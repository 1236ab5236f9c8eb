#pragma once

// The application's log: spdlog with the levels verbose, debug, info, warning and error. Every line carries
// the calling function, source file and line, so that a user's log leads straight to the code. Use the
// TARN_LOG_* macros; TARN_LOG_AS names the function explicitly where a line must carry a fixed name.

#include <memory>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

template <> struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
    template <typename FormatContext> auto format(const QString& text, FormatContext& context) const {
        const QByteArray utf8 = text.toUtf8();
        return fmt::formatter<std::string_view>::format(std::string_view(utf8.constData(), utf8.size()),
                                                        context);
    }
};

namespace Log {

// The one application logger, created on first use with a standard-error sink at debug level.
spdlog::logger& logger();

// Adds or removes a sink; safe while other threads log.
void addSink(std::shared_ptr<spdlog::sinks::sink> sink);
void removeSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

// Adds a sink that keeps the formatter it has (addSink gives a sink the standard pattern).
void addFormattedSink(std::shared_ptr<spdlog::sinks::sink> sink);
// Puts sink, with its own formatter, in the place of the console sink that the logger starts with (or
// that an earlier call put there).
void replaceConsoleSink(std::shared_ptr<spdlog::sinks::sink> sink);

// Appends the log to a file that only the user may read (mode 0600, also when it already existed).
// Returns false when the file cannot be opened.
bool addFile(const QString& path);

// Replaces the user-info of every URL in text ("scheme://user:secret@host") by "***". The user-info
// runs to the last "@" before the end of the URL's authority, so that a password holding "@" is masked
// whole.
std::string redactUrlUserInfo(std::string_view text);
QString redactUrlUserInfo(const QString& text);

} // namespace Log

#define TARN_LOG_AS(level, function, ...)                                                                    \
    ::Log::logger().log(::spdlog::source_loc{__FILE__, __LINE__, function}, level, __VA_ARGS__)

#define TARN_LOG(level, ...) TARN_LOG_AS(level, static_cast<const char*>(__FUNCTION__), __VA_ARGS__)

#define TARN_LOG_VERBOSE(...) TARN_LOG(::spdlog::level::trace, __VA_ARGS__)
#define TARN_LOG_DEBUG(...) TARN_LOG(::spdlog::level::debug, __VA_ARGS__)
#define TARN_LOG_INFO(...) TARN_LOG(::spdlog::level::info, __VA_ARGS__)
#define TARN_LOG_WARNING(...) TARN_LOG(::spdlog::level::warn, __VA_ARGS__)
#define TARN_LOG_ERROR(...) TARN_LOG(::spdlog::level::err, __VA_ARGS__)
