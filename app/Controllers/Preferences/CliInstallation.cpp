/*
 * Puts the command's symbolic link in place or removes it, and asks an installed command for its
 * version. The plain functions make the system calls directly, while the elevated ones run ln or
 * rm through pkexec; both report through Outcome. The two retry functions join them: they try the
 * plain form first and go on to the elevated one when permissionDenied is set. Files that are not
 * links are turned away before anything is changed.
 */
#include "Controllers/Preferences/CliInstallation.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Platform/BundleResources.h"
#include "Platform/Log.h"

namespace CliInstallation {

namespace {

// The failure of a system call on path, from errno as the call left it.
Outcome callFailure(const QString& path);

// permissionDenied defaults to false, so such a failure ends a retry function without an elevated
// attempt.
Outcome failure(const QString& message, bool permissionDenied = false) {
    return {false, message, permissionDenied};
}

// Runs program with arguments and waits at most limit; the failure carries what it wrote.
Outcome runWithin(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit) {
    QProcess process;
    // Error output is merged into the normal output, so that the message of ln, rm or pkexec
    // reaches the Outcome.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Covers a program that cannot be started, for instance when pkexec is not installed.
    if (!process.waitForStarted(static_cast<int>(limit.count())))
        return failure(program + QStringLiteral(": ") + process.errorString());
    if (!process.waitForFinished(static_cast<int>(limit.count()))) {
        process.kill();
        // Gives the killed process up to a second to end before its QProcess is destroyed.
        process.waitForFinished(1000);
        return failure(program + QStringLiteral(" did not finish in time"));
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // A crash and a non-zero exit code both count as failure. The program's own text becomes the
    // message, with a general one when it wrote nothing.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return failure(output.isEmpty() ? program + QStringLiteral(" failed") : output);
    return {true, {}, false};
}

Outcome callFailure(const QString& path) {
    // errno is copied first, since building the strings below may change it.
    const int error = errno;
    // A read-only file system (EROFS) counts as lack of permission too, along with EACCES and
    // EPERM.
    return {false, path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)),
            error == EACCES || error == EPERM || error == EROFS};
}

} // namespace

QString userBinFolder() {
    return QDir::homePath() + QStringLiteral("/.local/bin");
}

QString systemBinFolder() {
    return QStringLiteral("/usr/local/bin");
}

QString commandPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("tarn"));
}

std::optional<QString> bundledToolPath() {
    return resourcePath(QStringLiteral("tarn_cli"));
}

