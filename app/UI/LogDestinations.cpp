/*
 * Sends the application's log to stderr and to a private file, set up at most once per process.
 * One formatter class writes both line forms, chosen by a value fixed at construction. The file is
 * prepared with system calls first, so that its folder, backup and mode are settled before spdlog
 * opens it by path. A failure on the way comes back as a null sink with a text, which the set-up
 * turns into a warning on the console.
 */
#include "UI/LogDestinations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

#include <QDir>
#include <QFileInfo>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "Platform/FolderConsts.h"
#include "Platform/Log.h"

namespace {

// The views returned here point at string literals, so they outlive the call. Trace has no mark
// and falls to the default.
std::string_view levelMark(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::debug:
        return "◽️";
    case spdlog::level::info:
        return "🔷";
    case spdlog::level::warn:
        return "⚠️";
    case spdlog::level::err:
        return "❌";
    case spdlog::level::critical:
        return "‼️";
    default:
        return "";
    }
}

// Names for the file's lines; some differ from spdlog's own, such as "verbose" for trace and
// "severe" for critical.
std::string_view levelName(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace:
        return "verbose";
    case spdlog::level::debug:
        return "debug";
    case spdlog::level::info:
        return "info";
    case spdlog::level::warn:
        return "warning";
    case spdlog::level::err:
        return "error";
    case spdlog::level::critical:
        return "severe";
    default:
        return "";
    }
}

// "/src/UI/View.cpp" gives "View.cpp", and a path without a slash is returned whole. The path is
// null when a message was logged without a source location. The result points into path and must
// not outlive it.
std::string_view baseName(const char* path) {
    if (path == nullptr)
        return {};
    const std::string_view full(path);
    const size_t slash = full.rfind('/');
    return slash == std::string_view::npos ? full : full.substr(slash + 1);
}

void append(spdlog::memory_buf_t& destination, std::string_view text) {
    destination.append(text.data(), text.data() + text.size());
}

// Holds nothing but its form, so a clone behaves exactly like the original.
class DestinationFormatter final : public spdlog::formatter {
public:
    enum class Form { console, file };
    explicit DestinationFormatter(Form form)
        : form_(form) {}

    // Appends one whole line, including its end, since spdlog adds nothing to what a custom
    // formatter writes. In the file a warning reads "View.cpp:42 warning load: text"; a message
    // without a source location starts with ":0 ". The console's mark stands directly before the
    // text, with no space.
    void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& destination) override {
        if (form_ == Form::console) {
            append(destination, levelMark(message.level));
        } else {
            append(destination, baseName(message.source.filename));
            append(destination, ":");
            append(destination, std::to_string(message.source.line));
            append(destination, " ");
            append(destination, levelName(message.level));
            append(destination, " ");
            if (message.source.funcname != nullptr)
                append(destination, message.source.funcname);
            append(destination, ": ");
        }
        // The payload is a view that need not end in a null character, so its length is passed
        // along.
        append(destination, std::string_view(message.payload.data(), message.payload.size()));
        append(destination, "\n");
    }

    std::unique_ptr<spdlog::formatter> clone() const override {
        return std::make_unique<DestinationFormatter>(form_);
    }

private:
    Form form_;
};

// Reads errno, so it has to run before another call can change it.
QString systemError(const QString& what, const QString& path) {
    return what + QStringLiteral(" '") + path + QStringLiteral("': ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

bool makePrivateFolder(const QString& folder, QString* errorText) {
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QStringLiteral("cannot create the folder '") + folder + QStringLiteral("'");
        return false;
    }
    // mkpath also succeeds for a folder that already exists, so the mode is set here in either
    // case. Parents that mkpath creates on the way keep their default mode.
    if (::chmod(folder.toLocal8Bit().constData(), 0700) != 0) {
        if (errorText)
            *errorText = systemError(QStringLiteral("cannot make private the folder"), folder);
        return false;
    }
    return true;
}

} // namespace

namespace LogDestinations {

QString logFilePath() {
    return Consts::Folders::logs() + QStringLiteral("/Tarn.log");
}

std::unique_ptr<spdlog::formatter> makeConsoleFormatter() {
    return std::make_unique<DestinationFormatter>(DestinationFormatter::Form::console);
}

std::unique_ptr<spdlog::formatter> makeFileFormatter() {
    return std::make_unique<DestinationFormatter>(DestinationFormatter::Form::file);
}

std::shared_ptr<spdlog::sinks::sink> openLogFile(const QString& path, QString* errorText) {
    // This changes the mode of the folder that holds path even if it was there before, so path
    // belongs in a folder meant for logs alone.
    if (!makePrivateFolder(QFileInfo(path).absolutePath(), errorText))
        return nullptr;
    const QByteArray native = path.toLocal8Bit();
    const QByteArray backup = native + ".1";
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link at path, even a dangling one, is moved
    // aside rather than followed. With nothing at path there is no backup to make.
    if (::lstat(native.constData(), &status) == 0) {
        if (::rename(native.constData(), backup.constData()) != 0) {
            if (errorText)
                *errorText = systemError(QStringLiteral("cannot keep the previous log"), path);
            return nullptr;
        }
        // A backup from a run that left it readable by others is made private too.
        ::chmod(backup.constData(), 0600);
    }
    // O_NOFOLLOW makes the open fail if a symbolic link stands at path by now, and O_CLOEXEC keeps
    // the descriptor out of programs started meanwhile.
    const int descriptor =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        if (errorText)
            *errorText = systemError(QStringLiteral("cannot create the log file"), path);
        return nullptr;
    }
    // The mode given to open applies only to a newly created file and is cut by the umask; fchmod
    // sets it exactly, on the very file that was opened.
    const bool privateFile = ::fchmod(descriptor, 0600) == 0;
    ::close(descriptor);
    if (!privateFile) {
        if (errorText)
            *errorText = systemError(QStringLiteral("cannot make private the log file"), path);
        return nullptr;
    }
    try {
        // false means append: spdlog reopens the file just created, which keeps its mode, instead
        // of truncating it. The constructor throws when it cannot open the file, which is caught
        // here and becomes a null result.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(native.toStdString(), false);
        sink->set_formatter(makeFileFormatter());
        return sink;
    } catch (const spdlog::spdlog_ex& error) {
        if (errorText)
            *errorText = QStringLiteral("cannot open the log file '") + path + QStringLiteral("': ") +
                         QString::fromLocal8Bit(error.what());
        return nullptr;
    }
}

} // namespace LogDestinations

// Only the first call's path counts. Later calls return the first one's result.
bool configureLogDestinations(const QString& logFilePath) {
    static std::once_flag once;
    static bool fileOpened = false;
    // Callers on other threads wait here until the first has finished, so fileOpened is settled
    // when it is read below.
    std::call_once(once, [&] {
        // The console comes before the file, so that the warning about a failed file already goes
        // out in the console's form.
        auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console->set_formatter(LogDestinations::makeConsoleFormatter());
        Log::replaceConsoleSink(console);
        // Every line reaches the file at once, so that a crash loses none.
        Log::logger().flush_on(spdlog::level::trace);

        QString error;
        if (std::shared_ptr<spdlog::sinks::sink> file = LogDestinations::openLogFile(logFilePath, &error)) {
            Log::addFormattedSink(std::move(file));
            fileOpened = true;
        } else {
            TARN_LOG_WARNING("logging to the console only: {}", error);
        }
    });
    return fileOpened;
}
