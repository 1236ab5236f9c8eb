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
    QString resolved = QFileInfo(executable).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = executable;
    return QDir::cleanPath(resolved + QStringLiteral("/../.."));
}

std::optional<QString> askExecPath(const QString& executable) {
    // An inherited GIT_EXEC_PATH would be echoed back; an empty one makes git report its own.
    QByteArray out;
    const std::expected<int32_t, ProcessError> status = spawnChild(
        ChildCommand{executable, std::nullopt, {QStringLiteral("--exec-path")},
                     {QStringLiteral("GIT_EXEC_PATH"), QString()}},
        [&](uint8_t kind, QByteArrayView line) {
            if (kind == 0)
                out.append(line);
        },
        CancelHook());
    if (!status) {
        TARN_LOG_ERROR("Cannot ask '{}' for its exec path", executable);
        return std::nullopt;
    }
    const std::optional<QString> text = DataExtensions::decodeString(out);
    if (*status != 0 || !text || text->trimmed().isEmpty()) {
        TARN_LOG_ERROR("'{}' reports no exec path", executable);
        return std::nullopt;
    }
    return text->trimmed();
}

} // namespace

QString GitInstanceType::internalGitPath() {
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
    if (!isExecutableFile(executable))
        return std::nullopt;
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
    const std::optional<QString> directory = execDirectory();
    return directory && QFileInfo(*directory).isDir();
}

GitInstanceType gitInstance(UserDefaults& defaults) {
    const qint64 stored = defaults.value(Settings::gitInstanceType);
    std::optional<GitInstanceType> missing;
    switch (stored) {
    case 0:
        return GitInstanceType::system();
    case 2: {
        const QString path = defaults.value(Settings::customGitInstancePath).value_or(QString());
        if (!path.isEmpty() && QFileInfo::exists(path))
            return GitInstanceType::custom(path);
        missing = GitInstanceType::custom(path);
        break;
    }
    case 3:
        if (QFileInfo::exists(Consts::Git::brewGitPath()))
            return GitInstanceType::brew();
        missing = GitInstanceType::brew();
        break;
    default:
        return GitInstanceType::local();
    }
    TARN_LOG_WARNING("Git at '{}' does not exist; using Tarn's git", missing->gitPath());
    setGitInstance(defaults, GitInstanceType::local());
    defaults.reset(Settings::customGitInstancePath);
    return GitInstanceType::local();
}

void setGitInstance(UserDefaults& defaults, const GitInstanceType& instance) {
    switch (instance.kind()) {
    case GitInstanceType::Kind::local:
        defaults.set(Settings::gitInstanceType, 1);
        break;
    case GitInstanceType::Kind::system:
        defaults.set(Settings::gitInstanceType, 0);
        break;
    case GitInstanceType::Kind::brew:
        defaults.set(Settings::gitInstanceType, 3);
        break;
    case GitInstanceType::Kind::custom:
        defaults.set(Settings::gitInstanceType, 2);
        defaults.set(Settings::customGitInstancePath, instance.path());
        break;
    }
}