// "12\n" gives 12 and "-3" gives -3, while "1.2", "v12", a lone "+" and empty output give none.
std::optional<qint64> parseVersion(const QByteArray& output) {
    const QString text = QString::fromUtf8(output).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype index = 0;
    if (text[0] == u'+' || text[0] == u'-')
        index = 1;
    if (index == text.size())
        return std::nullopt;
    // Compares with the ASCII digits, so digits of other scripts and spaces inside the text are
    // refused.
    for (qsizetype at = index; at < text.size(); ++at)
        if (!(text[at] >= u'0' && text[at] <= u'9'))
            return std::nullopt;
    bool ok = false;
    // A string of digits may still be too large: 9223372036854775808 is one above the qint64
    // maximum, so ok becomes false and the result is none.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> installedCliVersion(const QString& path, std::chrono::milliseconds limit) {
    // exists() follows links, so a link whose target is gone gives none without starting a
    // process.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QProcess process;
    // Kept apart so that warnings on the error channel cannot spoil the number read from standard
    // output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A command that reads its input meets the end of it at once instead of waiting for the user.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(path, {QStringLiteral("--version")});
    if (!process.waitForStarted(static_cast<int>(limit.count())))
        return std::nullopt;
    if (!process.waitForFinished(static_cast<int>(limit.count()))) {
        TARN_LOG_WARNING("'{}' did not report its version in time", path);
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return parseVersion(process.readAllStandardOutput());
}

Outcome install(const QString& tool, const QString& destination) {
    const QFileInfo target(destination);
    // mkpath also succeeds when the folder is already there. It gives no reason for a failure, so
    // each one is marked as lack of permission, which sends installWithRetry on to pkexec.
    if (!QDir().mkpath(target.absolutePath()))
        return failure(QStringLiteral("Cannot create ") + target.absolutePath(), true);
    // Asked before exists(), which follows links and would report a dangling link as absent;
    // symlink() would then fail on the name still in use.
    if (target.isSymLink()) {
        // symlink() never replaces an existing name, so the old link has to go first.
        if (::unlink(QFile::encodeName(destination).constData()) != 0)
            return callFailure(destination);
    } else if (target.exists()) {
        return failure(destination + QStringLiteral(" exists and is not a link; it is left as it is"));
    }
    // The link stores tool as given, and a relative path would be resolved from the link's own
    // folder, so tool should be absolute.
    if (::symlink(QFile::encodeName(tool).constData(), QFile::encodeName(destination).constData()) != 0)
        return callFailure(destination);
    return {true, {}, false};
}

Outcome uninstall(const QString& destination) {
    const QFileInfo target(destination);
    // Three cases: a link goes on to unlink, another file is a failure, and nothing at the path is
    // a success, so removing twice does no harm.
    if (!target.isSymLink())
        return target.exists() ? failure(destination + QStringLiteral(" is not a link; it is left as it is"))
                               : Outcome{true, {}, false};
    // unlink removes the link itself; the program it points to stays.
    if (::unlink(QFile::encodeName(destination).constData()) != 0)
        return callFailure(destination);
    return {true, {}, false};
}

Outcome installElevated(const QString& tool, const QString& destination, const QString& pkexec,
                        std::chrono::milliseconds limit) {
    // Checked before pkexec starts, so nobody has to authenticate for an install that would be
    // refused. A dangling link passes, and ln replaces it.
    if (QFileInfo(destination).exists() && !QFileInfo(destination).isSymLink())
        return failure(destination + QStringLiteral(" exists and is not a link; it is left as it is"));
    // "-n" keeps ln from following an existing link to a folder; "--" ends the options before the paths.
    return runWithin(
        pkexec, {QStringLiteral("/bin/ln"), QStringLiteral("-sfn"), QStringLiteral("--"), tool, destination},
        limit);
}

Outcome uninstallElevated(const QString& destination, const QString& pkexec,
                          std::chrono::milliseconds limit) {
    // Without a link there is nothing to elevate: uninstall() then reports success for an absent
    // path or the failure for another file, and no password is asked for.
    if (!QFileInfo(destination).isSymLink())
        return uninstall(destination);
    return runWithin(
        pkexec, {QStringLiteral("/bin/rm"), QStringLiteral("-f"), QStringLiteral("--"), destination}, limit);
}

Outcome installWithRetry(const QString& tool, const QString& destination) {
    TARN_LOG_INFO("Installing cli tool...");
    Outcome outcome = install(tool, destination);
    if (outcome.succeeded) {
        TARN_LOG_INFO("Cli tool installed successfully.");
        return outcome;
    }
    TARN_LOG_ERROR("Can't install cli tool. Error: '{}'", outcome.message);
    // A failure that more rights would not cure, such as a foreign file at the destination, is
    // returned as it is.
    if (!outcome.permissionDenied)
        return outcome;
    TARN_LOG_INFO("Installing cli tool with elevated permissions...");
    // The elevated result replaces the first one, so the caller sees the last attempt; the first
    // message remains in the log.
    outcome = installElevated(tool, destination);
    if (outcome.succeeded)
        TARN_LOG_INFO("Cli tool installed successfully.");
    else
        TARN_LOG_ERROR("Can't install cli tool with elevated rights. Error: '{}'", outcome.message);
    return outcome;
}

// Mirrors installWithRetry: an absent link succeeds at the first step, and pkexec runs just when
// unlink was denied.
Outcome uninstallWithRetry(const QString& destination) {
    TARN_LOG_INFO("Uninstalling cli tool...");
    Outcome outcome = uninstall(destination);
    if (outcome.succeeded) {
        TARN_LOG_INFO("Cli tool uninstalled successfully.");
        return outcome;
    }
    TARN_LOG_ERROR("Can't uninstall cli tool. Error: '{}'", outcome.message);
    if (!outcome.permissionDenied)
        return outcome;
    TARN_LOG_INFO("Uninstalling cli tool with elevated permissions...");
    outcome = uninstallElevated(destination);
    if (outcome.succeeded)
        TARN_LOG_INFO("Cli tool uninstalled successfully.");
    else
        TARN_LOG_ERROR("Can't uninstall cli tool with elevated rights. Error: '{}'", outcome.message);
    return outcome;
}

} // namespace CliInstallation
