/*
 * Resolves the chosen git to an executable and to the exec and template folders that belong to it,
 * and keeps the choice in the preferences. The exec folder is found by running the executable and
 * is remembered for the life of the process, whereas the templates folder is derived from the path
 * alone. Reading the choice can also write: a custom or brew git that has disappeared is replaced
 * by the local one in the preferences.
 */
#include "Git/GitInstanceType.h"

#include <map>
#include <mutex>

#include <QDir>
#include <QFileInfo>

#include "Extensions/Foundation/DataExtensions.h"
#include "Git/ChildProcess.h"
#include "Git/GitConsts.h"
#include "Platform/BundleResources.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace {

// The executable with symbolic links resolved, two levels up: the installation prefix.
QString installationPrefix(const QString& executable) {
    // Links are resolved first because cleanPath() works on the text alone: a link in another
    // folder would give the wrong prefix. "/opt/git/bin/git" gives "/opt/git". canonicalFilePath()
    // is empty for a file that does not exist, and the path is then used as given.
    QString resolved = QFileInfo(executable).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = executable;
    return QDir::cleanPath(resolved + QStringLiteral("/../.."));
}

std::optional<QString> askExecPath(const QString& executable) {
    // An inherited GIT_EXEC_PATH would be echoed back; an empty one makes git report its own.
    QByteArray out;
    const std::expected<int32_t, ProcessError> status = spawnChild(
        ChildCommand{executable,
                     std::nullopt,
                     {QStringLiteral("--exec-path")},
                     {QStringLiteral("GIT_EXEC_PATH"), QString()}},
        [&](uint8_t kind, QByteArrayView line) {
            // Only standard output is kept, so that warnings on stderr do not end up in the path.
            if (kind == 0)
                out.append(line);
        },
        CancelHook());
    if (!status) {
        TARN_LOG_ERROR("Cannot ask '{}' for its exec path", executable);
        return std::nullopt;
    }
    const std::optional<QString> text = DataExtensions::decodeString(out);
    // A non-zero status, undecodable output and blank output all count as no answer; trimming also
    // removes the newline that git prints after the path.
    if (*status != 0 || !text || text->trimmed().isEmpty()) {
        TARN_LOG_ERROR("'{}' reports no exec path", executable);
        return std::nullopt;
    }
    return text->trimmed();
}

} // namespace

QString GitInstanceType::internalGitPath() {
    // Looked up once; the result, bundled or system, then holds until the application ends.
    static const QString path = [] {
        if (std::optional<QString> bundled =
                resourcePath(QStringLiteral("git"), QStringLiteral("git-instance/bin")))
            return *bundled;
        return systemGitPath();
    }();
    return path;
}

QString GitInstanceType::gitPath() const {
    switch (kind_) {
    case Kind::custom:
        return path_;
    case Kind::local:
        return internalGitPath();
    case Kind::system:
        return systemGitPath();
    case Kind::brew:
        return Consts::Git::brewGitPath();
    }
    return systemGitPath();
}

std::optional<QString> GitInstanceType::execDirectory() const {
    const QString executable = gitPath();
    // This answer is not remembered, so a git installed later at the same path is noticed on the
    // next call.
    if (!isExecutableFile(executable))
        return std::nullopt;
    // Keyed by the resolved file, so several links to one git share an entry and git is asked once
    // for them.
    QString key = QFileInfo(executable).canonicalFilePath();
    if (key.isEmpty())
        key = executable;
    static std::mutex lock;
    static std::map<QString, std::optional<QString>> known;
    {
        std::lock_guard guard(lock);
        if (auto it = known.find(key); it != known.end())
            return it->second;
    }
    // Git runs without the lock held, so a slow one does not block questions about other
    // executables. Two threads may therefore ask about the same git at once; emplace() keeps the
    // entry stored first and both get that one. A failure is stored as well and is not retried in
    // this process.
    std::optional<QString> directory = askExecPath(executable);
    std::lock_guard guard(lock);
    return known.emplace(key, std::move(directory)).first->second;
}

std::optional<QString> GitInstanceType::templatesDirectory() const {
    if (kind_ == Kind::system)
        return std::nullopt;
    return installationPrefix(gitPath()) + QStringLiteral("/share/git-core/templates");
}

bool GitInstanceType::isUsable() const {
    if (!QFileInfo::exists(gitPath()))
        return false;
    if (kind_ == Kind::system)
        return true;
    // A git that starts but whose commands are gone is useless, hence the test of the folder and
    // not just of the answer.
    const std::optional<QString> directory = execDirectory();
    return directory && QFileInfo(*directory).isDir();
}

GitInstanceType gitInstance(UserDefaults& defaults) {
    // The cases that return leave the preferences alone. Those that break, and values matching no
    // case, go on to the correction after the switch.
    switch (defaults.value(Settings::gitInstanceType)) {
    case GitInstanceKind::system:
        return GitInstanceType::system();
    case GitInstanceKind::custom: {
        const QString path = defaults.value(Settings::customGitInstancePath).value_or(QString());
        if (!path.isEmpty() && QFileInfo::exists(path))
            return GitInstanceType::custom(path);
        TARN_LOG_WARNING("Can't find custom git instance. Fall back to internal git");
        break;
    }
    case GitInstanceKind::brew:
        if (QFileInfo::exists(Consts::Git::brewGitPath()))
            return GitInstanceType::brew();
        TARN_LOG_WARNING("Can't find brew instance at '{}'. Fall back to internal git instance",
                         Consts::Git::brewGitPath());
        break;
    case GitInstanceKind::local:
        return GitInstanceType::local();
    }
    // The correction is stored, so that later reads find the internal git without the warning.
    setGitInstance(defaults, GitInstanceType::local());
    return GitInstanceType::local();
}

void setGitInstance(UserDefaults& defaults, const GitInstanceType& instance) {
    // For a custom git the log shows the chosen path instead of a fixed name.
    const auto name = [&instance] {
        switch (instance.kind()) {
        case GitInstanceType::Kind::local:
            return QStringLiteral("internal");
        case GitInstanceType::Kind::system:
            return QStringLiteral("system");
        case GitInstanceType::Kind::brew:
            return QStringLiteral("brew");
        case GitInstanceType::Kind::custom:
            break;
        }
        return instance.path();
    };
    TARN_LOG_INFO("Git instance changed to {} '{}'", name(), instance.gitPath());
    defaults.set(Settings::gitInstanceType, instance.kind());
    // The path is stored next to the kind, since gitInstance() needs both to find a custom git
    // again.
    if (instance.kind() == GitInstanceKind::custom) {
        defaults.set(Settings::customGitInstancePath, instance.path());
        return;
    }
    // Only a custom choice keeps a path: one left behind would come back if the user picked a custom git
    // again without choosing a file.
    defaults.reset(Settings::customGitInstancePath);
}
