/*
 * Has git write one index stage of a conflicted path to a temporary file, then moves that file
 * into a folder under a name that tells the version. The shorter execute() only finds the private
 * folder and calls the other one. That one runs git, reads the temporary name from the output,
 * clears the target name and moves the file, and it returns an error as soon as one of these steps
 * fails.
 */
#include "Git/Commands/Merge/CheckoutUnmergedFileGitCommand.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/Commands/Merge/ConflictGitRun.h"
#include "Git/GitWorkTree.h"
#include "Platform/Log.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Utils/FileNameBytes.h"

namespace {

QString suffix(UnmergedFileVersionType version) {
    switch (version) {
    case UnmergedFileVersionType::base:
        return QStringLiteral(".~BASE");
    case UnmergedFileVersionType::local:
        return QStringLiteral(".~LOCAL");
    case UnmergedFileVersionType::remote:
        return QStringLiteral(".~REMOTE");
    }
    return QString();
}

// Renames, or copies and removes when the two lie on different file systems.
std::error_code moveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    // Success leaves here too, with an empty error; only a move between file systems goes on to
    // the copy.
    if (error != std::errc::cross_device_link)
        return error;
    error.clear();
    // Unlike rename(), copy_file() without options fails when the target exists, so the caller has
    // to clear the name first.
    std::filesystem::copy_file(from, to, error);
    // The source goes only after a complete copy. If removing it fails, that error is returned
    // although the copy is already in place.
    if (!error)
        std::filesystem::remove(from, error);
    return error;
}

} // namespace

QString CheckoutUnmergedFileGitCommand::targetName(const QString& filepath, UnmergedFileVersionType version) {
    // For "src/view.c" the component is "view.c" with its dot at 4, so the local version is
    // "view.~LOCAL.c". Only the last dot counts: "a.tar.gz" gives "a.tar.~BASE.gz", and "Makefile"
    // gives "Makefile.~BASE".
    const QString component = filepath.section(QLatin1Char('/'), -1);
    const qsizetype dot = component.lastIndexOf(QLatin1Char('.'));
    // A leading dot (".gitignore") starts a name, not an extension.
    if (dot <= 0)
        return component + suffix(version);
    return component.left(dot) + suffix(version) + component.mid(dot);
}

GitResult<QString> CheckoutUnmergedFileGitCommand::execute(const GitModule& gitModule,
                                                           const QString& filepath,
                                                           UnmergedFileVersionType version) {
    const std::optional<QString> folder = privateTemporaryDirectory();
    if (!folder)
        return gitFailure(ResultError::exception(QStringLiteral("No private temporary folder")));
    return execute(gitModule, filepath, version, *folder);
}

GitResult<QString> CheckoutUnmergedFileGitCommand::execute(const GitModule& gitModule,
                                                           const QString& filepath,
                                                           UnmergedFileVersionType version,
                                                           const QString& folder) {
    TARN_LOG_INFO("Resolve conflict for '{}' with {} version", filepath, toString(version));
    // The enumerator's number is passed as the index stage, so its values must stay git's own: 1
    // for base, 2 for local, 3 for remote.
    const GitResult<GitOutput> output =
        runConflictGit(gitModule, {QStringLiteral("checkout-index"), QStringLiteral("--temp"),
                                   QStringLiteral("--stage=") + QString::number(static_cast<int>(version)),
                                   QStringLiteral("--"), filepath});
    if (!output)
        return gitFailure(output.error());
    // git answers with the temporary name, a tab and the path; the part before the first tab is
    // the file to move.
    const qsizetype tab = output->stdOut.indexOf(QLatin1Char('\t'));
    if (tab < 0) {
        const QString message = QStringLiteral("Cannot find tab symbol in the checkout response");
        TARN_LOG_ERROR("{}", message);
        return gitFailure(ResultError::parseError(message));
    }
    // Named relative to the folder git ran in: the top of its working tree.
    const QString temporary = QDir(gitWorkTree(gitModule)).filePath(output->stdOut.left(tab));
    const QString target = QDir(folder).filePath(targetName(filepath, version));
    const std::filesystem::path targetPath(FileNameBytes::encode(target).toStdString());
    std::error_code error;
    // symlink_status() does not follow links, so a link under the target name counts as existing
    // even when it points nowhere, and the link itself is removed, not the file behind it.
    if (std::filesystem::exists(std::filesystem::symlink_status(targetPath, error))) {
        TARN_LOG_INFO("{} already exists. Overwritting...", FileManager::fileUrlText(target));
        std::filesystem::remove(targetPath, error);
        if (error) {
            TARN_LOG_WARNING("Cannot remove file at '{}'. Error: '{}'", FileManager::fileUrlText(target),
                             error.message());
            return gitFailure(ResultError::exception(QString::fromStdString(error.message())));
        }
    }
    error = moveFile(std::filesystem::path(FileNameBytes::encode(temporary).toStdString()), targetPath);
    if (error) {
        TARN_LOG_ERROR("Cannot rename temporary file. Error: '{}'", error.message());
        return gitFailure(ResultError::exception(QString::fromStdString(error.message())));
    }
    return target;
}
