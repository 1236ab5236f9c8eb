/*
 * Builds the two kinds of failure value and converts them to ResultError. Each factory sets the
 * kind and only the fields that belong to it; the rest keep their defaults, so the kind must be
 * known before a field means anything. A GitResponseError can wrap a ProcessError, and its
 * conversion and cancel test then depend on the wrapped value. The functions at the end look only
 * at the text git wrote to standard error.
 */
#include "Models/GitResponseError.h"

ProcessError ProcessError::btError(QString message) {
    ProcessError error(Kind::btError);
    error.text_ = std::move(message);
    return error;
}

ProcessError ProcessError::generic(QString message) {
    ProcessError error(Kind::generic);
    error.text_ = std::move(message);
    return error;
}

// The path goes into text_, which message() and directory() read too; only the kind tells what the
// text is.
ProcessError ProcessError::launchPathIsNotExecutable(QString path) {
    ProcessError error(Kind::launchPathIsNotExecutable);
    error.text_ = std::move(path);
    return error;
}

ProcessError ProcessError::workingDirectoryNotExists(QString directory) {
    ProcessError error(Kind::workingDirectoryNotExists);
    error.text_ = std::move(directory);
    return error;
}

ProcessError ProcessError::unknownError(int32_t status, QString stdOut, QString stdErr) {
    ProcessError error(Kind::unknownError);
    error.status_ = status;
    error.stdOut_ = std::move(stdOut);
    error.stdErr_ = std::move(stdErr);
    return error;
}

ProcessError ProcessError::decodeError() {
    return ProcessError(Kind::decodeError);
}

ProcessError ProcessError::canceled(QStringList leftBehindLocks) {
    ProcessError error(Kind::canceled);
    error.leftBehindLocks_ = std::move(leftBehindLocks);
    return error;
}

ResultError ProcessError::toResultError() const {
    switch (kind_) {
    case Kind::btError:
        return ResultError::btError(text_);
    case Kind::generic:
        return ResultError::generic(text_);
    case Kind::launchPathIsNotExecutable:
        return ResultError::launchPathIsNotExecutable(text_);
    case Kind::workingDirectoryNotExists:
        return ResultError::gitWorkingDirectoryNotExists(text_);
    case Kind::unknownError:
        // The exit status is not passed on; code that needs it must read status() before
        // converting.
        return ResultError::gitUnknownError(stdOut_, stdErr_);
    case Kind::decodeError:
        return ResultError::gitDecodeError();
    case Kind::canceled:
        // The left-behind locks are lost in this conversion, so whoever reports or removes them
        // must take them from leftBehindLocks() first.
        return ResultError::canceled();
    }
    // Reached only if kind_ holds no listed value. The switch has no default, which lets the
    // compiler warn when a new kind has no case.
    return ResultError::unknown();
}

GitResponseError GitResponseError::errorExitCode(int32_t status) {
    GitResponseError error(Kind::errorExitCode);
    error.status_ = status;
    return error;
}

GitResponseError GitResponseError::processError(ProcessError process) {
    GitResponseError error(Kind::processError);
    // Replaces the empty generic error that the constructor puts there, since ProcessError has no
    // default constructor.
    error.process_ = std::move(process);
    return error;
}

GitResponseError GitResponseError::workingDirectoryNotExists(QString directory) {
    GitResponseError error(Kind::workingDirectoryNotExists);
    error.text_ = std::move(directory);
    return error;
}

GitResponseError GitResponseError::unknownError(int32_t status, QString stdOut, QString stdErr) {
    GitResponseError error(Kind::unknownError);
    error.status_ = status;
    error.stdOut_ = std::move(stdOut);
    error.stdErr_ = std::move(stdErr);
    return error;
}

GitResponseError GitResponseError::btError(QString message) {
    GitResponseError error(Kind::btError);
    error.text_ = std::move(message);
    return error;
}

GitResponseError GitResponseError::decodeError() {
    return GitResponseError(Kind::decodeError);
}

GitResponseError GitResponseError::agreeingToXCodeLicenseRequired() {
    return GitResponseError(Kind::agreeingToXCodeLicenseRequired);
}

// Cancellation has no kind of its own here; it is visible only through the wrapped ProcessError.
bool GitResponseError::isCanceled() const {
    return kind_ == Kind::processError && process_.is(ProcessError::Kind::canceled);
}

ResultError GitResponseError::toResultError() const {
    switch (kind_) {
    case Kind::errorExitCode:
        // An operation for which a non-zero exit is a normal answer must look at status() itself.
        // A status of 1 that gets this far becomes the bug "Unhandled error exit code 1".
        return ResultError::bug(QStringLiteral("Unhandled error exit code ") + QString::number(status_));
    case Kind::processError:
        return process_.toResultError();
    case Kind::workingDirectoryNotExists:
        return ResultError::gitWorkingDirectoryNotExists(text_);
    case Kind::unknownError:
        return ResultError::gitUnknownError(stdOut_, stdErr_);
    case Kind::btError:
        return ResultError::btError(text_);
    case Kind::decodeError:
        return ResultError::gitDecodeError();
    case Kind::agreeingToXCodeLicenseRequired:
        return ResultError::gitAgreeingToXCodeLicenseRequired();
    }
    return ResultError::unknown();
}

bool isIndexLockedMessage(const QString& stdErr) {
    // The path between the two fragments varies, so they are tested apart. The first must open the
    // text, and the second ties the match to the index: a message about "HEAD.lock" does not
    // count. The wording is git's English one, so the match depends on untranslated output.
    return stdErr.startsWith(QStringLiteral("fatal: Unable to create")) &&
           stdErr.contains(QStringLiteral("index.lock': File exists."));
}

std::optional<ResultError> lockedRepositoryError(const QString& stdErr) {
    if (!isIndexLockedMessage(stdErr))
        return std::nullopt;
    return ResultError::repositoryIsLocked(stdErr);
}
